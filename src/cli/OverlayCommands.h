#pragma once

#include <QStringList>

// korvexctl calendar …: the month as the calendar overlay holds it.
int RunCalendarCommand(const QStringList& args);
// korvexctl sysinfo …: the hardware column's lines.
int RunSysinfoCommand(const QStringList& args);
