// Videos made by ffmpeg's test source, played by our player module into a drawing window on a
// private X server: plays, loops, pauses, steps, stops; what cannot play says why; a stalled
// source still stops in time; stopping mid-play over and over leaves nothing behind.
#include "animation/anFrameServerFF.h"
#include "common/ccMessages.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
bool Ffmpeg(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")} + args);
  return p.waitForFinished(120000) && p.exitCode() == 0;
}

// ffmpeg's moving test picture, `seconds` long at 25 frames a second.
bool TestVideo(const QString& file, double seconds, const QString& codec = QStringLiteral("libx264")) {
  return Ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25"),
                 QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"),
                 codec, file});
}

bool AvcodecMapped() { return ReadWholeFile(QStringLiteral("/proc/self/maps")).contains("libavcodec"); }

class Video : public ::testing::Test {
protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) GTEST_SKIP() << "skipped: ffmpeg not installed";
    X = std::make_unique<TXvfb>(QSize(320, 240));
    ASSERT_TRUE(X->Started());
    Display.emplace("DISPLAY", X->Display().toLocal8Bit());
    Form.Area = QRect(0, 0, 320, 240);
    ASSERT_TRUE(Form.AttachToDesktop());
    Form.Show();
    Server = std::make_unique<TFrameServerFF>(&Form);
    Server->LibraryPath = QStringLiteral(KORVEX_FRAMEDEC_DIR);
  }
  void TearDown() override { Server.reset(); }
  QRgb Centre() { return X->ReadRoot().pixel(160, 120) & 0xFFFFFF; }

  TTestDir Dir;
  std::unique_ptr<TXvfb> X;
  std::optional<TScopedEnv> Display;
  TDrawingForm Form;
  std::unique_ptr<TFrameServerFF> Server;
};

TEST_F(Video, PlaysLoopsPausesStepsAndStops) {
  const QString file = Dir.Path(QStringLiteral("clip.mp4"));
  ASSERT_TRUE(TestVideo(file, 1));
  // The decoder is not in the process until a video plays.
  EXPECT_FALSE(AvcodecMapped());
  QString why;
  ASSERT_TRUE(Server->Open(file, &why)) << qPrintable(why);
  EXPECT_EQ(Server->FrameCount, 2u);
  ASSERT_TRUE(Server->Start(true, &why)) << qPrintable(why);
  EXPECT_TRUE(AvcodecMapped());
  EXPECT_EQ(Server->FrameCount, 25u);
  EXPECT_EQ(QSize(Server->FrameWidth, Server->FrameHeight), QSize(320, 240));
  // Round and round: more frames than the clip has.
  ASSERT_TRUE(WaitUntil([&] { return Server->FramesPresented() > 30; }));
  EXPECT_NE(Centre(), 0u);

  Server->Pause();
  QThread::msleep(100);  // a frame already on its way may still land
  const int paused = Server->FramesPresented();
  QThread::msleep(300);
  EXPECT_EQ(Server->FramesPresented(), paused);
  for (int i = 1; i <= 3; ++i) {
    Server->DrawNextFrame();
    EXPECT_TRUE(WaitUntil([&] { return Server->FramesPresented() == paused + i; })) << "step " << i;
  }
  QThread::msleep(200);
  EXPECT_EQ(Server->FramesPresented(), paused + 3);
  Server->Resume();
  EXPECT_TRUE(WaitUntil([&] { return Server->FramesPresented() > paused + 6; }));
  Server->Stop();
  EXPECT_TRUE(Server->StoppedInTime());
  EXPECT_FALSE(Server->Playing());
}

int ThreadsNow() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

TEST_F(Video, DecoderThreadsGrowWithThePictureUpToFour) {
  // The player's own thread and its decoder's: one for a small video, at most four for 4K,
  // whatever the machine's cores.
  const struct {
    const char* Size;
    int MostAdded;
  } cases[] = {{"320x240", 1 + 1}, {"3840x2160", 1 + 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Size);
    const QString file = Dir.Path(QStringLiteral("%1.mp4").arg(QLatin1String(c.Size)));
    ASSERT_TRUE(Ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=%1:rate=25").arg(QLatin1String(c.Size)),
                        QStringLiteral("-t"), QStringLiteral("0.4"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"),
                        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), file}));
    QString why;
    ASSERT_TRUE(Server->Open(file, &why)) << qPrintable(why);
    const int before = ThreadsNow();
    ASSERT_TRUE(Server->Start(false, &why)) << qPrintable(why);
    ASSERT_TRUE(WaitUntil([&] { return Server->FramesPresented() > 2; }, 20000));
    const int added = ThreadsNow() - before;
    Server->Stop();
    EXPECT_GE(added, 1);
    EXPECT_LE(added, c.MostAdded);
  }
}

