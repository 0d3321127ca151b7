// The running program puts its window where the user can reach it, whatever the settings file
// says (a monitor since unplugged, a hand edit), and stores only such places back.
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace {
// The main window with its window manager's frame, as `xwininfo -frame` measures it.
std::optional<QRect> MainWindowOnScreen(const QProcessEnvironment& env) {
  auto xwininfo = [&](const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xwininfo"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  static const QRegularExpression kLine(QStringLiteral(R"re(^\s*(0x[0-9a-f]+) "Korvex Wallpaper[^"]* v\d[^"]*".*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+-?\d+\+-?\d+$)re"));
  for (const QString& line : xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")}).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = kLine.match(line);
    // The main window (its caption holds the version), not a message box or a tray icon.
    if (!m.hasMatch() || m.captured(2).toInt() <= 100) continue;
    const QString info = xwininfo({QStringLiteral("-frame"), QStringLiteral("-id"), m.captured(1)});
    auto value = [&](const char* label) {
      const QRegularExpressionMatch v = QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
      return v.hasMatch() ? v.captured(1).toInt() : -1;
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
  }
  return std::nullopt;
}

// One integer of a section, as the program wrote it.
std::optional<int> Stored(const QString& ini, const QString& section, const QString& key) {
  const qsizetype at = ini.indexOf(QStringLiteral("[%1]\n").arg(section));
  if (at < 0) return std::nullopt;
  const QString body = ini.mid(at).section(QStringLiteral("\n["), 0, 0);
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\n%1=(-?\\d+)\n").arg(key)).match(body + QLatin1Char('\n'));
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toInt();
}
}  // namespace

TEST(RunningProgramWindow, ComesBackInsideTheScreenAndStoresWhatItShows) {
  for (const char* tool : {"openbox", "xwininfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  const QRect screen(0, 0, 1280, 800);
  const struct {
    const char* Stored;
  } cases[] = {
      {"Left=2500\nTop=-200\nWidth=900\nHeight=600\n"},
      {"Left=0\nTop=0\nWidth=100000\nHeight=100000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    TXvfb xvfb(screen.size());
    ASSERT_TRUE(xvfb.Started());
    TTestDir dir;
    QProcessEnvironment env = xvfb.Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.Path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.Path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.Path(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QDir().mkpath(dir.Path(QStringLiteral("run")));
    QFile::setPermissions(dir.Path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString settings = dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"));
    QDir().mkpath(QFileInfo(settings).path());
    {
      QFile f(settings);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("[frmSettings]\nradDontChange=1\n[frmSettingsPlst]\nspnMinFileSize=0\n[frmKorvex]\n") + c.Stored);
    }
    // A playlist of one picture: no question about importing pictures at the start.
    const QString playlist = dir.Path(QStringLiteral("list.Korvex"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.Path(QStringLiteral("red.bmp"))));
    {
      QProcess make;
      make.setProcessEnvironment(env);
      make.start(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), playlist, dir.Path(QStringLiteral("red.bmp"))});
      ASSERT_TRUE(make.waitForFinished(60000));
      ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    }
    QProcess wm, program;
    wm.setProcessEnvironment(env);
    wm.setStandardOutputFile(QProcess::nullDevice());
    wm.setStandardErrorFile(QProcess::nullDevice());
    wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QThread::msleep(500);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KORVEX), {playlist});
    auto korvex = [&](const QStringList& args) {
      QProcess p;
      p.setProcessEnvironment(env);
      p.start(QStringLiteral(KORVEX), args);
      p.waitForFinished(60000);
      return p.exitCode();
    };
    QElapsedTimer clock;
    clock.start();
    while (korvex({QStringLiteral("--show")}) == 3 && clock.elapsed() < 60000) QThread::msleep(100);
    // The window manager has framed and placed it when its place holds still.
    std::optional<QRect> shown, before;
    clock.restart();
    while (clock.elapsed() < 10000) {
      before = shown;
      shown = MainWindowOnScreen(env);
      if (shown && before == shown) break;
      QThread::msleep(300);
    }
    ASSERT_TRUE(shown.has_value()) << "the main window is not mapped";
    EXPECT_TRUE(screen.contains(*shown)) << shown->x() << "," << shown->y() << " " << shown->width() << "x" << shown->height();

    EXPECT_EQ(korvex({QStringLiteral("--quit")}), 0);
    EXPECT_TRUE(program.waitForFinished(30000));
    const QString ini = QString::fromUtf8(ReadWholeFile(settings)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const std::optional<int> left = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Left")),
                             top = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Top")),
                             width = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Width")),
                             height = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Height"));
    ASSERT_TRUE(left && top && width && height) << ini.toStdString();
    EXPECT_TRUE(screen.contains(QRect(*left, *top, *width, *height))) << *left << "," << *top << " " << *width << "x" << *height;
    wm.terminate();
    wm.waitForFinished(5000);
  }
}

// A monitor unplugged while the program runs: its window comes over to the one that is left.
TEST(RunningProgramWindow, ComesOverWhenItsMonitorIsUnplugged) {
  for (const char* tool : {"openbox", "xwininfo", "xrandr"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  TXvfb xvfb(QSize(2560, 800));
  ASSERT_TRUE(xvfb.Started());
  ASSERT_TRUE(xvfb.SetMonitors({QStringLiteral("*LEFT 1280x800+0+0"), QStringLiteral("RIGHT 1280x800+1280+0")}).isEmpty());
  TTestDir dir;
  QProcessEnvironment env = xvfb.Environment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.Path(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.Path(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.Path(QStringLiteral("run")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QDir().mkpath(dir.Path(QStringLiteral("run")));
  QFile::setPermissions(dir.Path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString settings = dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"));
  QDir().mkpath(QFileInfo(settings).path());
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[frmSettings]\nradDontChange=1\n[frmSettingsPlst]\nspnMinFileSize=0\n[frmKorvex]\nLeft=1500\nTop=100\nWidth=900\nHeight=600\n");
  }
  const QString playlist = dir.Path(QStringLiteral("list.Korvex"));
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(dir.Path(QStringLiteral("red.bmp"))));
  auto run = [&](const QString& tool, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool, args);
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  ASSERT_EQ(run(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), playlist, dir.Path(QStringLiteral("red.bmp"))}), 0);
  QProcess wm, program;
  wm.setProcessEnvironment(env);
  wm.setStandardOutputFile(QProcess::nullDevice());
  wm.setStandardErrorFile(QProcess::nullDevice());
  wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  QThread::msleep(500);
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(KORVEX), {playlist});
  QElapsedTimer clock;
  clock.start();
  while (run(QStringLiteral(KORVEX), {QStringLiteral("--show")}) == 3 && clock.elapsed() < 60000) QThread::msleep(100);
  auto settledPlace = [&] {
    std::optional<QRect> shown, before;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 10000) {
      before = shown;
      shown = MainWindowOnScreen(env);
      if (shown && before == shown) break;
      QThread::msleep(300);
    }
    return shown;
  };
  const std::optional<QRect> onRight = settledPlace();
  ASSERT_TRUE(onRight.has_value());
  ASSERT_TRUE(QRect(1280, 0, 1280, 800).contains(*onRight)) << onRight->x() << "," << onRight->y();

  ASSERT_EQ(run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}), 0);
  const QRect left(0, 0, 1280, 800);
  std::optional<QRect> now;
  clock.restart();
  while (clock.elapsed() < 20000 && !((now = MainWindowOnScreen(env)) && left.contains(*now))) QThread::msleep(200);
  ASSERT_TRUE(now.has_value());
  EXPECT_TRUE(left.contains(*now)) << now->x() << "," << now->y() << " " << now->width() << "x" << now->height();

  EXPECT_EQ(run(QStringLiteral(KORVEX), {QStringLiteral("--quit")}), 0);
  EXPECT_TRUE(program.waitForFinished(30000));
  wm.terminate();
  wm.waitForFinished(5000);
}
