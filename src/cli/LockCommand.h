#pragma once

#include <QStringList>

// korvexctl lock FOLDER PLAYLIST: keeps the playlist equal to the folder until stopped
// (SIGTERM, SIGINT: exit 0) or until the folder goes (exit 1).
int RunLockCommand(const QStringList& args);
