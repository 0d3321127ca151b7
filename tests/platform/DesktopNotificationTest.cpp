/*
 * Sends one notification twice on a private session bus: first with no service there, when the
 * call must fail and give a reason, then with a mock daemon that logs the call it receives, so the
 * arguments can be read back from that log.
 */
#include "support/SessionBus.h"
#include "support/SystemBusMock.h"
#include "support/TestSupport.h"

#include "platform/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>
#include <gtest/gtest.h>

TEST(DesktopNotification, TheDesktopsServiceShowsItOrTheCallerIsTold) {
  if (!TMockedSystemBus::DbusmockInstalled()) GTEST_SKIP() << "skipped: python3-dbusmock not installed";
  TSessionBus bus(true);  // a private session where nothing starts by itself (dunst would)
  ASSERT_TRUE(bus.Started());
  QString why;
  EXPECT_FALSE(ShowDesktopNotification(QStringLiteral("Korvex Wallpaper"), QStringLiteral("Powered from grid."), 5000, &why));
  EXPECT_TRUE(why.startsWith(QStringLiteral("No desktop notifications: "))) << why.toStdString();

  // python-dbusmock's notification daemon stands in for the desktop's.
  TTestDir dir;
  QProcess daemon;
  daemon.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                                                     QStringLiteral("notification_daemon"), QStringLiteral("-l"), dir.Path(QStringLiteral("calls"))});
  // Starting the process does not mean it has taken its bus name yet, so the name is polled up to
  // 100 times, 50 ms apart: about five seconds.
  for (int i = 0; i < 100 && !QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")); ++i)
    QThread::msleep(50);
  ASSERT_TRUE(ShowDesktopNotification(QStringLiteral("Korvex Wallpaper"), QStringLiteral("Powered from grid."), 5000, &why))
      << why.toStdString();
  const QByteArray calls = ReadWholeFile(dir.Path(QStringLiteral("calls")));
  EXPECT_TRUE(calls.contains("Notify \"Korvex Wallpaper\" 0 \"korvex\" \"Korvex Wallpaper\" \"Powered from grid.\"")) << calls.toStdString();
  // The timeout is the last argument of Notify, so the 5000 passed in has to end the log once its
  // newline is trimmed.
  EXPECT_TRUE(calls.trimmed().endsWith(" 5000")) << calls.toStdString();
  daemon.kill();
  daemon.waitForFinished(3000);
}
