#pragma once
// The settings the running program reads before its settings windows exist: the stored
// value, else the key table's default.

#include <QString>
#include <memory>

class TIniFile;

enum TStartAction { saChangeInstant, saStartCountdown, saDontChange, saChangeAndClose };

class TAppSettingsView {
public:
  // Reads the settings file of this user (none yet: every default).
  TAppSettingsView();
  explicit TAppSettingsView(const QString& iniPath);
  ~TAppSettingsView();

  bool Bool(const char* section, const char* key) const;
  int Int(const char* section, const char* key) const;
  QString Text(const char* section, const char* key) const;

  TStartAction StartAction() const;
  bool StartMinimized() const { return Bool("frmSettings", "chkStartMinim"); }
  bool CloseToTray() const { return Bool("frmSettings", "chkCloseToTray"); }
  bool AnimatedTrayIcon() const { return !Bool("frmSettings", "chkTextTrayIcon"); }
  bool MakeSound() const { return Bool("frmSettings", "chkMakeSound"); }
  bool AutoSavePlaylist() const { return Bool("frmSettingsPlst", "chkAutoSavePlst"); }

  // The settings file itself (none before the first save).
  TIniFile* Ini() const { return FIni.get(); }

private:
  QString Raw(const char* section, const char* key) const;
  std::unique_ptr<TIniFile> FIni;
};
