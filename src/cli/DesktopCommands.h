#pragma once

#include "platform/Screens.h"

#include <QStringList>
#include <vector>

// korvexctl set|next|render …; returns the process exit code. set and next use the monitors
// given, else ask the toolkit.
int RunDesktopCommand(const QString& command, const QStringList& args, const std::vector<TScreenInfo>& monitors = {});
// Commands that need the session's real monitors (and so a real display connection).
bool NeedsDisplay(const QString& command);
