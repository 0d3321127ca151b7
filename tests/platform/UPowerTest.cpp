#include "support/SystemBusMock.h"
#include "support/TestSupport.h"

#include "platform/UPower.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
// upowerd needs the kernel's power devices: python-dbusmock's upower template stands in.
void Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args) {
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UPower"), path, interface, method);
  m.setArguments(args);
  const QDBusMessage reply = QDBusConnection::systemBus().call(m);
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// Lets the change signals arrive until `done` or two seconds pass.
template <class F>
bool Within2s(F done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}
}  // namespace

TEST(UPower, StateComesFromTheServiceAndFollowsItsChangeSignals) {
  if (!TMockedSystemBus::DbusmockInstalled()) GTEST_SKIP() << "skipped: python3-dbusmock not installed";
  TTestDir log;
  TMockedSystemBus& bus = TMockedSystemBus::Instance();  // before anything asks for the system bus
  {
    TUPower absent;  // nothing runs yet: the caller reads the kernel's folder instead
    EXPECT_FALSE(absent.Available());
    EXPECT_EQ(absent.State().Source, psUnknown);
  }
  ASSERT_TRUE(bus.StartService(QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower"),
                                                        log.Path(QStringLiteral("calls")), R"({"OnBattery": true})"));
  const QString display = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
  // A battery at 57 %: type 2 (battery), state 2 (discharging), energy 28.5 of 50 Wh, present.
  Call(QStringLiteral("/org/freedesktop/UPower"), QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetupDisplayDevice"),
       {2u, 2u, 57.0, 28.5, 50.0, 10.0, qint64(3600), qint64(0), true, QStringLiteral("battery"), 1u});
  TUPower power;
  ASSERT_TRUE(power.Available());
  EXPECT_EQ(power.State(), (TPowerState{psBatteries, 57}));
  // The mains comes back: the change signal alone updates the state.
  Call(QStringLiteral("/org/freedesktop/UPower"), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
       {QStringLiteral("org.freedesktop.UPower"), QStringLiteral("OnBattery"), QVariant::fromValue(QDBusVariant(false))});
  EXPECT_TRUE(Within2s([&] { return power.State().Source == psMains; }));
  Call(display, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
       {QStringLiteral("org.freedesktop.UPower.Device"), QStringLiteral("IsPresent"), QVariant::fromValue(QDBusVariant(false))});
  EXPECT_TRUE(Within2s([&] { return power.State().BatteryPercent == 255; }));
}
