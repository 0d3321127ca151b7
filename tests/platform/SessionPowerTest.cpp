#include "support/TestSupport.h"

#include "platform/ResumeWatch.h"
#include "platform/SessionPower.h"
#include "support/SystemBusMock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// logind cannot run here, and a real Suspend would suspend this machine: python-dbusmock's
// logind template stands in.
class LogindTest : public ::testing::Test {
protected:
  void TearDown() override { TMockedSystemBus::Instance().StopService(); }
  // Starts the template with these parameters; false when python-dbusmock is not installed.
  bool StartLogind(const QByteArray& parameters = "{}") {
    if (!TMockedSystemBus::DbusmockInstalled()) return false;
    const bool started = TMockedSystemBus::Instance().StartService(QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1"), log.Path(QStringLiteral("calls")), parameters);
    // A failed start also returns false and sends the caller to its skip; the failure recorded
    // here keeps the test from counting as merely skipped.
    EXPECT_TRUE(started) << "the stand-in logind did not start";
    return started;
  }
  // Replaces a method of the stand-in with Python code.
  void Replace(const char* method, const char* in, const char* out, const char* code) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
    // AddMethod takes the interface, the method's name, its argument and result signatures and the
    // Python code, which hands back a result through ret.
    m << QStringLiteral("org.freedesktop.login1.Manager") << QString::fromLatin1(method) << QString::fromLatin1(in) << QString::fromLatin1(out)
      << QString::fromLatin1(code);
    ASSERT_EQ(QDBusConnection::systemBus().call(m).type(), QDBusMessage::ReplyMessage);
  }
  // The calls the stand-in received, one method name per line of its log.
  QStringList Calls(const char* method) const {
    QStringList found;
    // A call with arguments has a blank after the name, one without ends the line with it. The
    // blank in front keeps "Suspend" from matching "CanSuspend".
    for (const QByteArray& line : ReadWholeFile(log.Path(QStringLiteral("calls"))).split('\n'))
      if (line.contains(QByteArray(" ") + method + ' ') || line.endsWith(QByteArray(" ") + method)) found << QString::fromUtf8(line);
    return found;
  }
  // New for each test, so the counts in Calls start from nothing.
  TTestDir log;
};
}  // namespace

TEST_F(LogindTest, SleepIsAskedOnceAndNeverForcedOrHibernated) {
  if (!StartLogind()) GTEST_SKIP() << "skipped: python3-dbusmock not installed";
  QString why;
  EXPECT_TRUE(RequestSessionPower(srSuspend, &why)) << why.toStdString();
  const QStringList suspends = Calls("Suspend");
  ASSERT_EQ(suspends.size(), 1) << ReadWholeFile(log.Path(QStringLiteral("calls"))).toStdString();
  EXPECT_TRUE(suspends[0].endsWith(QStringLiteral("Suspend True"))) << suspends[0].toStdString();  // interactive
  EXPECT_TRUE(Calls("Hibernate").isEmpty());
}

TEST_F(LogindTest, NothingIsTriedWhereTheComputerCannotSleep) {
  if (!StartLogind(R"({"CanSuspend": "na", "CanPowerOff": "no"})")) GTEST_SKIP() << "skipped: python3-dbusmock not installed";
  QString why;
  EXPECT_FALSE(RequestSessionPower(srSuspend, &why));
  EXPECT_EQ(why, QStringLiteral("Sleep is not available on this computer."));
  EXPECT_FALSE(RequestSessionPower(srPowerOff, &why));
  EXPECT_EQ(why, QStringLiteral("Shut down is not available on this computer."));
  EXPECT_TRUE(Calls("Suspend").isEmpty());
  EXPECT_TRUE(Calls("PowerOff").isEmpty());
}

TEST_F(LogindTest, ARefusedShutDownNamesWhatBlocksIt) {
  if (!StartLogind()) GTEST_SKIP() << "skipped: python3-dbusmock not installed";
  // Each entry is what, who, why, mode, user id and process id. What is a colon-separated list, so
  // 'shutdown:sleep' concerns a shut-down too; the second entry has the mode 'delay' and must not
  // be named.
  Replace("ListInhibitors", "", "a(ssssuu)",
          "ret = [('shutdown:sleep', 'Text editor', 'Unsaved changes', 'block', 1000, 4242), "
          "('shutdown', 'Music player', 'Playing', 'delay', 1000, 4343)]");
  Replace("PowerOff", "b", "",
          "import dbus\nraise dbus.exceptions.DBusException('Operation inhibited by \"Text editor\"', "
          "name='org.freedesktop.login1.OperationInProgress')");
  QString why;
  EXPECT_FALSE(RequestSessionPower(srPowerOff, &why));
  EXPECT_TRUE(why.startsWith(QStringLiteral("Shut down was refused: Operation inhibited by \"Text editor\""))) << why.toStdString();
  // Only what blocks: a delay is no refusal.
  EXPECT_TRUE(why.endsWith(QStringLiteral("\nBlocked by: Text editor (Unsaved changes)"))) << why.toStdString();
}

TEST_F(LogindTest, WakingFromSleepIsToldOnceAndGoingToSleepIsNot) {
  if (!StartLogind()) GTEST_SKIP() << "skipped: python3-dbusmock not installed";
  TResumeWatch watch;
  EXPECT_TRUE(watch.Available());
  QSignalSpy resumed(&watch, &TResumeWatch::Resumed);
  auto emitSleep = [](bool start) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    // PrepareForSleep carries true before the sleep and false after waking; its one argument
    // travels as a list that fits the signature "b".
    m << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
      << QVariant::fromValue(QVariantList{start});
    return QDBusConnection::systemBus().call(m).type() == QDBusMessage::ReplyMessage;
  };
  ASSERT_TRUE(emitSleep(true));
  ASSERT_TRUE(emitSleep(false));
  EXPECT_TRUE(resumed.wait(5000));
  // wait() returns at the first signal; this extra time lets a wrong second one arrive before the
  // count.
  QTest::qWait(200);
  EXPECT_EQ(resumed.count(), 1);
}
