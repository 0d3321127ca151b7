#include "platform/Power.h"

#include <QDir>
#include <QFile>
#include <cmath>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// A small value file of the kernel's; empty when missing or unreadable.
QByteArray Value(const QString& supply, const char* name) {
  QFile f(supply + QLatin1Char('/') + QLatin1String(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(64).trimmed();
}

qint64 Number(const QString& supply, const char* name) {
  bool ok = false;
  const qint64 n = Value(supply, name).toLongLong(&ok);
  return ok ? n : -1;
}
}  // namespace

TPowerState ReadPowerSupplyFolder(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) return {};
  bool anySupply = false, anyMains = false, mainsOnline = false, anyReadable = false, discharging = false;
  double energyNow = 0, energyFull = 0, percentSum = 0;
  int batteries = 0, weighted = 0;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    const QString supply = dir.filePath(name);
    const QByteArray type = Value(supply, "type");
    // A wireless mouse or keyboard reports its own battery; it does not power the computer.
    if (type.isEmpty() || Value(supply, "scope") == "Device") continue;
    anySupply = true;
    if (type == "Mains" || type == "USB") {
      anyMains = true;
      const qint64 online = Number(supply, "online");
      if (online >= 0) anyReadable = true;
      if (online == 1) mainsOnline = true;
      continue;
    }
    if (type != "Battery") continue;
    if (Value(supply, "status") == "Discharging") discharging = true;
    const qint64 capacity = Number(supply, "capacity");
    qint64 now = Number(supply, "energy_now"), full = Number(supply, "energy_full");
    if (now < 0 || full <= 0) {
      now = Number(supply, "charge_now");
      full = Number(supply, "charge_full");
    }
    if (now >= 0 && full > 0) {
      energyNow += double(now);
      energyFull += double(full);
      ++weighted;
    }
    if (capacity >= 0) percentSum += double(qMin<qint64>(capacity, 100));
    if (capacity >= 0 || (now >= 0 && full > 0)) {
      ++batteries;
      anyReadable = true;
    }
  }
  TPowerState state;
  if (!anySupply) {
    state.Source = psMains;  // a desktop computer: no supplies to report
    return state;
  }
  if (batteries > 0) {
    const double percent = weighted == batteries && energyFull > 0 ? 100.0 * energyNow / energyFull : percentSum / batteries;
    state.BatteryPercent = int(std::lround(qBound(0.0, percent, 100.0)));
  }
  if (!anyReadable) return state;
  // Without a mains supply to ask, a battery that is discharging tells.
  state.Source = anyMains ? (mainsOnline ? psMains : psBatteries) : (discharging ? psBatteries : psMains);
  return state;
}

TPowerState ReadPowerState(const QString& folder) {
#ifdef _WIN32
  if (folder.isEmpty()) {
    SYSTEM_POWER_STATUS s;
    if (!GetSystemPowerStatus(&s)) return {};
    TPowerState state;
    state.Source = s.ACLineStatus == 0 ? psBatteries : s.ACLineStatus == 1 ? psMains : psUnknown;
    state.BatteryPercent = s.BatteryLifePercent;
    return state;
  }
#endif
  return ReadPowerSupplyFolder(folder.isEmpty() ? QStringLiteral("/sys/class/power_supply") : folder);
}
