// The power watch against a real upowerd on umockdev's pretend devices (AC adapter and one
// battery at 57 %) on a private system bus, its announcements shown by a real dunst on Xvfb.
#include "platform/DesktopNotification.h"
#include "schedule/scPowerWatch.h"
#include "support/SessionBus.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A bus of the test's own that this process takes for its system bus; made before anything
// here asks for the system bus.
class TPrivateSystemBus {
public:
  TPrivateSystemBus() {
    FConfig.open();
    FConfig.write(BareBusConfig("system"));
    FConfig.flush();
    FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + FConfig.fileName(), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    QByteArray out;
    while (!out.contains('\n') && FDaemon.waitForReadyRead(5000)) out += FDaemon.readAllStandardOutput();
    Address = out.trimmed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", Address);
  }
  ~TPrivateSystemBus() {
    FDaemon.kill();
    FDaemon.waitForFinished(3000);
  }
  QByteArray Address;

private:
  QTemporaryFile FConfig;
  QProcess FDaemon;
};

bool Installed() {
  return QFileInfo::exists(QStringLiteral("/usr/libexec/upowerd")) && !QStandardPaths::findExecutable(QStringLiteral("umockdev-wrapper")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty();
}

// The bodies dunst shows or showed, newest first.
QStringList DunstHistory(const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("dunstctl"), {QStringLiteral("history")});
  p.waitForFinished(10000);
  const QString json = QString::fromUtf8(p.readAllStandardOutput());
  QStringList bodies;
  static const QRegularExpression kBody(QStringLiteral(R"re("body"\s*:\s*\{\s*"type"\s*:\s*"s",\s*"data"\s*:\s*"([^"]*)")re"));
  for (auto it = kBody.globalMatch(json); it.hasNext();) bodies << it.next().captured(1);
  return bodies;
}

// The helper's next line that says something, waiting for it whole.
QByteArray Line(QProcess& p, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    if (!p.canReadLine()) {
      p.waitForReadyRead(100);
      continue;
    }
    const QByteArray line = p.readLine().trimmed();
    if (!line.isEmpty()) return line;
  }
  return QByteArray();
}

TEST(UPowerDaemon, BatteriesRefuseTheChangeAndEachSwitchIsAnnouncedOnce) {
  if (!Installed()) GTEST_SKIP() << "skipped: upower, umockdev or dunst not installed";
  TPrivateSystemBus system;
  TSessionBus session(true);
  TXvfb xvfb(QSize(1024, 768));
  ASSERT_TRUE(xvfb.Started());
  QProcessEnvironment env = xvfb.Environment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.Address());
  env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(system.Address));
  TTestDir home;
  env.insert(QStringLiteral("HOME"), home.Path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.Path());

  QProcess dunst;
  dunst.setProcessEnvironment(env);
  dunst.start(QStringLiteral("dunst"), {});
  ASSERT_TRUE(dunst.waitForStarted(10000));
  QProcess upower;
  upower.setProcessEnvironment(env);
  upower.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  upower.start(QStringLiteral("/usr/bin/python3"), {SourcePath(QStringLiteral("tests/support/upower_testbed.py")), QStringLiteral("--ac"),
                                                     QStringLiteral("0"), QStringLiteral("--percent"), QStringLiteral("57")});
  ASSERT_EQ(Line(upower, 30000), QByteArray("ready"));

  TPowerWatch watch;
  watch.Rules = [] {
    TPowerRules r;
    r.NotOnBatteries = true;
    r.MaxCpu = 101;
    return r;
  };
  watch.AnnounceSwitches = [] { return true; };
  QStringList announced;
  int warnings = 0;
  watch.PlayBatteryWarning = [&] { ++warnings; };
  QObject::connect(&watch, &TPowerWatch::Announce, [&](const QString& text) {
    announced << text;
    QString why;
    EXPECT_TRUE(ShowDesktopNotification(QStringLiteral("Korvex Wallpaper"), text, 60000, &why)) << why.toStdString();
  });
  watch.Tick();
  EXPECT_EQ(watch.State().Source, psBatteries);
  EXPECT_EQ(watch.State().BatteryPercent, 57);
  EXPECT_FALSE(watch.MayChangeNow());
  watch.Tick();  // no switch, no second announcement

  // The adapter is plugged in: upowerd hears the uevent, we hear upowerd, the next tick knows.
  upower.write("ac 1\n");
  EXPECT_EQ(Line(upower, 10000), QByteArray("ok"));
  QElapsedTimer clock;
  clock.start();
  while (watch.State().Source != psMains && clock.elapsed() < 10000) {
    QTest::qWait(50);
    watch.Tick();
  }
  EXPECT_EQ(watch.State().Source, psMains);
  EXPECT_TRUE(watch.MayChangeNow());
  watch.Tick();
  EXPECT_EQ(announced, (QStringList{QStringLiteral("Powered from batteries."), QStringLiteral("Powered from grid.")}));
  EXPECT_EQ(warnings, 1);

  // dunst shows both, once each.
  QStringList shown;
  clock.restart();
  while (shown.size() < 2 && clock.elapsed() < 10000) {
    shown = DunstHistory(env);
    // Shown ones are in the history only once they are closed.
    if (shown.size() < 2) {
      QProcess close;
      close.setProcessEnvironment(env);
      close.start(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
      close.waitForFinished(5000);
      QTest::qWait(100);
    }
  }
  EXPECT_EQ(shown.count(QStringLiteral("Powered from batteries.")), 1) << shown.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(shown.count(QStringLiteral("Powered from grid.")), 1) << shown.join(QLatin1Char('|')).toStdString();

  upower.closeWriteChannel();
  upower.waitForFinished(10000);
  dunst.kill();
  dunst.waitForFinished(5000);
}
}  // namespace
