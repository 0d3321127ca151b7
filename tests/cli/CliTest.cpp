#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
struct TRun {
  int Code;
  QString Out;
  QString Err;
};

TRun Korvexctl(const QStringList& args, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(KORVEXCTL), args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
}  // namespace

TEST(KorvexctlPlaylist, CreateAddInfoAndList) {
  TTestDir dir;
  QImage image(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) image.setPixel(x, y, qRgb(x & 255, (x * y) & 255, (y * 3) & 255));
  QDir().mkpath(dir.Path(QStringLiteral("pics/sub")));
  ASSERT_TRUE(image.save(dir.Path(QStringLiteral("pics/one.png"))));
  ASSERT_TRUE(image.save(dir.Path(QStringLiteral("pics/sub/two.png"))));
  const QString list = dir.Path(QStringLiteral("my list.Korvex"));
  const QString home = dir.Path(QStringLiteral("home"));

  TRun run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list, dir.Path(QStringLiteral("pics")),
                        QStringLiteral("https://example.org/a.jpg")},
                       home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("with 3 items")));

  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("add"), list, dir.Path(QStringLiteral("pics/one.png")),
                   dir.Path(QStringLiteral("notes.txt"))},
                  home);
  ASSERT_EQ(run.Code, 0);
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Added 0 items")));  // a duplicate and an unsupported file
  EXPECT_TRUE(run.Err.contains(QStringLiteral("File not supported: ")));

  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), list}, home);
  ASSERT_EQ(run.Code, 0);
  EXPECT_EQ(run.Out, QStringLiteral("Version: 12.37.00\nItems: 3\nCursor: 0\nShuffle: No\nMin played: 0\n"));

  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("list"), list}, home);
  ASSERT_EQ(run.Code, 0);
  const QStringList lines = run.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith(dir.Path(QStringLiteral("pics/one.png"))));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2\tOnline file")));

  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), dir.Path(QStringLiteral("none.Korvex"))}, home);
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("no such playlist")));
  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("frobnicate"), list}, home);
  EXPECT_EQ(run.Code, 2);
}

TEST(KorvexctlImage, InfoAndThumb) {
  TTestDir dir;
  QString output;
  ASSERT_TRUE(RunPython({SourcePath(QStringLiteral("tests/fixtures/make_images.py")), dir.Path(QStringLiteral("fx"))}, &output))
      << output.toStdString();
  const QString home = dir.Path(QStringLiteral("home"));
  TRun run = Korvexctl({QStringLiteral("image"), QStringLiteral("info"), dir.Path(QStringLiteral("fx/orient6.jpg"))}, home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QStringLiteral("Format: 4 JPEG\nHeader resolution: 64x48\nDecoded: 48x64\nFrames: 1\n"));
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("info"), dir.Path(QStringLiteral("fx/anim.gif"))}, home);
  EXPECT_TRUE(run.Out.endsWith(QStringLiteral("Frames: 3\n")));
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("info"), dir.Path(QStringLiteral("fx/notes.txt"))}, home);
  EXPECT_EQ(run.Code, 1);

  const QString thumb = dir.Path(QStringLiteral("out/thumb.jpg"));
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("thumb"), dir.Path(QStringLiteral("fx/big4000.jpg")),
                   QStringLiteral("--width"), QStringLiteral("192"), QStringLiteral("--out"), thumb},
                  home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_EQ(QImage(thumb).size(), QSize(192, 144));
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("thumb"), dir.Path(QStringLiteral("fx/big4000.jpg"))}, home);
  EXPECT_EQ(run.Code, 2);
}
