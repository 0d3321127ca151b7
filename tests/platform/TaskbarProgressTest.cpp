// The countdown on the taskbar entry: the launcher-entry signal as a dock receives it, read on a
// private session bus by dbus-monitor.
#include "platform/TaskbarProgress.h"
#include "support/SessionBus.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

TEST(TaskbarProgress, DocksHearTheFractionAndWhetherItShows) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty()) GTEST_SKIP() << "skipped: dbus-monitor not installed";
  TSessionBus bus;
  ASSERT_TRUE(bus.Started());
  QProcess monitor;
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--address"), bus.Address(), QStringLiteral("type='signal',interface='com.canonical.Unity.LauncherEntry'")});
  ASSERT_TRUE(monitor.waitForStarted(5000));
  QByteArray heard;
  // Said again until heard: the monitor needs a moment to listen.
  auto sayUntilHeard = [&](double fraction, bool visible, const QByteArray& expected) {
    QElapsedTimer clock;
    clock.start();
    while (!heard.contains(expected) && clock.elapsed() < 10000) {
      QString why;
      EXPECT_TRUE(SetTaskbarProgress(fraction, visible, &why)) << why.toStdString();
      monitor.waitForReadyRead(200);
      heard += monitor.readAllStandardOutput();
    }
    return heard.contains(expected);
  };
  // The rest of a message may come a moment after its first lines.
  auto readUntil = [&](const QByteArray& expected) {
    QElapsedTimer clock;
    clock.start();
    while (!heard.contains(expected) && clock.elapsed() < 5000) {
      monitor.waitForReadyRead(100);
      heard += monitor.readAllStandardOutput();
    }
    return heard.contains(expected);
  };
  EXPECT_TRUE(sayUntilHeard(0.25, true, "double 0.25"));
  EXPECT_TRUE(heard.contains("string \"application://korvex.desktop\"")) << heard.toStdString();
  EXPECT_TRUE(readUntil("boolean true")) << heard.toStdString();
  EXPECT_TRUE(sayUntilHeard(7.0, false, "boolean false"));  // hidden; past the end is the end
  EXPECT_TRUE(readUntil("double 1")) << heard.toStdString();
  monitor.kill();
  monitor.waitForFinished(3000);
}
