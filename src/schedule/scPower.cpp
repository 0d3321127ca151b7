/*
 * Decides whether the wallpaper may change under the power and load rules, and puts the power
 * state into words. The functions work on their arguments alone, apart from the log entry a
 * refusal leaves. TPowerAnnouncer alone keeps state: the last source seen, so that Next speaks
 * only on a switch.
 */
#include "schedule/scPower.h"

#include "common/ccLog.h"

// Batteries are tested before load, so one reason at most is given. With MaxCpu 95, a load of 95
// refuses and 94 passes.
bool OkToChangeWallpaper(const TPowerRules& rules, TPowerSource source, int cpuLoad, QString* why) {
  QString refusal;
  if (rules.NotOnBatteries && source == psBatteries)
    refusal = QStringLiteral("Wallpaper not changed because the computer is running on batteries.");
  else if (cpuLoad >= rules.MaxCpu)
    refusal = QStringLiteral("Wallpaper not changed because the computer is too busy (CPU: %1%). You can change this "
                             "behaviour in 'Settings'")
                  .arg(cpuLoad);
  // Also written when the change is allowed, which clears an older text.
  if (why) *why = refusal;
  if (refusal.isEmpty()) return true;
  LogIfReady(lvWarnings, refusal);
  return false;
}

QString PowerStatusText(TPowerSource source) {
  switch (source) {
    case psBatteries: return QStringLiteral("Running on batteries!");
    case psMains: return QStringLiteral("Running on AC.");
    case psUnknown: break;
  }
  return QStringLiteral("Power supply status unavailable.");
}

QString BatteryText(int percent) {
  // A percentage above 100 stands for no battery.
  if (percent > 100) return QStringLiteral("No battery detected.");
  return QStringLiteral(" Battery left: %1%").arg(percent);
}

QString TPowerAnnouncer::Next(TPowerSource source) {
  if (source == FLast) return QString();
  FLast = source;
  switch (source) {
    case psBatteries: return QStringLiteral("Powered from batteries.");
    case psMains: return QStringLiteral("Powered from grid.");
    case psUnknown: break;
  }
  return QStringLiteral("Power supply status unavailable!");
}

QString PowerReport(const TPowerState& state, int cpuLoad) {
  // trimmed() drops the leading blank that BatteryText puts before a percentage.
  QString text = QStringLiteral("Power status: ") + PowerStatusText(state.Source) + QLatin1Char('\n') +
                 QStringLiteral("Battery status: ") + BatteryText(state.BatteryPercent).trimmed() + QLatin1Char('\n');
  text += cpuLoad < 0 ? QStringLiteral("CPU: unknown") : QStringLiteral("CPU: %1%").arg(cpuLoad);
  return text;
}
