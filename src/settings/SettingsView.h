#pragma once
// Settings of windows the running program does not have yet: the stored value, else the key
// table's default.

#include <QString>
#include <memory>

class TIniFile;

class TAppSettingsView {
public:
  // Reads the settings file of this user (none yet: every default).
  TAppSettingsView();
  explicit TAppSettingsView(const QString& iniPath);
  ~TAppSettingsView();

  bool Bool(const char* section, const char* key) const;
  int Int(const char* section, const char* key) const;
  QString Text(const char* section, const char* key) const;

  // The settings file itself; written at the first save.
  TIniFile* Ini() const { return FIni.get(); }

private:
  QString Raw(const char* section, const char* key) const;
  std::unique_ptr<TIniFile> FIni;
};
