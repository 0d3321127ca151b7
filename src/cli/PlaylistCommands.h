#pragma once

#include <QStringList>

// korvexctl playlist info|create|add|list …; returns the process exit code.
int RunPlaylistCommand(const QStringList& args);
