#pragma once
// Starting the program when the user logs in.

#include <QString>

// On: the program (its path quoted) starts at log-in under an entry named after its file
// name without extension. Off: that entry is removed. False on any failure.
bool AutoStartWithWindows(const QString& programPath, bool on);
bool AutoStartIsOn(const QString& programPath);
