/*
 * Keeps two values in the system store: the settings file's path under a key ending in the
 * application name, and the last playlist under a fixed key that does not depend on that name.
 */
#include "settings/SystemValues.h"

#include "common/ccAppData.h"
#include "platform/SystemStore.h"

namespace {
QString ProgramKey() { return QStringLiteral("Software\\ZenloDesign\\") + AppName(); }
const QString kPlaylistKey = QStringLiteral("Software\\Zenlo\\QZT");
}  // namespace

bool WriteIniPathValue() { return WriteSystemValue(ProgramKey(), QStringLiteral("INI path"), IniFilePath()); }

bool WriteLastPlaylistValue(const QString& playlistPath) {
  return WriteSystemValue(kPlaylistKey, QStringLiteral("Last playlist"), playlistPath);
}

QString ReadLastPlaylistValue() { return ReadSystemValue(kPlaylistKey, QStringLiteral("Last playlist")); }
