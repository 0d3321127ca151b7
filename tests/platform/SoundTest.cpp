// Sound files go to the sound server's player; no audio device runs here, so the players are
// stand-ins on PATH that write down what they were given.
#include "platform/Sound.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {
struct TPathGuard {
  explicit TPathGuard(const QString& path) : Old(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
  ~TPathGuard() { qputenv("PATH", Old); }
  QByteArray Old;
};

void StandIn(const TTestDir& dir, const QString& name, const QString& log) {
  const QString script = dir.Write(QStringLiteral("bin/") + name,
                                   ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + ".tmp'\n/bin/mv '" + log +
                                    ".tmp' '" + log + "'\n")
                                       .toUtf8());
  QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString WaitFor(const QString& file) {
  QElapsedTimer clock;
  clock.start();
  while (!QFileInfo::exists(file) && clock.elapsed() < 10000) QThread::msleep(20);
  return QString::fromUtf8(ReadWholeFile(file));
}
}  // namespace

TEST(Sound, TheFileGoesToTheFirstPlayerAsOneArgumentAfterTheOptions) {
  TTestDir dir;
  const QString log = dir.Path(QStringLiteral("played.txt"));
  // A name that looks like an option and holds blanks and quotes stays one file name.
  const QString sound = dir.Write(QStringLiteral("-v ding 'it'.oga"), "OggS");
  StandIn(dir, QStringLiteral("paplay"), log);
  TPathGuard path(dir.Path(QStringLiteral("bin")));
  QString why;
  ASSERT_TRUE(PlaySoundFile(sound, &why)) << why.toStdString();
  EXPECT_EQ(WaitFor(log), QStringLiteral("--\n") + sound + QLatin1Char('\n'));

  // Only WAV goes to aplay.
  QFile::remove(dir.Path(QStringLiteral("bin/paplay")));
  StandIn(dir, QStringLiteral("aplay"), log);
  QFile::remove(log);
  EXPECT_FALSE(PlaySoundFile(sound, &why));
  EXPECT_TRUE(why.contains(QStringLiteral("no sound player"))) << why.toStdString();
  const QString wav = dir.Write(QStringLiteral("ding.wav"), "RIFF");
  ASSERT_TRUE(PlaySoundFile(wav, &why)) << why.toStdString();
  EXPECT_EQ(WaitFor(log), QStringLiteral("--\n") + wav + QLatin1Char('\n'));

  EXPECT_FALSE(PlaySoundFile(dir.Path(QStringLiteral("missing.wav")), &why));
  EXPECT_TRUE(why.contains(QStringLiteral("no such sound file"))) << why.toStdString();
}
