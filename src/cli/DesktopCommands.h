#pragma once

#include <QStringList>

// korvexctl set|next|render …; returns the process exit code.
int RunDesktopCommand(const QString& command, const QStringList& args);
// Commands that need the session's real monitors (and so a real display connection).
bool NeedsDisplay(const QString& command);
