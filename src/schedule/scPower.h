#pragma once
// The power check the countdown asks before each change, and the texts and announcements of
// the power tick. UI-free: the caller brings the power state and the processor load.

#include "platform/Power.h"

#include <QString>

struct TPowerRules {
  int MaxCpu = 95;              // 2..101; 101 never refuses
  bool NotOnBatteries = false;  // "Don't change the wallpaper when running on batteries."
};

// May the wallpaper change now? A refusal is logged as a warning and its text put in *why.
// A load below zero (not measured) never refuses.
bool OkToChangeWallpaper(const TPowerRules& rules, TPowerSource source, int cpuLoad, QString* why = nullptr);

QString PowerStatusText(TPowerSource source);
QString BatteryText(int percent);

// What to announce when the supply switches; empty while it stays. The first status differs
// from the remembered "unknown", so a start on mains announces "Powered from grid.".
class TPowerAnnouncer {
public:
  QString Next(TPowerSource source);

private:
  TPowerSource FLast = psUnknown;
};

// The state and load the power tick shows: "Power status: …", "Battery status: …", "CPU: N%".
QString PowerReport(const TPowerState& state, int cpuLoad);
