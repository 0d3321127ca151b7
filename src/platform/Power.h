#pragma once
// The power supply as the system reports it: mains or batteries, and how full the batteries
// are. On Linux from the kernel's power-supply folder (/sys/class/power_supply), on Windows
// from the system power status.

#include <QString>

enum TPowerSource { psBatteries = 0, psMains = 1, psUnknown = 2 };

struct TPowerState {
  TPowerSource Source = psUnknown;
  int BatteryPercent = 255;  // 0..100, or 255 when no battery is known
  bool operator==(const TPowerState&) const = default;
};

// The live state. `folder` (Linux): read this folder instead of the kernel's, as for tests and
// `korvexctl power --power-supply`.
TPowerState ReadPowerState(const QString& folder = QString());

// One folder of supplies as the kernel lays it out: each supply a subfolder with "type",
// "online", "scope", "status", "capacity", "energy_full"/"energy_now" (or the "charge_" ones).
// Mains: a Mains or USB supply online (without one, no battery discharging). Supplies whose
// scope is Device (a mouse, a keyboard) do not count; several batteries are weighted by their
// energy. No supplies at all (a desktop computer): mains. Nothing readable: unknown.
TPowerState ReadPowerSupplyFolder(const QString& folder);
