#pragma once
// The main window. It creates the program's windows and cores in a fixed order, wires them
// together and shows their state; the work happens in the cores.

#include "app/core/acChangeCycle.h"
#include "app/core/acCommandLine.h"
#include "app/core/acMenus.h"
#include "app/core/acPlaylistHolder.h"
#include "settings/SettingsView.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

namespace Ui {
class frmKorvex;
}
class TfrmLog;
class TfrmPlaylist;
struct TPlaylistWindowHost;
struct TInfoWindowHost;
class TfrmSettings;
class TfrmSettingsPlst;
class TfrmSkins;
class TTranslator;
class TFrmRemote;
class TMonitorCommands;
class THotKeys;
class TfrmTimer;
class TfrmPower;
class TfrmPlstModifiers;
class TfrmPhotoPile;
class TfrmReminder;
class TFrmUpdater;
class TThumbnailService;
class TfrmComposer;
class TAnimationCommands;
class TfrmClockDsk;
class TfrmMatrix;
class TfrmMultimonCfg;
class QPushButton;
class TInstanceServer;
class TTrayIcons;
class QMenu;
class QLabel;

class TfrmKorvex : public QMainWindow {
  Q_OBJECT
public:
  // The server is the one this process listens on; the start-up file comes from the command line.
  TfrmKorvex(TInstanceServer* server, const QString& startFile, QWidget* parent = nullptr);
  ~TfrmKorvex() override;

  void SetCaption(const QString& caption);
  void RestoreApp();
  // The session ends (a signal, log-out): close even when "close to tray" is on.
  void EndSession();
  // Runs once, whoever calls it first.
  void CleanUp();
  // Makes every window, hidden and without starting anything, and writes their texts as a
  // new translation file (after applying `language` when given). For translators and tests.
  bool WriteTranslation(const QString& out, const QString& language, QString* error);
  // The hooks of the cores this window owns that nobody assigned: each is a silent fault.
  QStringList UnwiredHooks();
  // Start-up is over (the first change, if any, is under way).
  bool StartupDone() const { return FStartupDone; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void LateInitialize();
  void FreeWindows();
  void StartupSequence();
  // `splash` comes once the log and the data folder are there.
  void CreateWindows(const std::function<void()>& splash = {});
  void NormalRun();
  void FirstRun();
  void KeepOriginalWallpaper();
  void LoadCommandLineFile(const QString& file);
  void StartChangeCycle();
  void LoadINIFile();
  void SaveINIFile();
  void SaveSettingsNow();
  void Announce(const QString& text);
  void OpenInformation(const QString& page);
  TInfoWindowHost InformationHost();
  void EditWallpaperProperties(PWallpaper wallpaper);
  void SavePlaylist();
  void PutIconsInTray();
  // Minimised or closed to the notification area: the icon says where the program went.
  void HideInTray();
  void PutIconsInTaskBar();
  void RestoreKorvex();
  void ToggleRemote();
  void ScreensChanged();
  void ApplyToMonitor(int index);
  void DisplayChanged();
  void WallpaperOptionsChanged();
  // The play mode the Mode menu shows checked.
  TWallType CheckedPlayMode() const;
  // What choosing a mode does, for the menu and for start-up alike.
  void ApplyPlayMode(bool chosenByUser);
  // At start: the desktop gets back our last picture when something else shows now.
  void RestoreLastWallpaper();
  void ShowSeasonsGreetings();
  // The settings of the chosen play mode in the "Wallpaper mode" page.
  void ShowModePanel(int wallType);
  // The animator, the clock and the falling letters end; with the countdown too.
  void StopAnimations();
  void StopAllTimers();
  // The animations, the clock and the falling letters, and their panels.
  void CreateAnimationSide();
  void ShowTimerState();
  void ShowNotice(const QString& text);
  void ShowPreview(PWallpaper wallpaper);
  void AskMilestone(int total);
  void Report(const QString& failure);
  QString HandleMessage(const QString& message);
  QString HandOver(const QString& file);
  void HotKeyPressed(QKeyCombination key);
  void ToggleMenus();
  // The menus as for `current` (none after "Panic" and for the photo pile).
  void ToggleMenusFor(PWallpaper current);
  // The countdown, the global properties and the notice as the play mode wants them.
  void ApplyModeControls(TWallType type);
  // The preview, the monitors and the countdown bar shown as their actions say.
  void ApplyPanelsShown();
  void SwitchGUI(TGUIType type);
  void ConnectDesktopCommands();
  void StayOnTop(bool on);
  void RestoreOriginalWallpaper(const QString& file);
  TPlaylistWindowHost PlaylistWindowHost();
  // "Add online images"; a gallery page fills it in and waits for the user.
  void OpenAddUrls(const QString& gallery = QString());
  void OpenOnlineLists();

  std::unique_ptr<Ui::frmKorvex> FUi;
  TInstanceServer* FServer;
  QString FStartFile;
  bool FFirstRun;  // no settings file when the program started
  TfrmLog* FLog = nullptr;
  TfrmTimer* FTimer = nullptr;
  TfrmPower* FPower = nullptr;
  TfrmPlstModifiers* FPlstModifiers = nullptr;
  TfrmPhotoPile* FPhotoPile = nullptr;
  TfrmReminder* FReminder = nullptr;
  TFrmUpdater* FUpdater = nullptr;
  TThumbnailService* FPreviewThumbs = nullptr;
  TfrmComposer* FComposer = nullptr;
  TAnimationCommands* FAnimation = nullptr;
  TfrmClockDsk* FClockDsk = nullptr;
  TfrmMatrix* FMatrix = nullptr;
  TfrmMultimonCfg* FMultimonCfg = nullptr;
  QPushButton* FGreetings = nullptr;
  TfrmSettings* FSettingsWnd = nullptr;
  TfrmSettingsPlst* FSettingsPlst = nullptr;
  TfrmPlaylist* FPlaylistWnd = nullptr;
  TfrmSkins* FSkins = nullptr;
  TTranslator* FTranslator = nullptr;
  TFrmRemote* FRemote = nullptr;
  TMonitorCommands* FMonitorCommands = nullptr;
  std::unique_ptr<THotKeys> FHotKeys;
  TAppSettingsView FSettings;
  TPlaylistHolder FPlaylist;
  TMonitorsPnlEx FPanel;
  std::unique_ptr<TChangeCycle> FCycle;
  QMenu* FTrayMenu = nullptr;
  TTrayIcons* FTray = nullptr;
  QTimer FScreensSettled;
  QTimer FMenusDue;  // one menu refresh for a burst of changes
  QLabel* FStatusItem = nullptr;
  QLabel* FStatusCount = nullptr;
  bool FDisplayChangePending = false;
  bool FCleaned = false;
  bool FStartupDone = false;
  bool FMinimizingItself = false;  // our own minimise (no tray to hide in), not the user's
  bool FSocialShown = false;
  bool FEsterEggShown = false;
};
