#include "platform/Power.h"

#include "common/ccFolders.h"

#include <QFile>
#include <cmath>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace {
#ifndef _WIN32
// A small value file of the kernel's, trimmed; empty when missing or unreadable.
QByteArray Value(const QByteArray& path) { return ReadSmallFile(path, 64).trimmed(); }

qint64 Number(const QByteArray& path) {
  bool ok = false;
  const qint64 n = Value(path).toLongLong(&ok);
  return ok ? n : -1;
}
#endif
}  // namespace

void TPowerSupplyReader::List() {
#ifndef _WIN32
  FSupplies.clear();
  FRoot = QFile::encodeName(FFolder) + '/';
  DIR* dir = opendir(FRoot.constData());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name.startsWith('.')) continue;
    const QByteArray path = FRoot + name + '/';
    const QByteArray type = Value(path + "type");
    // A wireless mouse or keyboard reports its own battery; it does not power the computer.
    if (type.isEmpty() || Value(path + "scope") == "Device") continue;
    if (type == "Mains" || type == "USB") FSupplies.push_back({skMains, path});
    else if (type == "Battery") FSupplies.push_back({skBattery, path});
  }
  closedir(dir);
  FListed = true;
#endif
}

TPowerState TPowerSupplyReader::Read() {
  TPowerState state;
#ifndef _WIN32
  // What each supply is does not change; names come and go rarely (a battery taken out), so
  // the folder is listed again now and then, and whenever a known supply stops answering.
  if (!FListed || ++FReads % kListEvery == 0) List();
  if (!FListed) return state;
  state = ReadListed();
  if (state.Source == psUnknown && !FSupplies.empty()) {
    List();
    state = ReadListed();
  }
#endif
  return state;
}

TPowerState TPowerSupplyReader::ReadListed() const {
  TPowerState state;
#ifndef _WIN32
  if (FSupplies.empty()) {
    state.Source = psMains;  // a desktop computer: no supplies to report
    return state;
  }
  bool anyMains = false, mainsOnline = false, anyReadable = false, discharging = false;
  int batteries = 0;
  for (const TSupply& s : FSupplies) {
    if (s.Kind == skMains) {
      anyMains = true;
      const qint64 online = Number(s.Path + "online");
      if (online >= 0) anyReadable = true;
      if (online == 1) mainsOnline = true;
    } else {
      ++batteries;
    }
  }
  // One battery: its capacity. Several: weighted by their energy (or charge), as a laptop
  // with a small second battery is not half empty when that one is.
  double now = 0, full = 0, percentSum = 0;
  int counted = 0, weighted = 0;
  for (const TSupply& s : FSupplies) {
    if (s.Kind != skBattery) continue;
    const qint64 capacity = Number(s.Path + "capacity");
    qint64 n = -1, f = -1;
    if (batteries > 1 || capacity < 0) {
      n = Number(s.Path + "energy_now");
      f = Number(s.Path + "energy_full");
      if (n < 0 || f <= 0) {
        n = Number(s.Path + "charge_now");
        f = Number(s.Path + "charge_full");
      }
    }
    if (n >= 0 && f > 0) {
      now += double(n);
      full += double(f);
      ++weighted;
    }
    if (capacity >= 0) percentSum += double(qMin<qint64>(capacity, 100));
    if (capacity >= 0 || (n >= 0 && f > 0)) ++counted;
    if (!anyMains && Value(s.Path + "status") == "Discharging") discharging = true;
  }
  if (counted > 0) {
    anyReadable = true;
    const bool byEnergy = weighted == counted && full > 0 && (counted > 1 || percentSum == 0);
    const double percent = byEnergy ? 100.0 * now / full : percentSum / counted;
    state.BatteryPercent = int(std::lround(qBound(0.0, percent, 100.0)));
  }
  if (!anyReadable) return state;
  // Without a mains supply to ask, a battery that is discharging tells.
  state.Source = anyMains ? (mainsOnline ? psMains : psBatteries) : (discharging ? psBatteries : psMains);
#endif
  return state;
}

TPowerState ReadPowerSupplyFolder(const QString& folder) { return TPowerSupplyReader(folder).Read(); }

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
  return ReadPowerSupplyFolder(folder.isEmpty() ? QString::fromLatin1(kKernelPowerSupplies) : folder);
}
