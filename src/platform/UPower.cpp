/*
 * Keeps a local copy of the power supply's state and turns it into a TPowerState on request. The
 * constructor subscribes to two objects on the system bus, then reads their current values; later
 * signals arrive in the two slots. Both ways end in Apply, which merges the values and announces a
 * change. Without D-Bus support or a usable service the copy stays unavailable and State returns a
 * default TPowerState.
 */
#include "platform/UPower.h"

#include <cmath>

#ifdef KORVEX_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kManager = QStringLiteral("/org/freedesktop/UPower");
const QString kDisplay = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Blocks for at most 3000 ms; an error or a timeout gives an empty map, which Apply passes over
// without a signal.
QVariantMap GetAll(const QString& path, const QString& interface) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("GetAll"));
  m << interface;
  const QDBusReply<QVariantMap> reply = QDBusConnection::systemBus().call(m, QDBus::Block, 3000);
  return reply.isValid() ? reply.value() : QVariantMap();
}
}  // namespace

TUPower::TUPower(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService)) return;
  // Signals first, then the values: nothing that changes in between is lost.
  bus.connect(kService, kManager, kProperties, QStringLiteral("PropertiesChanged"), this,
              SLOT(ManagerChanged(QString, QVariantMap, QStringList)));
  bus.connect(kService, kDisplay, kProperties, QStringLiteral("PropertiesChanged"), this,
              SLOT(DeviceChanged(QString, QVariantMap, QStringList)));
  const QVariantMap manager = GetAll(kManager, kService);
  // FAvailable stays false when the manager gives no OnBattery, so State does not report mains
  // from a value that was not read.
  if (!manager.contains(QStringLiteral("OnBattery"))) return;
  FAvailable = true;
  Apply(manager);
  Apply(GetAll(kDisplay, QStringLiteral("org.freedesktop.UPower.Device")));
}

void TUPower::ManagerChanged(const QString&, const QVariantMap& changed, const QStringList&) { Apply(changed); }
void TUPower::DeviceChanged(const QString&, const QVariantMap& changed, const QStringList&) { Apply(changed); }
#else
TUPower::TUPower(QObject* parent) : QObject(parent) {}
void TUPower::ManagerChanged(const QString&, const QVariantMap&, const QStringList&) {}
void TUPower::DeviceChanged(const QString&, const QVariantMap&, const QStringList&) {}
#endif

// A change signal may carry only some of the properties: absent keys keep their last value, and
// several together give one Changed.
void TUPower::Apply(const QVariantMap& values) {
  bool any = false;
  if (const auto it = values.find(QStringLiteral("OnBattery")); it != values.end()) FOnBattery = it->toBool(), any = true;
  if (const auto it = values.find(QStringLiteral("IsPresent")); it != values.end()) FPresent = it->toBool(), any = true;
  if (const auto it = values.find(QStringLiteral("Percentage")); it != values.end()) FPercentage = it->toDouble(), any = true;
  if (any) emit Changed();
}

TPowerState TUPower::State() const {
  TPowerState state;
  if (!FAvailable) return state;
  state.Source = FOnBattery ? psBatteries : psMains;
  // 255 is given when no battery is present. Otherwise 49.6 becomes 50, and values outside 0 to
  // 100 are clipped first.
  state.BatteryPercent = FPresent ? int(std::lround(qBound(0.0, FPercentage, 100.0))) : 255;
  return state;
}
