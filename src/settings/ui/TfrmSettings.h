#pragma once
// The global settings window. Created hidden at start-up and kept for the whole run; the
// program reads its controls. What a setting changes outside this window is announced by a
// signal, so the window knows nothing of the main window.

#include "settings/SettingsRules.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

namespace Ui {
class frmSettings;
}
class QAction;
class QCheckBox;
class QKeySequenceEdit;
class QTabWidget;
class TFontDialogHolder;
class THotKeys;

enum TStartBehaviour { sbChangeInstant, sbStartCountdown, sbDontChange, sbChangeAndClose };

// The "Animation" page as the animator takes it.
struct TAnimationChoices {
  bool BlankDesktop = true;
  bool UserDelay = false;  // else the file's own pace
  int UserFrameDelay = 100;
  enum { None, FullScreen, Percent } Magnification = None;
  int MagnifValue = 20;
};

class TfrmSettings : public QWidget {
  Q_OBJECT
public:
  explicit TfrmSettings(QWidget* parent = nullptr);
  ~TfrmSettings() override;

  // The hot keys and the commands whose keyboard shortcut follows them (none for panic and
  // restore). Set before Initialize.
  void SetHotKeys(THotKeys* hotKeys, QAction* nextWall, QAction* hideIcons, QAction* taskBar);
  // Loads the stored state and applies every setting.
  void Initialize();
  // Gives the hot keys back and saves the state (not while starting up).
  void Finish();

  QString InternalPath() const;
  void SetInternalPath();
  QString LockOnFolderPlaylist() const;
  // In the cache folder while the internal folder is the default one.
  QString ThumbFolder() const;
  QString DownloadsFolder() const { return InternalPath() + QStringLiteral("Downloaded wallpapers/"); }
  QStringList Categories() const { return FCategories; }
  QString CategoriesFolder() const;

  // The values other windows read.
  TStartBehaviour StartBehaviour() const;
  bool StartMinimized() const;
  bool MinimizeToTray() const;
  bool CloseToTray() const;
  bool AnimatedTrayIcon() const;
  bool MakeSound() const;
  QString SoundFile() const;
  QString ExternalEditor() const;
  bool UseThumbnailCache() const;
  bool MoveToCategory() const;
  bool KeepInPlaylistAfterMove() const;
  TAnimationChoices AnimationChoices() const;
  // The five keys as stored (0 when a key is switched off).
  THotKeySet HotKeys() const;

  void ShowStartUpTab();
  void ShowAviInfoTab();
  void ShowAnimationTab();
  void ShowScreenSaverTab();
  void ShowGeneralTab();
  void ShowPlstSettingsTab();
  // Where the playlist settings show their content.
  QWidget* PlaylistPage() const;
  QWidget* PowerPage() const;
  // The pages only the full layout shows.
  void ShowAdvancedPages(bool on);

signals:
  void InternalPathChanged(const QString& folder);
  void CategoriesChanged(const QStringList& categories);
  void TrayChoiceChanged();
  // The status bar shows hints when this is on.
  void StatusBarHintsChanged(bool on);
  void AnimationSettingsApplied();
  void AnimationSettingsChanged();
  void RestoreWallpaperRequested(const QString& file);
  void DisplaySettingsRequested();
  // The panic image's label was clicked: show that file in the file manager.
  void PanicImageRequested();
  // The user chose "change wallpaper once, then shutdown itself".
  void ChangeOnceChosen();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowTab(QWidget* page);
  void MarkActivePage();
  void ApplyHints();
  void ApplyOpacity();
  void ApplyFont();
  void ApplyTrayChoice();
  void ApplyPriority();
  void ApplyScreenSaver();
  void ApplyHotKey(const THotKeyPair& pair);
  void ApplyHotKeys();
  void LoadCategories();
  void ApplyCategories();
  void ResetCache();
  void RestoreWallpaper();
  void ChooseFont();
  QCheckBox* HotKeyCheck(const THotKeyPair& pair) const;
  QKeySequenceEdit* HotKeyBox(const THotKeyPair& pair) const;

  std::unique_ptr<Ui::frmSettings> FUi;
  TFontDialogHolder* FFontDialog;
  THotKeys* FHotKeys = nullptr;
  std::array<QAction*, 3> FHotKeyActions{};
  QStringList FCategories;
  bool FHotKeysLogged = false;
  bool FFinished = false;
};
