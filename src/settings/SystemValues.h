#pragma once
// What the program records about itself outside the settings file.

#include <QString>

// On the first run: where the settings file is.
bool WriteIniPathValue();
// After every load and save of a playlist file.
bool WriteLastPlaylistValue(const QString& playlistPath);
QString ReadLastPlaylistValue();
