/*
 * Keeps named text values under a key, in the current user's registry on Windows and elsewhere in
 * an INI file whose sections are the keys.
 */
#include "platform/SystemStore.h"

#include "common/ccAppData.h"
#include "common/ccIniFile.h"

#ifdef _WIN32
#include <QSettings>

bool WriteSystemValue(const QString& key, const QString& name, const QString& value) {
  QSettings reg(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat);
  reg.setValue(name, value);
  // Writes are buffered, so status would not yet show a failed one without this sync.
  reg.sync();
  return reg.status() == QSettings::NoError;
}

QString ReadSystemValue(const QString& key, const QString& name, const QString& def) {
  return QSettings(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat).value(name, def).toString();
}

QString SystemStoreLocation() { return QStringLiteral("HKEY_CURRENT_USER"); }

#else

QString SystemStoreLocation() { return ConfigFolder() + QStringLiteral("system.ini"); }

bool WriteSystemValue(const QString& key, const QString& name, const QString& value) {
  try {
    TIniFile(SystemStoreLocation()).WriteString(key, name, value);
    return true;
  } catch (const EKorvexError&) {
    return false;
  }
}

// An EKorvexError from the file becomes the default, so a caller cannot tell an unreadable store
// from a missing value.
QString ReadSystemValue(const QString& key, const QString& name, const QString& def) {
  try {
    return TIniFile(SystemStoreLocation()).ReadString(key, name, def);
  } catch (const EKorvexError&) {
    return def;
  }
}
#endif
