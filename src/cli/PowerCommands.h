#pragma once

#include <QStringList>

// korvexctl power status|check [--power-supply DIR]: the power supply and processor load as
// the program sees them, and whether the countdown may change the wallpaper now.
int RunPowerCommand(const QStringList& args);
