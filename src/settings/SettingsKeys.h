#pragma once
// Every key of the settings file: its section, kind, default and range. Windows are checked
// against this table by the tests, so the designed values of their controls stay the
// defaults users get.

#include <QString>
#include <QVector>

enum TSettingKind {
  skCheckState,  // 0 unchecked, 1 checked, 2 greyed
  skBoolean,
  skInteger,
  skText,
  skPath,
  skPageIndex,
  skShortcut,
  skColor,
  skFloat,
  skFont,
  skDate,
};

struct TSettingKey {
  const char* Section;  // "@App": the general section; "@Monitor": one section per monitor
  const char* Key;
  TSettingKind Kind;
  // As stored in the file; empty when nothing is stored by default; "@Pictures" for the
  // user's Pictures folder.
  const char* Default;
  bool IsControl;  // the value of a control of the section's window
  int Min = 0;
  int Max = 0;  // Min == Max == 0: no range
  int Step = 1;
  bool HasRange() const { return Min != 0 || Max != 0; }
};

// A window whose every action and checkable menu item not listed in the table is stored
// too, with the default false.
bool KeepsAllActions(const QString& section);

const QVector<TSettingKey>& SettingsKeys();
QVector<TSettingKey> SettingsKeysOf(const QString& section);
// The section's name in the file ("@App" becomes the application name).
QString SettingsSectionName(const char* section);

// The key of that section (a name of the table: "@App", "@Monitor", a window) and name,
// compared without regard to case; none when the table has no such key.
const TSettingKey* FindSettingKey(const QString& section, const QString& key);
// Why the text cannot be the key's value (its kind, its range); empty when it can.
QString CheckSettingValue(const TSettingKey& key, const QString& value);
