#pragma once

#include <QStringList>

// korvexctl clock [--ampm] [--seconds N]: the clock as the wallpaper until stopped.
int RunClockCommand(const QStringList& args);