TEST_F(Video, WhatCannotPlaySaysWhy) {
  const QString clip = Dir.Path(QStringLiteral("clip.mp4"));
  ASSERT_TRUE(TestVideo(clip, 0.2));
  QString why;
  TScopedRecordingBoxes boxes;
  // No player module where it is looked for: the user is shown the player's reason.
  TFrameServerFF lost(&Form);
  lost.LibraryPath = Dir.Path(QStringLiteral("FrameDec/"));
  EXPECT_FALSE(lost.Open(clip, &why));
  EXPECT_TRUE(why.contains(QStringLiteral("cannot be loaded"))) << qPrintable(why);
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Kind, TMsgKind::mkError);
  EXPECT_EQ(boxes->Shown()[0].Text, why);

  const QString text = Dir.Write(QStringLiteral("text.mp4"), QByteArray(4096, 'x'));
  const QString sound = Dir.Path(QStringLiteral("sound.m4a"));
  ASSERT_TRUE(Ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=0.3"), sound}));
  for (const QString& file : {text, sound}) {
    ASSERT_TRUE(Server->Open(file, &why));
    why.clear();
    EXPECT_FALSE(Server->Start(true, &why)) << qPrintable(file);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(Server->Playing());
  }
  // A file that does not play is the log's business only.
  EXPECT_EQ(boxes->Shown().size(), 1);
}

TEST_F(Video, AStalledSourceStillStopsWithinItsTimeout) {
  const QString clip = Dir.Path(QStringLiteral("clip.ts"));
  ASSERT_TRUE(TestVideo(clip, 2, QStringLiteral("mpeg2video")));
  const QByteArray bytes = ReadWholeFile(clip);
  const QString fifo = Dir.Path(QStringLiteral("stalled.ts"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The writer gives a part and then nothing more, until the test ends.
  std::atomic<bool> release{false};
  std::thread writer([&] {
    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0 && !release; ++i) {
      fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) QThread::msleep(10);
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, 0);
    const qsizetype part = bytes.size() / 5;
    if (::write(fd, bytes.constData(), size_t(part)) != part) {}
    while (!release) QThread::msleep(10);
    ::close(fd);
  });
  Server->StopTimeoutMs = 500;
  Server->OpenWaitMs = 500;
  QString why;
  ASSERT_TRUE(Server->Open(fifo, &why));
  Server->Start(true, &why);
  QThread::msleep(600);
  QElapsedTimer clock;
  clock.start();
  Server->Stop();
  const qint64 took = clock.elapsed();
  EXPECT_LT(took, 500 + 1000);
  EXPECT_FALSE(Server->StoppedInTime());
  // Let go, the left thread ends on its own.
  release = true;
  writer.join();
  QThread::msleep(300);
}

TEST_F(Video, TwentyStopsMidPlaybackAreClean) {
  const QString file = Dir.Path(QStringLiteral("clip.mp4"));
  ASSERT_TRUE(TestVideo(file, 1));
  QString why;
  ASSERT_TRUE(Server->Open(file, &why)) << qPrintable(why);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(Server->Start(i % 2 == 0, &why)) << qPrintable(why);
    QThread::msleep(QRandomGenerator::global()->bounded(120));
    if (i % 3 == 0) Server->Pause();
    Server->Stop();
    EXPECT_TRUE(Server->StoppedInTime()) << "stop " << i;
  }
}

TEST(VideoStandIn, IsABlackPictureSayingVideo) {
  int frames = 0;
  const QImage image = TFrameServerFF::ExtractMiddleFrame(QStringLiteral("any.mp4"), &frames);
  EXPECT_EQ(image.size(), QSize(234, 174));
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);
  int light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) light += qGray(image.pixel(x, y)) > 128;
  EXPECT_GT(light, 20);  // the word
}
}  // namespace
