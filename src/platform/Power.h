#pragma once
// The power supply as the system reports it: mains or batteries, and how full the batteries
// are. On Linux from the kernel's power-supply folder (/sys/class/power_supply), on Windows
// from the system power status.

#include <QByteArray>
#include <QString>
#include <vector>

enum TPowerSource { psBatteries = 0, psMains = 1, psUnknown = 2 };

struct TPowerState {
  TPowerSource Source = psUnknown;
  int BatteryPercent = 255;  // 0..100, or 255 when no battery is known
  bool operator==(const TPowerState&) const = default;
};

inline constexpr char kKernelPowerSupplies[] = "/sys/class/power_supply";

// The live state. `folder` (Linux): read this folder instead of the kernel's, as for tests and
// `korvexctl power --power-supply`.
TPowerState ReadPowerState(const QString& folder = QString());

// One folder of supplies as the kernel lays it out: each supply a subfolder with "type",
// "online", "scope", "status", "capacity", "energy_full"/"energy_now" (or the "charge_" ones).
// Mains: a Mains or USB supply online (without one, no battery discharging). Supplies whose
// scope is Device (a mouse, a keyboard) do not count; several batteries are weighted by their
// energy. No supplies at all (a desktop computer): mains. Nothing readable: unknown.
TPowerState ReadPowerSupplyFolder(const QString& folder);

// The same, read again and again (the power tick): what each supply is stays known, so a tick
// reads only the values that change.
class TPowerSupplyReader {
public:
  explicit TPowerSupplyReader(const QString& folder = QString::fromLatin1(kKernelPowerSupplies)) : FFolder(folder) {}
  TPowerState Read();

private:
  enum TKind { skMains, skBattery };
  struct TSupply {
    TKind Kind;
    QByteArray Path;  // the supply's folder, with a trailing '/'
  };
  static constexpr int kListEvery = 10;
  void List();
  TPowerState ReadListed() const;
  QString FFolder;
  QByteArray FRoot;
  std::vector<TSupply> FSupplies;
  bool FListed = false;
  int FReads = 0;
};
