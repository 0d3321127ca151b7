#pragma once
// The power supply as UPower (on the system bus) reports it: whether the computer runs on
// batteries, and the combined battery's level. The values are kept from UPower's change
// signals, so reading them costs no call; where UPower does not run, Available() is false
// and the caller reads the kernel's supply folder instead.

#include "platform/Power.h"

#include <QObject>
#include <QVariantMap>

class TUPower : public QObject {
  Q_OBJECT
public:
  explicit TUPower(QObject* parent = nullptr);
  bool Available() const { return FAvailable; }
  TPowerState State() const;

Q_SIGNALS:
  void Changed();

private Q_SLOTS:
  void ManagerChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
  void DeviceChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
  void Apply(const QVariantMap& values);
  bool FAvailable = false;
  bool FOnBattery = false;
  bool FPresent = false;
  double FPercentage = 0;
};
