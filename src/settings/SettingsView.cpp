/*
 * Looks up single settings as text and converts them on each call. The three getters all go
 * through Raw, which finds the key in the settings table and lets the file's value, if there is a
 * file object, replace the table's default. An empty path leaves that object null, so every answer
 * is then a default.
 */
#include "settings/SettingsView.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccIniFile.h"
#include "settings/SettingsKeys.h"


TAppSettingsView::TAppSettingsView() : TAppSettingsView(IniFilePath()) {}

TAppSettingsView::TAppSettingsView(const QString& iniPath) {
  // A first run has no file yet; reading gives the defaults, the first write makes it.
  if (!iniPath.isEmpty()) FIni = std::make_unique<TIniFile>(iniPath);
}

TAppSettingsView::~TAppSettingsView() = default;

// Both names must match the table exactly, case included.
QString TAppSettingsView::Raw(const char* section, const char* key) const {
  const TSettingKey* found = nullptr;
  for (const TSettingKey& k : SettingsKeys())
    if (qstrcmp(k.Section, section) == 0 && qstrcmp(k.Key, key) == 0) found = &k;
  // Must come before the lookup below, which dereferences found.
  KX_ASSERT(found, QStringLiteral("No such setting: ") + QLatin1String(section) + QLatin1Char('/') + QLatin1String(key));
  const QString def = QString::fromUtf8(found->Default);
  return FIni ? FIni->ReadString(SettingsSectionName(section), QString::fromUtf8(key), def) : def;
}

// Any text other than empty, "0" or "false" counts as true, so a greyed check state, stored as 2,
// reads as true.
bool TAppSettingsView::Bool(const char* section, const char* key) const {
  const QString v = Raw(section, key).trimmed();
  return !v.isEmpty() && v != QLatin1String("0") && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Text that is not a whole number, such as "12.5", gives 0; the table's range is not applied.
int TAppSettingsView::Int(const char* section, const char* key) const { return Raw(section, key).trimmed().toInt(); }
QString TAppSettingsView::Text(const char* section, const char* key) const { return Raw(section, key); }
