#include "app/TfrmKorvex.h"

#include "animation/ui/TAnimationCommands.h"
#include "modes/ui/TfrmClockDsk.h"
#include "modes/ui/TfrmMatrix.h"

#include "app/TDesktopCommands.h"
#include "app/TFrmRemote.h"
#include "app/TTrayIcons.h"
#include "app/TSplash.h"
#include "app/TfrmIntro.h"
#include "app/core/acDrops.h"
#include "app/core/acMenus.h"
#include "app/core/acOnlineImages.h"
#include "common/ccAppData.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"
#include "common/ccFolders.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/TfrmLog.h"
#include "common/ui/cuWindowHelpers.h"
#include "i18n/Translation.h"
#include "i18n/ui/TTranslator.h"
#include "i18n/ui/TfrmLanguage.h"
#include "i18n/ui/TfrmTranslator.h"
#include "info/inMemory.h"
#include "info/ui/TfrmAboutKx.h"
#include "library/KxThumbnails.h"
#include "library/ui/TPlayListGrid.h"
#include "library/ui/TfrmPlaylist.h"
#include "modes/ui/TfrmPhotoPile.h"
#include "modes/ui/TfrmPlstModifiers.h"
#include "online/News.h"
#include "online/ui/TFrmUpdater.h"
#include "online/ui/TfrmAddUrls.h"
#include "online/ui/TfrmComposer.h"
#include "online/ui/TfrmWallpaperList.h"
#include "platform/DesktopNotification.h"
#include "platform/DesktopShell.h"
#include "platform/DesktopWallpaper.h"
#include "platform/FileManager.h"
#include "platform/HotKeys.h"
#include "platform/InstanceChannel.h"
#include "platform/Shortcuts.h"
#include "platform/Sound.h"
#include "platform/SystemStore.h"
#include "platform/Tones.h"
#include "render/ui/TPreviewImage.h"
#include "render/ui/TMonitorsView.h"
#include "app/TMonitorCommands.h"
#include "render/ui/TfrmWallProp.h"
#include "render/ui/TfrmMultimonCfg.h"
#include "schedule/ui/TfrmPower.h"
#include "schedule/ui/TfrmReminder.h"
#include "schedule/ui/TfrmTimer.h"
#include "settings/HotKeyCode.h"
#include "settings/Skins.h"
#include "settings/ZenloIniFile.h"
#include "settings/ui/TfrmSettings.h"
#include "settings/ui/TfrmSettingsPlst.h"
#include "settings/ui/TfrmSkins.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmKorvex.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QLayout>
#include <QPointer>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QMenu>
#include <QScreen>
#include <QUrl>

namespace {
const QString kMainForm = QStringLiteral("Main Form");
// On the notice line: the play mode whose notice it shows, when it is one mode's only.
constexpr const char* kNoticeMode = "noticeMode";

// Runs `clicked` when the widget is clicked.
class TClickFilter : public QObject {
public:
  TClickFilter(QWidget* widget, std::function<void()> clicked) : QObject(widget), FClicked(std::move(clicked)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) FClicked();
    return false;
  }

private:
  std::function<void()> FClicked;
};

// Installed beside the program.
QString UninstallerPath() {
#ifdef _WIN32
  return SystemFolder() + QStringLiteral("Uninstall.exe");
#else
  return ProgramFolder() + QStringLiteral("korvex-uninstall");
#endif
}

}  // namespace

TfrmKorvex::TfrmKorvex(TInstanceServer* server, const QString& startFile, QWidget* parent)
    : QMainWindow(parent), FUi(std::make_unique<Ui::frmKorvex>()), FServer(server), FStartFile(startFile),
      FFirstRun(IsFirstRun()) {
  FUi->setupUi(this);
  FUi->lblAnnouncements->hide();
  FUi->btnNext->setDefaultAction(FUi->actNexWallp);
  FUi->btnPrevious->setDefaultAction(FUi->actPrevWallp);
  FUi->btnApplyCur->setDefaultAction(FUi->actApplyCurWal);
  FUi->btnPanic->setDefaultAction(FUi->actPanic);
  auto* modes = new QActionGroup(this);
  for (QAction* a : {FUi->actSlideShow, FUi->actDayNight, FUi->actTimedWall, FUi->actPhotoPile, FUi->actClockOnD,
                     FUi->actMatrixAnim}) {
    modes->addAction(a);
    connect(a, &QAction::triggered, this, &TfrmKorvex::WallpaperOptionsChanged);
  }
  setAcceptDrops(true);
  auto* layouts = new QActionGroup(this);
  layouts->addAction(FUi->mnuGUISimple);
  layouts->addAction(FUi->mnuGUIFull);
  for (QAction* a : {FUi->mnuGUISimple, FUi->mnuGUIFull})
    connect(a, &QAction::triggered, this, [this] { SwitchGUI(FUi->mnuGUISimple->isChecked() ? gtSimple : gtAdvanced); });
  FStatusItem = new QLabel(this);
  FStatusCount = new QLabel(this);
  statusBar()->addWidget(FStatusItem, 1);
  statusBar()->addPermanentWidget(FStatusCount);
  FMenusDue.setSingleShot(true);
  connect(&FMenusDue, &QTimer::timeout, this, &TfrmKorvex::ToggleMenus);
  FScreensSettled.setSingleShot(true);
  FScreensSettled.setInterval(400);
  connect(&FScreensSettled, &QTimer::timeout, this, &TfrmKorvex::ScreensChanged);
  if (FServer) FServer->OnMessage = [this](const QString& message) { return HandleMessage(message); };
  QTimer::singleShot(0, this, &TfrmKorvex::LateInitialize);
}

TfrmKorvex::~TfrmKorvex() {
  CleanUp();
  FreeWindows();
}

// Qt frees the children after our members, and the windows use the members as they go (the
// settings file, the playlist, the hot keys): every child goes here first, the windows in
// their order. Not in CleanUp: a question box a window shows may still be open then.
void TfrmKorvex::FreeWindows() {
  if (FServer) FServer->OnMessage = nullptr;
  const auto free = [](auto*& window) { delete std::exchange(window, nullptr); };
  if (FAnimation) FAnimation->Animator().Close();
  free(FComposer);
  free(FTranslator);
  free(FUpdater);
  free(FMatrix);
  free(FPower);
  free(FClockDsk);
  free(FMultimonCfg);
  free(FPlstModifiers);
  free(FPhotoPile);
  free(FReminder);
  free(FTimer);
  free(FPlaylistWnd);
  free(FSettingsPlst);
  free(FSettingsWnd);
  free(FAnimation);
  free(FPreviewThumbs);
  // The rest (made on demand, the tray, the panels); the log last, as anything may still log.
  QList<QPointer<QObject>> rest;
  for (QObject* child : children())
    if (child != FLog && !qobject_cast<QLayout*>(child)) rest << child;
  for (const QPointer<QObject>& child : rest) delete child.data();
  FSkins = nullptr;
  FRemote = nullptr;
  FMonitorCommands = nullptr;
  FTray = nullptr;
  FTrayMenu = nullptr;
  free(FLog);
}

void TfrmKorvex::SetCaption(const QString& caption) {
  QString title = FFirstRun ? QStringLiteral("Welcome to Korvex ") : QStringLiteral("Korvex Wallpaper ");
  title += QStringLiteral(" v") + ProgramVersion().section(QLatin1Char('.'), 0, 2);
  if (!caption.isEmpty()) title += QStringLiteral(" - ") + caption;
  setWindowTitle(title);
}

// Runs the start-up and lets a failure end the program: the exception is thrown on after the box.
// FirstRun and NormalRun clear the start-up flag, so a failure after that is thrown on without the
// box.
void TfrmKorvex::LateInitialize() {
  if (FCleaned) return;  // the session ended before start-up could begin
  try {
    StartupSequence();
  } catch (const std::exception& e) {
    if (StartupInProgress())
      ShowErrorBox(QStringLiteral("The application crashed during start up. CRLF Please restart the application; if it "
                                  "happens again, send us the log and screenshots. CRLF CRLF PLEASE RESTART THE "
                                  "APPLICATION!"));
    throw;
  }
}

void TfrmKorvex::CreateWindows(const std::function<void()>& splash) {
  // The log exists before anything is logged.
  SetCaption(QStringLiteral("Initializing..."));
  FLog = new TfrmLog(this);
  FLog->setObjectName(QStringLiteral("frmLog"));
  ForceDirectories(DataFolder());
  if (splash) splash();

  // The windows, in their order.
  FTimer = new TfrmTimer(nullptr, this);
  FTimer->setWindowFlag(Qt::Window);
  FTimer->hide();
  // The settings windows: hidden, kept for the whole run; the program reads their controls.
  FSettingsWnd = new TfrmSettings(this);
  FSettingsWnd->hide();
  FSettingsPlst = new TfrmSettingsPlst(this);
  FSettingsPlst->hide();
  FHotKeys = CreateHotKeys();
  connect(FHotKeys.get(), &THotKeys::Activated, this, &TfrmKorvex::HotKeyPressed);
  FSettingsWnd->SetHotKeys(FHotKeys.get(), FUi->actNexWallp, FUi->actHideDeskIcons, FUi->actHideTaskbar);
  connect(FSettingsWnd, &TfrmSettings::InternalPathChanged, this, [this](const QString& folder) {
    FPanel.TranscodedPath = folder;
  });
  connect(FSettingsWnd, &TfrmSettings::TrayChoiceChanged, this, [this] {
    if (FTray) FTray->UseAnimated(FSettingsWnd->AnimatedTrayIcon());
  });
  connect(FSettingsWnd, &TfrmSettings::RestoreWallpaperRequested, this, &TfrmKorvex::RestoreOriginalWallpaper);
  connect(FUi->actSkins, &QAction::triggered, this, [this] {
    if (!FSkins) FSkins = new TfrmSkins(this);  // made when first asked for, then kept
    FSkins->show();
    FSkins->raise();
  });
  connect(FUi->actShowSettings, &QAction::triggered, this, [this] {
    FSettingsWnd->show();
    FSettingsWnd->raise();
    FSettingsWnd->activateWindow();
  });

  FCycle = std::make_unique<TChangeCycle>(FPlaylist.Playlist, FPanel, FTimer->Core());
  FCycle->ShowNotice = [this](const QString& t) { ShowNotice(t); };
  FCycle->ShowStatus = [this](const QString& t) { statusBar()->showMessage(t); };
  // The preview's missing thumbnails are made on workers, as the grid's are.
  FPreviewThumbs = new TThumbnailService(FPlaylist.List, this);
  TThumbnailService* previewThumbs = FPreviewThumbs;
  previewThumbs->SetCacheLimit(4 << 20);
  FUi->imgPreview->MakeThumbnailLater = [previewThumbs](PWallpaper w) {
    previewThumbs->Want({w});
    return true;
  };
  connect(previewThumbs, &TThumbnailService::Ready, this, [this](PWallpaper w) {
    if (FUi->imgPreview->Wallpaper == w) ShowPreview(w);
  });
  // A click on the preview opens the current wallpaper's properties, when the command may.
  connect(FUi->imgPreview, &TPreviewImage::Clicked, this, [this] {
    const auto* properties = FPlaylistWnd ? FPlaylistWnd->findChild<QAction*>(PropertiesCommandName()) : nullptr;
    if (properties && properties->isEnabled() && !FPlaylist.List.IsEmpty() && FPlaylist.Playlist.CurrentWallpaper())
      EditWallpaperProperties(FPlaylist.Playlist.CurrentWallpaper());
  });
  FCycle->NoCurrentWallpaper = [this] {
    FMenusDue.stop();  // a refresh still due would bring the current one back
    ToggleMenusFor(nullptr);
  };
  FCycle->ShowPreview = [this](PWallpaper w) {
    ShowPreview(w);
    if (w) FMenusDue.start();
    if (FPlaylistWnd) FPlaylistWnd->PreDownloadNext();  // the next change need not wait for the network
  };
  FPlaylistWnd = new TfrmPlaylist(FPlaylist.Playlist, PlaylistWindowHost(), FUi->tabPlaylist);
  FUi->layPlaylistPage->addWidget(FPlaylistWnd);
  FUi->menuBar->insertMenu(FUi->mnuWallpaper->menuAction(), FPlaylistWnd->Menus().first());
  FPlaylistWnd->Menus().first()->addSeparator();
  FPlaylistWnd->Menus().first()->addAction(FUi->mnuExitKorvex);
  connect(FPlaylistWnd, &TfrmPlaylist::PlaylistChanged, &FMenusDue, qOverload<>(&QTimer::start));
  // The preview shows the grid's cursor (a change shows its own pick right after).
  connect(FPlaylistWnd, &TfrmPlaylist::PlaylistChanged, this, [this] {
    PWallpaper current = FPlaylist.List.IsEmpty() ? nullptr : FPlaylist.Playlist.CurrentWallpaper();
    if (!StartupInProgress() && current != FUi->imgPreview->Wallpaper) ShowPreview(current);
  });
  connect(FPlaylistWnd, &TfrmPlaylist::StatusText, this, [this](const QString& t) { statusBar()->showMessage(t); });
  connect(FPlaylistWnd, &TfrmPlaylist::NoticeText, this, &TfrmKorvex::ShowNotice);
  connect(FPlaylistWnd, &TfrmPlaylist::CaptionSuffix, this, &TfrmKorvex::SetCaption);
  FCycle->MakeSound = [this] {
    if (!FSettingsWnd->MakeSound()) return;
    // The chosen sound, else the plain beep.
    QString why;
    if (PlaySoundFile(FSettingsWnd->SoundFile(), &why)) return;
    AppLogVerb(why);
    QApplication::beep();
  };
  FCycle->Minimize = [this] { PutIconsInTray(); };
  FCycle->Milestone = [this](int total) { AskMilestone(total); };
  TTimerCore& timer = FTimer->Core();
  // The playlist's own check, which tells the user (not while locked or starting).
  // (The start-up flag is cleared before the playlist loads; the whole start asks nothing.)
  timer.PlaylistIsEmpty = [this] {
    return FStartupDone && FPlaylistWnd ? FPlaylistWnd->EmptyPlaylistCheck(false) : FPlaylist.List.IsEmpty();
  };
  timer.ApplyNextWallpaper = [this] { Report(FCycle->ApplyNextWallpaper()); };
  // Starting the countdown in the clock mode is choosing the slideshow.
  timer.SwitchToSlideShow = [this] {
    FUi->actSlideShow->setChecked(true);
    ApplyPlayMode(false);
  };
  timer.ShowNotice = [this](const QString& t) { ShowNotice(t); };
  // The next online picture comes down while the countdown runs, not when it is due.
  timer.PreDownloadNext = [this] {
    if (FPlaylistWnd) FPlaylistWnd->PreDownloadNext();
  };
  timer.ChangedOnceDone = [this] {
    // The wallpaper stays; the program has done its one job.
    QTimer::singleShot(0, this, &TfrmKorvex::EndSession);
  };
  connect(FTimer, &TfrmTimer::DisplayChanged, this, &TfrmKorvex::ShowTimerState);
  // "Countdown settings": the start-up page of the settings, where the countdown's start is chosen.
  connect(FTimer, &TfrmTimer::SettingsRequested, this, [this] {
    FSettingsWnd->ShowStartUpTab();
    FSettingsWnd->show();
    FSettingsWnd->raise();
  });
  // Power and reminder: hidden windows whose controls live elsewhere or open on command.
  FPower = new TfrmPower(this);
  FPower->hide();
  connect(&FPower->Watch(), &TPowerWatch::Announce, this, &TfrmKorvex::Announce);
  FPower->Watch().PlayBatteryWarning = [] { PlayTune(PowerWarningTune()); };
  timer.MayChangeNow = [this] { return FPower->OkToChangeWallpaper(); };
  FReminder = new TfrmReminder(this);
  FReminder->setObjectName(QStringLiteral("frmReminder"));
  FReminder->hide();
  // The modes' panels: hidden windows whose controls show in the "Wallpaper mode" page.
  FPlstModifiers = new TfrmPlstModifiers(this);
  FPlstModifiers->hide();
  FPlstModifiers->DayNightChanged = [this] { FCycle->DayNight = FPlstModifiers->DayNight(); };
  FPlstModifiers->TimedRuleChanged = [this] {
    // Only the interval follows "Ignore minute"; nothing else of the mode starts again.
    if (FTimer->Core().WallType == wtTimeInFName) FTimer->ChoosePlayMode(wtTimeInFName, FPlaylist.List.IgnoreMinute);
  };
  FMultimonCfg = new TfrmMultimonCfg(FPanel, this);
  FMultimonCfg->setObjectName(QStringLiteral("frmMultimonCfg"));
  FMultimonCfg->hide();
  FPhotoPile = new TfrmPhotoPile(this);
  FPhotoPile->hide();
  FPhotoPile->ShowNotice = [this](const QString& t) {
    ShowNotice(t);
    FUi->lblAnnouncements->setProperty(kNoticeMode, int(wtPhotoPile));  // it goes with the mode
  };
  connect(FPhotoPile, &TfrmPhotoPile::PileDone, this, [this](const QString& failure) { Report(failure); });
  FCycle->BuildPile = [this](std::function<void(const QString&)> done) { return FPhotoPile->Runner().Start(FPanel, std::move(done)); };
  FCycle->Failed = [this](const QString& failure) { Report(failure); };
  FCycle->EmptyPlaylistCheck = [this] { return FPlaylistWnd->EmptyPlaylistCheck(true); };
  CreateAnimationSide();
  connect(FReminder, &TfrmReminder::Advanced, this, [this](int left) {
    SetCaption(QStringLiteral("Reminder"));
    if (left == 10) RestoreApp();
  });
  connect(FReminder, &TfrmReminder::TimeIsUp, this, [this] {
    SetCaption(QStringLiteral("Reminder"));
    RestoreApp();
  });
  connect(FReminder, &TfrmReminder::Notice, this, &TfrmKorvex::Announce);
  connect(FUi->actReminder, &QAction::triggered, this, [this] {
    FReminder->show();
    FReminder->raise();
    FReminder->activateWindow();
  });

  // News and e-mail: hidden, kept for the whole run.
  FUpdater = new TFrmUpdater(FSettings.Ini(), DataFolder() + QStringLiteral("OnlineNews"), this);
  FUpdater->hide();
  connect(FUi->actTabUpdates, &QAction::triggered, FUpdater, &TFrmUpdater::ShowNews);
  FComposer = new TfrmComposer(DataFolder() + QStringLiteral("Email body.txt"), this);
  FComposer->hide();

  // The tray and its menu.
  FTrayMenu = new QMenu(this);
  FTrayMenu->addActions({FUi->actNexWallp, FUi->actPrevWallp, FTimer->StartAction(), FTimer->StopAction(),
                         FUi->actHideDeskIcons, FUi->mnuTrayDelete});
  FTrayMenu->addSeparator();
  FTrayMenu->addActions({FUi->mnuRestoreKorvex, FUi->mnuExitKorvex});
  connect(FUi->mnuTrayDelete, &QAction::triggered, this, [this] {
    // The playlist's own delete, with its folder-lock rule.
    if (auto* remove = FPlaylistWnd->findChild<QAction*>(QStringLiteral("actDeleteFromPlaylist"))) remove->trigger();
  });
  FTray = new TTrayIcons(FTrayMenu, this);
  connect(FTray, &TTrayIcons::Clicked, this, &TfrmKorvex::RestoreKorvex);

  connect(FUi->actNexWallp, &QAction::triggered, this, [this] {
    Report(FCycle->BrowseNextWallpaper());
    if (FUpdater) FUpdater->CheckIfDue();
  });
  connect(FUi->actPrevWallp, &QAction::triggered, this, [this] { Report(FCycle->PreviousWallpaper()); });
  connect(FUi->actApplyCurWal, &QAction::triggered, this, [this] { Report(FCycle->ApplyCurrentWallpaper()); });
  connect(FUi->actPanic, &QAction::triggered, this, [this] { Report(FCycle->Panic()); });
  connect(FUi->actLog, &QAction::triggered, this, [this] {
    FLog->show();
    FLog->raise();
  });
  connect(FUi->mnuRestoreKorvex, &QAction::triggered, this, &TfrmKorvex::RestoreKorvex);
  connect(FUi->actRemote, &QAction::triggered, this, &TfrmKorvex::ToggleRemote);
  connect(FUi->mnuExitKorvex, &QAction::triggered, this, &TfrmKorvex::EndSession);
  connect(FUi->actStayOnTop, &QAction::toggled, this, &TfrmKorvex::StayOnTop);
  ConnectDesktopCommands();
  connect(FUi->aciCountDown, &TActivityIndicatorC::Clicked, this, [this](bool running) {
    (running ? FTimer->StopAction() : FTimer->StartAction())->trigger();
    SaveSettingsNow();  // a click on the countdown is also the user's way to save now
  });
  for (const auto& [action, page] : {std::pair{FUi->actTabAbout, "tabAbout"}, std::pair{FUi->actSystem, "tabSysInfo"},
                                     std::pair{FUi->actMemDetails, "tabMemInfo"}})
    connect(action, &QAction::triggered, this, [this, page = QString::fromLatin1(page)] { OpenInformation(page); });
  connect(FUi->actResourceHog, &QAction::triggered, this, [this] {
    ShowInfoBox(QStringLiteral("Be assured, Korvex is not a resource hog.") + QStringLiteral("\r\n\r\n") +
                ResourceHogText(ReadMemoryFigures()));
    if (FUi->mnuGUIFull->isChecked()) OpenInformation(QStringLiteral("tabMemInfo"));
  });
  connect(FUi->actScreenSaver, &QAction::triggered, this, [this] { FSettingsWnd->ShowScreenSaverTab(); });
  connect(FUi->actAnimSettings, &QAction::triggered, this, [this] { FSettingsWnd->ShowAnimationTab(); });
  // No support window of ours exists yet.
  connect(FUi->actTabSupport, &QAction::triggered, this,
          [] { ShowInfoBox(QStringLiteral("Support is not available in this version of Korvex.")); });
  for (QAction* a : {FUi->actDispPreview, FUi->actDispMonitors, FUi->actDispTime})
    connect(a, &QAction::triggered, this, &TfrmKorvex::ApplyPanelsShown);
  if (auto* global = FPlaylistWnd->findChild<QAction*>(QStringLiteral("actGlobalProp"))) FUi->btnGlobalProp->setDefaultAction(global);
  // The notice of the clock mode leads to the mode's page.
  new TClickFilter(FUi->lblAnnouncements, [this] {
    if (FTimer->Core().WallType != wtClockOnD) return;
    FUi->MainPage->setCurrentWidget(FUi->tabWallMode);
    FUi->lblWallMode->setText(ClockModeHint());
  });
}

void TfrmKorvex::StartupSequence() {
  CreateWindows([this] { ShowSplash(SystemFolder(), FFirstRun, this); });

  // Stored state.
  LoadFormState(FLog);
  FLog->Initialize();
  LoadINIFile();
  // The stored mode is known before anything asks for it (the playlist's load starts the
  // countdown only in the slideshow); its own steps run once the playlist is there.
  FTimer->Core().WallType = CheckedPlayMode();
  FTimer->Initialize(FUi->tabCountDown);
  FSettingsWnd->Initialize();
  FSettingsPlst->SetWallpaperList(&FPlaylist.List);
  FSettingsPlst->Initialize(FSettingsWnd->InternalPath(), FSettingsWnd->PlaylistPage());
  FPower->Initialize(FSettingsWnd->PowerPage());
  FPlstModifiers->Initialize(&FPlaylist.List, FUi->tabWallMode);
  FPhotoPile->Initialize(&FPanel, FUi->tabWallMode);
  FClockDsk->Initialize(FUi->tabWallMode);
  FClockDsk->Folder = FSettingsWnd->InternalPath();
  FMatrix->Initialize(FUi->tabWallMode);
  FAnimation->ApplyChoices(FSettingsWnd->AnimationChoices());
  connect(FSettingsWnd, &TfrmSettings::AnimationSettingsChanged, this, [this] { FAnimation->ApplyChoices(FSettingsWnd->AnimationChoices()); });
  connect(FSettingsWnd, &TfrmSettings::AnimationSettingsApplied, this, [this] {
    // The new choices take effect when the file opens again.
    FAnimation->ApplyChoices(FSettingsWnd->AnimationChoices());
    StopAnimations();
    Report(FCycle->ApplyCurrentWallpaper());
  });
  ShowModePanel(FTimer->Core().WallType);
  FReminder->Initialize();
  FPlaylistWnd->Initialize(FSettings.Ini(), FSettingsWnd->InternalPath(), FUi->actLockOnFolder);
  connect(FSettingsPlst, &TfrmSettingsPlst::GridSettingsChanged, FPlaylistWnd,
          [this] { FPlaylistWnd->ApplyGridSettings(FSettingsPlst->GridSettings()); });
  FPlaylistWnd->SetCategories(FSettingsWnd->Categories());
  connect(FSettingsWnd, &TfrmSettings::CategoriesChanged, FPlaylistWnd, &TfrmPlaylist::SetCategories);
  // One change from a locked folder would always show its first picture.
  connect(FSettingsWnd, &TfrmSettings::ChangeOnceChosen, this, [this] {
    if (FUi->actLockOnFolder->isChecked()) FPlaylistWnd->ShuffleAction()->setChecked(true);
  });
  connect(FSettingsWnd, &TfrmSettings::PanicImageRequested, this, [this] {
    if (QString why; !ShowInFileManager(FPanel.PanicFile(), &why)) ShowWarningBox(why);
  });
  FUi->mnuWallpaper->insertMenu(FUi->mnuApplyToMonitor->menuAction(), FPlaylistWnd->CategoriesMenu());
  FPlaylistWnd->ApplyGridSettings(FSettingsPlst->GridSettings());
  FTray->UseAnimated(FSettingsWnd->AnimatedTrayIcon());

  // The monitors.
  SetCaption(QStringLiteral("Loading monitor overview..."));
  FPanel.Settings = FSettings.Ini();
  FPanel.PortraitRes = SystemFolder() + QStringLiteral("MonitPortrait.png");
  FPanel.LandscapeRes = SystemFolder() + QStringLiteral("MonitLandscape.png");
  FPanel.PanelSize = QSize();
  FPanel.TranscodedPath = FSettingsWnd->InternalPath();
  FPanel.SetPlaylist(&FPlaylist.Playlist);
  FPanel.SetSpanStyle(FMultimonCfg->ChosenStyle());
  connect(FUi->actMonitSettings, &QAction::triggered, this, [this] {
    FMultimonCfg->UpdateGUI();
    FMultimonCfg->show();
    FMultimonCfg->raise();
    FMultimonCfg->activateWindow();
  });
  FPanel.RecentStack().OnChange = [this] { FUi->actPrevWallp->setEnabled(FPanel.RecentStack().Count() > 0); };
  FUi->actPrevWallp->setEnabled(false);
  FMonitorCommands = new TMonitorCommands(
      this, FPanel, FSettings.Ini(), [this] { FUi->actApplyCurWal->trigger(); },
      [this] {
        const TWallType t = FTimer->Core().WallType;
        return t == wtSlideShow || t == wtDayNight || t == wtTimeInFName;
      });
  FUi->menuBar->insertMenu(FUi->mnuTools->menuAction(), FMonitorCommands->Menu());
  FUi->layMonitors->insertWidget(0, FMonitorCommands->View(), 1);
  connect(FMonitorCommands->View(), &TMonitorsView::MenuRequested, FMonitorCommands, &TMonitorCommands::ShowFrameMenu);

  // Every permanent window exists now; the ones made later get the texts when first shown.
  FTranslator = new TTranslator(this);
  FTranslator->LoadLastTranslation();
  connect(FUi->actLanguages, &QAction::triggered, this, [this] {
    TfrmLanguage languages(*FTranslator, this);
    languages.exec();
    if (FCleaned) return;
  });

  LoadSkinAtStart(FFirstRun ? FirstRunSkinName() : QString());

  // Shown, or only in the tray. Without a tray the window is minimised, never lost.
  if (FSettingsWnd->StartMinimized()) {
    PutIconsInTray();
  } else {
    show();
    PutIconsInTaskBar();
  }

  AppLogImpo(QStringLiteral(" "));
  AppLogImpo(QStringLiteral("   ") + AppName() + QStringLiteral(" v") + ProgramVersion());
  AppLogImpo(QStringLiteral(" "));
  SetCaption(QStringLiteral("Lock on folder config..."));

  // Where the uninstaller finds us; written only when it changed (every write waits for the disk).
  const QString uninstallKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + AppName();
  const QString ourKey = QStringLiteral("Software\\ZenloDesign\\") + AppName();
  const struct {
    QString Key, Name, Value;
  } values[] = {{uninstallKey, QStringLiteral("DisplayName"), AppName()},
                {uninstallKey, QStringLiteral("UninstallString"), UninstallerPath()},
                {ourKey, QStringLiteral("App data path"), DataFolder()},
                {ourKey, QStringLiteral("Install path"), ProgramFolder()}};
  for (const auto& v : values)
    if (ReadSystemValue(v.Key, v.Name) != v.Value) WriteSystemValue(v.Key, v.Name, v.Value);

  if (FFirstRun) FirstRun();
  else NormalRun();
  if (FCleaned) return;  // the session ended while a question was open

  // The monitors were read as the run began (before anything was put on them).
  ToggleMenus();
  // The monitors' changes from here on.
  for (QScreen* s : QGuiApplication::screens())
    connect(s, &QScreen::geometryChanged, &FScreensSettled, qOverload<>(&QTimer::start));
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
    connect(s, &QScreen::geometryChanged, &FScreensSettled, qOverload<>(&QTimer::start));
    FScreensSettled.start();
  });
  connect(qApp, &QGuiApplication::screenRemoved, &FScreensSettled, qOverload<>(&QTimer::start));

  // A picture shown now would be replaced at once by a change that is about to come.
  const bool changesAtOnce = FSettingsWnd->StartBehaviour() == sbChangeAndClose && FTimer->IntervalSecs() <= 5 &&
                             FTimer->Core().WallType != wtTimeInFName;
  if (!changesAtOnce) ShowPreview(FPlaylist.List.IsEmpty() ? nullptr : FPlaylist.Playlist.CurrentWallpaper());
  ApplyPlayMode(false);
  StartChangeCycle();

  AppLogInfo(QStringLiteral(" "));
  AppLogInfo(QStringLiteral(" * Start up: ") + QDateTime::currentDateTime().toString(Qt::TextDate));
  AppLogVerb(QStringLiteral(" * Settings file: ") + IniFilePath());
  AppLogVerb(QStringLiteral(" * Internal folder: ") + FSettingsWnd->InternalPath());
  AppLogInfo(QStringLiteral(" * Items in playlist: ") + QString::number(FPlaylist.List.Count()));
  AppLogInfo(QStringLiteral(" * Current playlist: ") + FPlaylist.List.FileName);
  AppLogInfo(QStringLiteral(" * Total wallpapers changed: ") + QString::number(FPanel.TotalChanged));
  AppLogInfo(QStringLiteral(" "));

  ShowSeasonsGreetings();
  SetCaption(QStringLiteral("Starting autoupdater..."));
  FUpdater->CheckForNews(15);
  if (!FAnimation->DrawingForm().Exists())
    AppLogError(QStringLiteral("Korvex won't be able to play animations on this computer. However, static images will work "
                               "properly."));

  // Start-up is over: commands that waited are answered now.
  ToggleMenus();
  SetStartupInProgress(false);
  SetCaption(QString());
  FStartupDone = true;
  if (FServer) FServer->SetReady(true);
  if (FDisplayChangePending) FScreensSettled.start();
}

void TfrmKorvex::FirstRun() {
  SetCaption(QStringLiteral("Welcome..."));
  FUi->MainPage->setCurrentWidget(FUi->tabPlaylist);
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    resize(qMin(820, area.width()), qMin(height(), area.height()));
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  WriteSystemValue(QStringLiteral("Software\\ZenloDesign\\") + AppName(), QStringLiteral("INI path"), IniFilePath());
  // The menu entry, the desktop copy and the playlist type. Failures only go to the log.
  QString why;
  if (!CreateProgramShortcuts(QCoreApplication::applicationFilePath(), &why)) AppLogWarn(why);
  if (!AssociatePlaylistFiles(&why)) AppLogWarn(QStringLiteral("Playlist files are not associated: ") + why);
  KeepOriginalWallpaper();
  // A choice only when there is one: English alone needs no question.
  if (LanguageNames().size() > 1) {
    TfrmLanguage languages(*FTranslator, this);
    languages.exec();
  }
  TfrmIntro intro(this);
  FTranslator->TranslateWindow(&intro);
  const QString onlineImages = SystemFolder() + QStringLiteral("Online images/Default online images.txt");
  intro.SetOnlineImagesAvailable(IsExistingFile(onlineImages));
  intro.FillPlaylist = [this](bool myPictures) { FPlaylist.List.LoadDefaultPlaylist(myPictures); };
  intro.ChooseLayout = [this](TGUIType type) { SwitchGUI(type); };
  intro.AddOnlineImages = [this, onlineImages] { FPlaylist.List.BuildPredefinedPlaylist(onlineImages); };
  intro.exec();
  if (FCleaned) return;  // the session ended while it asked
  // No welcome page of ours exists to open; the skins come next.
  FUi->actSkins->trigger();
  FTimer->SetIntervalSecs(50);
  SetStartupInProgress(false);
  DisplayChanged();  // the monitors before anything is put on them
  // A file given on the very first start is still what the user asked for.
  if (!FStartFile.isEmpty()) LoadCommandLineFile(FStartFile);
  SetCaption(QStringLiteral("Done initializing..."));
}

// The wallpaper from before us, so the uninstaller can put it back. Ours is not kept.
void TfrmKorvex::KeepOriginalWallpaper() { ::KeepOriginalWallpaper(DataFolder()); }

void TfrmKorvex::NormalRun() {
  SetStartupInProgress(false);
  DisplayChanged();  // the monitors before anything is put on them
  SetCaption(QStringLiteral("(Startup) Loading playlist..."));
  if (!FStartFile.isEmpty()) {
    LoadCommandLineFile(FStartFile);
    return;
  }
  if (FUi->actLockOnFolder->isChecked()) {
    FPlaylistWnd->ActionLock(true);
    return;
  }
  if (FPlaylistWnd->LoadLastPlaylist() || FCleaned) return;
  const bool import = MesajYesNo(QStringLiteral("Do you want us to import your images from 'My Pictures' folder?"));
  if (FCleaned) return;
  FPlaylist.List.LoadDefaultPlaylist(import);
}

// Both windows are made when asked for and go when closed; while open they keep the main
// window waiting, as a dialog would, without blocking the loop.
void TfrmKorvex::OpenAddUrls(const QString& gallery) {
  auto* window = new TfrmAddUrls(OnlineImagesHostFor(FPlaylist, [this] { FMenusDue.start(); }), this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  if (!gallery.isEmpty()) window->ShowForGallery(gallery);
  window->show();
}

void TfrmKorvex::OpenOnlineLists() {
  auto* window = new TfrmWallpaperList(SystemFolder() + QStringLiteral("Online images/"), [this](const QStringList& urls) {
    QStringList names = urls;
    FPlaylist.List.AppendFiles(names, false);
    FMenusDue.start();
  }, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

TPlaylistWindowHost TfrmKorvex::PlaylistWindowHost() {
  TPlaylistWindowHost h;
  h.AddOnlineImages = [this] { OpenAddUrls(); };
  h.AddPreselected = [this] { OpenOnlineLists(); };
  h.SendToFriend = [this](const QString& file) { FComposer->PrepareForWallpaper(file); };
  h.LoadFile = [this](const QString& file) { return FPlaylist.Load(file); };
  h.SaveFile = [this] { return FPlaylist.Save(); };
  h.AutoSave = [this] { return FSettingsPlst && FSettingsPlst->AutoSavePlaylist(); };
  h.ClearHistory = [this] { FPanel.RecentStack().Clear(); };
  h.ListReplaced = [this] {
    FPlaylist.Detach();
    // The pile's background under the cursor is the new playlist's, once the load is done.
    QTimer::singleShot(0, this, [this] {
      if (FPhotoPile) FPhotoPile->Apply();
    });
  };
  h.ClearPreview = [this] { ShowPreview(nullptr); };
  h.PreviewOnlineImage = [this] { FUi->imgPreview->LoadPreviewOnlineImage(); };
  h.PreviewWallpaper = [this](PWallpaper w) { ShowPreview(w); };
  h.StopCountdown = [this] { FTimer->Core().StopCountDown(); };
  h.StopAnimations = [this] {
    StopAnimations();
    if (FAnimation) FAnimation->HideDrawingForm();  // no frame of the old playlist stays on the desktop
  };
  h.StartCountdown = [this] { FTimer->Core().StartCountDown(); };
  h.SlideShowMode = [this] { return FTimer->Core().WallType == wtSlideShow; };
  h.ApplyCurrent = [this] { FUi->actApplyCurWal->trigger(); };
  h.OpenPlaylistSettings = [this] {
    FSettingsWnd->ShowPlstSettingsTab();
    FSettingsWnd->show();
  };
  h.OpenGeneralSettings = [this] {
    RestoreKorvex();
    FSettingsWnd->ShowGeneralTab();
    FSettingsWnd->show();
  };
  h.ExternalEditor = [this] { return FSettingsWnd->ExternalEditor(); };
  h.CategoryMove = [this] {
    return TCategoryMove{FSettingsWnd->CategoriesFolder(), FSettingsWnd->MoveToCategory(), FSettingsWnd->KeepInPlaylistAfterMove()};
  };
  h.EditProperties = [this](PWallpaper w) { EditWallpaperProperties(w); };
  return h;
}

// Loads a playlist, or makes one from a single picture and applies it. A file that is missing or
// of another kind is only logged, unlike in HandOver, where the text goes back to the caller.
void TfrmKorvex::LoadCommandLineFile(const QString& file) {
  AppLogVerb(QStringLiteral("First parameter in command line: ") + file);
  const QFileInfo info(file);
  if (info.isFile() && IsPlaylistFile(file)) {
    AppLogInfo(QStringLiteral("Loading playlist via command line: ") + file);
    FPlaylistWnd->LoadPlaylist(file);
  } else if (info.isFile() && IsImage(file)) {
    if (FPlaylist.MakeCommandLinePlaylist(file) && FPlaylist.Playlist.CurrentWallpaper()) {
      // The playlist now comes from the given picture, so the folder lock, which would own the
      // playlist, is taken off.
      FUi->actLockOnFolder->setChecked(false);
      Report(FCycle->ApplyWallpaper(FPlaylist.Playlist.CurrentWallpaper()));
    }
  } else {
    AppLogWarn(QStringLiteral("Invalid file in command line!"));
  }
}

void TfrmKorvex::StartChangeCycle() {
  TTimerCore& timer = FTimer->Core();
  const TStartBehaviour action = FSettingsWnd->StartBehaviour();
  if (action == sbDontChange || FPlaylist.List.IsEmpty()) {
    timer.StopCountDown();
    return;
  }
  switch (timer.WallType) {
    case wtSlideShow:
    case wtPhotoPile:
      timer.StartCountDown();
      if (action == sbChangeInstant) Report(FCycle->ApplyNextWallpaper());
      else RestoreLastWallpaper();
      break;
    case wtDayNight:
    case wtTimeInFName:
      // The hour's picture at once; the countdown then looks again every half minute or minute.
      timer.StartCountDown();
      Report(FCycle->ApplyNextWallpaper());
      break;
    case wtClockOnD:
      Report(FCycle->ApplyNextWallpaper());  // the clock has its own timer; the countdown stays stopped
      break;
    case wtMatrix:
      break;  // the letters fall already
  }
  timer.ChangeOnce = action == sbChangeAndClose;
}

void TfrmKorvex::RestoreLastWallpaper() {
  // After a log-in the desktop shows its own picture: ours comes back until the first change.
  // Not a change: nothing is counted, the cursor stays.
  if (DesktopShowsOurWallpaper(DetectDesktop())) return;
  QString why;
  if (!FPanel.ShowLastWallpaper(&why)) AppLogVerb(QStringLiteral("The last wallpaper is not shown again: ") + why);
}

void TfrmKorvex::ShowSeasonsGreetings() {
  if (!IsGreetingsSeason(QDate::currentDate()) || FEsterEggShown) return;
  FGreetings = new QPushButton(QStringLiteral("Season's greetings!"), this);
  FGreetings->setObjectName(QStringLiteral("btnSeasonGreetings"));
  FUi->layTools->addWidget(FGreetings);
  connect(FGreetings, &QPushButton::clicked, this, [this] {
    const QString file = DataFolder() + QStringLiteral("Season's greetings.bmp");
    if (!IsExistingFile(file)) SaveGreetingsPicture(file, FPanel.Desktop().size());
    FPlaylist.List.AppendFile(file);
    if (const int index = FPlaylist.List.FindFile(file); index >= 0) {
      FPlaylist.Playlist.SetCursorPosition(index);
      Report(FCycle->ApplyToAllMonitors(FPlaylist.Playlist.CurrentWallpaper()));
    }
    FGreetings->hide();
    FEsterEggShown = true;
    FMenusDue.start();
  });
}

void TfrmKorvex::WallpaperOptionsChanged() {
  if (StartupInProgress()) return;
  ApplyPlayMode(qobject_cast<QAction*>(sender()) != nullptr);
}

TWallType TfrmKorvex::CheckedPlayMode() const {
  return FUi->actDayNight->isChecked()     ? wtDayNight
         : FUi->actTimedWall->isChecked()  ? wtTimeInFName
         : FUi->actPhotoPile->isChecked()  ? wtPhotoPile
         : FUi->actClockOnD->isChecked()   ? wtClockOnD
         : FUi->actMatrixAnim->isChecked() ? wtMatrix
                                           : wtSlideShow;
}

void TfrmKorvex::ApplyPlayMode(bool chosenByUser) {
  TTimerCore& timer = FTimer->Core();
  // Whatever ran in the last mode ends; the new one starts from its own rules.
  StopAllTimers();
  // The panels have given the list its hours and minute rule.
  FCycle->DayNight = FPlstModifiers->DayNight();
  FPhotoPile->Apply();
  FTimer->ChoosePlayMode(CheckedPlayMode(), FPlaylist.List.IgnoreMinute);
  if (timer.WallType != wtClockOnD) SetCaption(QString());  // the clock's caption goes with it
  // Without a drawing window the letters have nowhere to fall; missing glyph strips are logged.
  if (timer.WallType == wtMatrix && !FMatrix->StartMatrix(&FAnimation->DrawingForm()) && !FAnimation->DrawingForm().Exists())
    ShowNotice(QStringLiteral("The falling letters cannot be shown on this desktop."));
  ShowModePanel(timer.WallType);
  ApplyModeControls(timer.WallType);
  FMenusDue.start();
  // A mode chosen by the user shows its settings.
  if (chosenByUser && timer.WallType != wtSlideShow) FUi->MainPage->setCurrentWidget(FUi->tabWallMode);
}

void TfrmKorvex::DisplayChanged() {
  KX_ASSERT(!StartupInProgress(), QStringLiteral("DisplayChanged called during start-up"));
  // The same monitors keep their frames, and with them what each one shows.
  const std::vector<TScreenInfo> screens = ReadScreens();
  if (FPanel.FrameCount() == 0 || screens != FPanel.Screens()) FPanel.UpdateMonitors(screens);
  if (FMultimonCfg) FMultimonCfg->UpdateGUI();
  FUi->actFixMultiMon->setVisible(FPanel.TotalMonitors() > 1);
  FUi->lblMonitors->setText(FPanel.AsText());
  // One item per monitor, and only when there is more than one.
  FUi->mnuApplyToMonitor->clear();
  for (int i = 0; i < FPanel.TotalMonitors(); ++i)
    FUi->mnuApplyToMonitor->addAction(QString::number(i + 1), this, [this, i] { ApplyToMonitor(i); });
  FUi->mnuApplyToMonitor->menuAction()->setVisible(FPanel.TotalMonitors() > 1);
  KeepWindowsOnScreen();  // a window on a monitor that is gone comes over
}

// Puts the current wallpaper on one monitor, with a zero-based index. An empty playlist gives a
// notice in the window; a missing file or a failed change goes through Report to the status bar
// and the log.
void TfrmKorvex::ApplyToMonitor(int index) {
  PWallpaper current = FPlaylist.List.IsEmpty() ? nullptr : FPlaylist.Playlist.CurrentWallpaper();
  if (!current) {
    ShowNotice(QStringLiteral("The playlist is empty! Drag and drop some images into Korvex."));
    return;
  }
  if (!IsExistingFile(current->LocalFile)) {
    Report(QStringLiteral("File not found: ") + current->LocalFile);
    return;
  }
  if (!FPanel.ApplyWallpaperToMonitor(current, index)) Report(QStringLiteral("The wallpaper was not set"));
}

void TfrmKorvex::ScreensChanged() {
  // RandR speaks while we start; the change waits for the end of start-up.
  if (StartupInProgress() || !FCycle) {
    FDisplayChangePending = true;
    return;
  }
  FDisplayChangePending = false;
  const bool animating = FAnimation && FAnimation->DrawingForm().Visible();
  StopAnimations();
  FTimer->Core().ResetCountDown();
  TMonFrame* primary = FPanel.GetPrimary();
  PWallpaper shown = primary ? primary->Wallpaper : nullptr;
  DisplayChanged();
  AppLogInfo(QStringLiteral("Display changed: %1 monitors").arg(FPanel.TotalMonitors()));
  // An interrupted animation is not started again by itself: the desktop's wallpaper shows.
  if (animating) {
    FAnimation->HideDrawingForm();
    ShowNotice(QString());
  }
  // The next animation plays over the monitors as they are now.
  if (FAnimation) {
    QString why;
    if (!FAnimation->DrawingForm().FollowDesktop(&why) && !why.isEmpty()) AppLogVerb(QStringLiteral("The animation window: ") + why);
  }
  // What was shown is composed again for the new layout.
  if (shown && !shown->IsAnimated() && FPlaylist.List.FindWallpaper(shown) >= 0) Report(FCycle->ApplyWallpaper(shown));
}

// Copies the timer's display state to the indicator and the tray. The signal is connected before
// the tray is made, hence the test.
void TfrmKorvex::ShowTimerState() {
  const TTimerDisplay& d = FTimer->Core().Display();
  FUi->aciCountDown->SetAnimate(d.Running);
  FUi->aciCountDown->SetFrameDelay(d.IndicatorDelay);
  if (FTray) {
    FTray->SetRunning(d.Running);
    FTray->SetText(d.TrayText);
    FTray->SetHint(d.TrayHint);
  }
}

void TfrmKorvex::Announce(const QString& text) {
  // Seen with the program's windows hidden: the desktop's notification, else written over the screen.
  QString why;
  // The desktop's own notification comes first, for 5 seconds. If it fails, the reason is only
  // logged and the text is written on the screen for the same time.
  if (ShowDesktopNotification(QStringLiteral("Korvex Wallpaper"), text, 5000, &why)) return;
  AppLogVerb(why);
  ShowScreenNote(text, QPoint(3, 3), 32, 5000);
}

void TfrmKorvex::ShowNotice(const QString& text) {
  FUi->lblAnnouncements->setText(text);
  FUi->lblAnnouncements->setProperty(kNoticeMode, QVariant());
  FUi->lblAnnouncements->setVisible(!text.isEmpty());
  FUi->lblAnnouncements->repaint();  // some notices come before work that keeps the loop busy ("Locking on folder...")
}

// Null means there is nothing to show. The menu's check mark is read on each call, so switching
// the preview off takes effect with the next call.
void TfrmKorvex::ShowPreview(PWallpaper wallpaper) {
  TPreviewImage& preview = *FUi->imgPreview;
  preview.Enabled = FUi->actDispPreview->isChecked();
  preview.DefaultWallpaper = FPlaylist.List.DefaultWallpaper();
  if (!wallpaper || !preview.Enabled) {
    preview.Clear();
    return;
  }
  preview.Preview(wallpaper);
  statusBar()->showMessage(wallpaper->ItemNameRef());
}

// Opens the properties of one wallpaper. Null is allowed: the editor then has only the default
// wallpaper to work on, and the current picture serves as its preview.
void TfrmKorvex::EditWallpaperProperties(PWallpaper wallpaper) {
  if (StartupInProgress()) return;
  TfrmWallProp editor(FPlaylist.List.DefaultWallpaper(), wallpaper, this);
  editor.ApplyWallpaper = [this](PWallpaper w, TDecodeCache* decode) { return FPanel.ApplyWallpaper(w, decode); };
  editor.SetPreviewMonitors(FPanel.PreviewMonitors());
  if (!wallpaper && !FPlaylist.List.IsEmpty() && FPlaylist.Playlist.CurrentWallpaper())
    editor.SetPreviewFile(FPlaylist.Playlist.CurrentWallpaper()->LocalFile);
  if (editor.exec() != QDialog::Accepted) return;
  // Asked for again after the dialog, since it may no longer be the wallpaper from before.
  PWallpaper current = FPlaylist.List.IsEmpty() ? nullptr : FPlaylist.Playlist.CurrentWallpaper();
  if (current) ShowPreview(current);  // the properties show at once
  FMenusDue.start();
}

void TfrmKorvex::AskMilestone(int total) {
  const TMilestone m = MilestoneFor(total, FSocialShown);
  if (m.AskToShare &&
      MesajYesNo(QStringLiteral("Would you spread the word about Korvex on Facebook/Twitter/Instagram? This will make "
                                "Korvex even more popular, which will encourage further development."),
                 QStringLiteral("Do you like Korvex?"))) {
    FSocialShown = true;
    RestoreKorvex();
    FUi->actTabSupport->trigger();
  }
  // No pages of ours to open yet; the window comes back all the same.
  if (m.Page != mpNone) RestoreApp();
}

// The common end of the calls that return a failure text. Empty means success and is dropped, so
// callers pass the result on untested; anything else shows for 10 seconds and is logged.
void TfrmKorvex::Report(const QString& failure) {
  if (failure.isEmpty()) return;
  statusBar()->showMessage(failure, 10000);
  AppLogWarn(failure);
}

// ---- the hand-over from other starts --------------------------------------------------------

QString TfrmKorvex::HandleMessage(const QString& message) {
  const std::optional<TKorvexCommand> command = ParseInstanceMessage(message);
  if (!command) return ReplyError(QStringLiteral("unknown command: ") + message.left(200));
  QString failure;
  switch (command->Kind) {
    case kcStart:
      if (!command->File.isEmpty()) failure = HandOver(command->File);
      RestoreApp();
      break;
    case kcShow:
      RestoreApp();
      break;
    case kcNext:
      failure = FCycle->BrowseNextWallpaper();
      break;
    case kcPrevious:
      failure = FCycle->PreviousWallpaper();
      break;
    case kcPanic:
      failure = FCycle->Panic();
      break;
    case kcCountdown:
      if (command->On) {
        // Answered first: starting may ask the user (the clock mode ends with a box).
        if (FPlaylist.List.IsEmpty()) failure = QStringLiteral("the countdown did not start: the playlist is empty");
        else QTimer::singleShot(0, this, [this] { FTimer->Core().StartCountDown(); });
      } else {
        FTimer->Core().StopByUser();
      }
      break;
    case kcQuit:
      QTimer::singleShot(0, this, &TfrmKorvex::EndSession);
      break;
    default:
      failure = QStringLiteral("unknown command");
  }
  return failure.isEmpty() ? ReplyOk() : ReplyError(failure);
}

// Tests for existence first, so the other start learns whether its file is missing or merely of
// the wrong kind. An empty result means it was taken.
QString TfrmKorvex::HandOver(const QString& file) {
  if (!IsExistingFile(file)) return QStringLiteral("no such file: ") + file;
  if (IsPlaylistFile(file))
    return FPlaylistWnd->LoadPlaylist(file) ? QString() : QStringLiteral("cannot load the playlist: ") + file;
  if (IsImage(file)) return FCycle->ShowHandedImage(file);
  return QStringLiteral("not a playlist or a picture: ") + file;
}

// ---- what is offered ---------------------------------------------------------------------------

void TfrmKorvex::ToggleMenus() {
  if (!FTimer) return;
  ToggleMenusFor(FPlaylist.List.IsEmpty() ? nullptr : FPlaylist.Playlist.CurrentWallpaper());
}

void TfrmKorvex::ToggleMenusFor(PWallpaper current) {
  if (!FTimer) return;
  TMenuState state;
  state.Count = FPlaylist.List.Count();
  state.HasCurrent = current != nullptr;
  if (current) {
    state.CurrentAnimated = current->IsAnimated();
    state.CurrentOnline = current->IsOnline();
    state.ItemName = current->ItemNameRef();
    state.ItemSize = QSize(current->ResolutionX, current->ResolutionY);
    state.CurrentVideo = IsVideo(current->LocalFile);
  }
  state.FolderLock = FUi->actLockOnFolder->isChecked();
  state.HasHistory = FPanel.RecentStack().Count() > 0;
  const TMenuEnabling e = ::ToggleMenus(state);
  if (e.StopCountdownAndHistory) {
    FTimer->Core().StopCountDown();
    FPanel.RecentStack().Clear();
  }
  FTimer->StartAction()->setEnabled(e.StartCountdown);
  FUi->actApplyCurWal->setEnabled(e.ApplyCurrent);
  FUi->actNexWallp->setEnabled(e.Next);
  FUi->actPrevWallp->setEnabled(e.Previous);
  // An empty grid takes no clicks or keys; drops still reach the window behind it.
  if (auto* grid = FPlaylistWnd ? FPlaylistWnd->findChild<TPlayListGrid*>() : nullptr) grid->setEnabled(e.Grid);
  // The commands about one wallpaper, whichever window owns them.
  const auto enable = [this](const QString& name, bool on) {
    for (QObject* o : findChildren<QObject*>(name)) {
      if (auto* a = qobject_cast<QAction*>(o)) {
        a->setEnabled(on);
      } else if (auto* m = qobject_cast<QMenu*>(o)) {
        m->menuAction()->setEnabled(on);
        m->setEnabled(on);  // also where a button pops it up
      }
    }
  };
  for (const QString& name : WallpaperCommandNames()) enable(name, e.WallpaperCommands);
  enable(PropertiesCommandName(), e.Properties);
  enable(RedownloadCommandName(), e.Redownload);
  FStatusCount->setText(e.CountText);
  if (FAnimation) FAnimation->UpdateStart();
  FStatusItem->setText(FStatusItem->fontMetrics().elidedText(e.ItemText, Qt::ElideMiddle, qMax(100, width() - 200)));
}

void TfrmKorvex::SwitchGUI(TGUIType type) {
  const bool advanced = type == gtAdvanced;
  {
    const QSignalBlocker a(FUi->mnuGUISimple), b(FUi->mnuGUIFull);
    FUi->mnuGUISimple->setChecked(!advanced);
    FUi->mnuGUIFull->setChecked(advanced);
  }
  // Every window hides what only the full layout has, by name.
  for (QObject* o : findChildren<QObject*>()) {
    if (!AdvancedOnlyNames().contains(o->objectName())) continue;
    if (auto* a = qobject_cast<QAction*>(o)) {
      a->setVisible(advanced);
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
      m->menuAction()->setVisible(advanced);
    } else if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
      // A page is its tab.
      auto* pages = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
      if (pages && pages->indexOf(w) >= 0) pages->setTabVisible(pages->indexOf(w), advanced);
      else w->setVisible(advanced);
    }
  }
  if (FSettingsWnd) FSettingsWnd->ShowAdvancedPages(advanced);
  if (!StartupInProgress()) SetCaption(LayoutCaption(type));
  // The simple layout has no Mode menu to leave another mode by. While starting, only checked:
  // start-up applies the mode once.
  if (!advanced && !FUi->actSlideShow->isChecked()) {
    if (FStartupDone) FUi->actSlideShow->trigger();
    else FUi->actSlideShow->setChecked(true);
  }
}

void TfrmKorvex::ApplyModeControls(TWallType type) {
  const TModeControls c = ModeControls(type);
  FUi->btnGlobalProp->setVisible(c.GlobalPropVisible);
  FUi->MainPage->setTabVisible(FUi->MainPage->indexOf(FUi->tabCountDown), c.CountdownPageVisible);
  FUi->aciCountDown->setEnabled(c.CountdownBarEnabled);
  const QVariant noticeMode = FUi->lblAnnouncements->property(kNoticeMode);
  if (!c.Notice.isEmpty()) ShowNotice(c.Notice);
  else if (FUi->lblAnnouncements->text() == ModeControls(wtClockOnD).Notice) ShowNotice(QString());
  else if (noticeMode.isValid() && noticeMode.toInt() != int(type)) ShowNotice(QString());  // another mode's word
}

void TfrmKorvex::ApplyPanelsShown() {
  const bool monitors = FUi->actDispMonitors->isChecked();
  const bool preview = FUi->actDispPreview->isChecked();
  FUi->MainPage->setTabVisible(FUi->MainPage->indexOf(FUi->tabMonitors), monitors);
  // Beside the monitors the preview keeps to a narrow column; alone it takes the room.
  FUi->imgPreview->setMaximumWidth(monitors ? 255 : QWIDGETSIZE_MAX);
  FUi->imgPreview->setVisible(preview);
  FUi->aciCountDown->setVisible(FUi->actDispTime->isChecked());
  if (preview && !FPlaylist.List.IsEmpty()) ShowPreview(FPlaylist.Playlist.CurrentWallpaper());
}

void TfrmKorvex::mouseDoubleClickEvent(QMouseEvent* event) {
  QMainWindow::mouseDoubleClickEvent(event);
  FUi->actPanic->trigger();
}

// ---- drops ------------------------------------------------------------------------------------

void TfrmKorvex::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  // Taken also while the folder lock is on: the drop then says why it changes nothing.
  if (FCycle && (mime->hasUrls() || mime->hasImage() || mime->hasFormat(QStringLiteral("text/x-moz-url"))))
    event->acceptProposedAction();
}

void TfrmKorvex::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  if (FPlaylistWnd->RefusedByLock()) return;  // the folder lock owns the playlist
  const TDropData drop = DropDataFrom(*event->mimeData());
  const TDropPlan plan = PlanDrop(drop);
  const QString folder = DataFolder() + QStringLiteral("Dragged images/");
  if (plan.Action == daPickFromGallery) {
    OpenAddUrls(drop.Address.toString());
    return;
  }
  if (plan.Action == daPageImage) {
    // The page and its picture come over the network: not on this thread.
    statusBar()->showMessage(QStringLiteral("Downloading ") + drop.Address.toString());
    FetchPageImageLater(this, drop.Address, folder, [this, address = drop.Address](const QString& file, const QString& why) {
      if (file.isEmpty()) {
        AppLogError(QStringLiteral("Cannot download ") + address.toString());
        AppLogVerb(why);
        statusBar()->clearMessage();
        return;
      }
      AppendDownloaded(FPlaylist, file);
      statusBar()->showMessage(QStringLiteral("Added ") + file, 5000);
    });
    return;
  }
  if (plan.Action == daLoadPlaylist) {
    // The one way a playlist opens: the open one is saved first, the recent list and the caption follow.
    FPlaylistWnd->LoadPlaylist(plan.Playlist);
    if (!plan.Warning.isEmpty()) ShowWarningBox(plan.Warning);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TDropResult r;
  FPlaylistWnd->Admit([&] { r = RunDrop(plan, drop, FPlaylist, folder); });
  QApplication::restoreOverrideCursor();
  if (!r.Error.isEmpty()) AppLogWarn(r.Error);
  if (plan.Action == daUnsupported) ShowInfoBox(r.Warning);
  else if (!r.Warning.isEmpty()) ShowWarningBox(r.Warning);
}

// ---- the desktop around us ----------------------------------------------------------------------

void TfrmKorvex::ConnectDesktopCommands() {
  // The actions are matched to the fields of TDesktopActions by position. They all have the same
  // type, so the compiler would not notice two that were swapped.
  auto* desktop = new TDesktopCommands(
      this,
      {FUi->actHideDeskIcons, FUi->actHideTaskbar, FUi->actMinimizeAll, FUi->actBlackDesktop, FUi->actMonitorOff,
       FUi->actRunScrnSvr, FUi->actCtrlPanelRes},
      [this](const QString& why) { Report(why); },
      [this] { return BlankDesktop(QStringLiteral("<Korvex>"), Qt::black, FPanel.Screens(), FSettingsWnd->InternalPath()); });
  desktop->WindowBack = [this] {
    show();
    PutIconsInTaskBar();
  };
  connect(FSettingsWnd, &TfrmSettings::DisplaySettingsRequested, FUi->actCtrlPanelRes, &QAction::trigger);
}

void TfrmKorvex::StayOnTop(bool on) {
  // A shown window asks the window manager, which neither moves nor activates it. Before it is
  // shown, or without such a manager, the toolkit's way (which hides and shows the window).
  const bool shown = isVisible();
  // An empty answer means the window manager took the request.
  if (shown && SetStayOnTop(winId(), on).isEmpty()) return;
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) show();
}

// ---- hot keys --------------------------------------------------------------------------------

void TfrmKorvex::HotKeyPressed(QKeyCombination key) {
  if (StartupInProgress() || FCleaned) return;
  const THotKeyDispatch d = DispatchHotKey(KeySequenceToHotKeyCode(QKeySequence(key)), FSettingsWnd->HotKeys());
  if (d.Command) {
    switch (*d.Command) {
      case hkNextWall:
        Report(FCycle->BrowseNextWallpaper());
        break;
      case hkHideIcons:
        FUi->actHideDeskIcons->trigger();  // toggles, then runs
        break;
      case hkTaskBar:
        FUi->actHideTaskbar->trigger();
        break;
      case hkPanic:
        Report(FCycle->Panic());
        break;
      case hkRestore:
        break;
    }
  }
  if (d.Restore) RestoreKorvex();
}

// ---- window, tray and the end ---------------------------------------------------------------

void TfrmKorvex::RestoreOriginalWallpaper(const QString& file) {
  // What the desktop showed before us, on every monitor, then we are gone. Shown as it is: it
  // does not join the playlist, whose rules (a least file size, for one) could refuse it.
  if (!file.isEmpty() && !FPanel.ApplyFile(file)) AppLogWarn(QStringLiteral("Cannot restore the wallpaper ") + file);
  EndSession();
}

void TfrmKorvex::RestoreApp() {
  // The tray icon goes first; a minimised window needs showNormal, since show alone would keep it
  // minimised.
  PutIconsInTaskBar();
  if (isMinimized()) showNormal();
  else show();
  raise();
  activateWindow();
}

// Hides the remote as well, so it and the main window are not both in view; hiding also stores its
// state.
void TfrmKorvex::RestoreKorvex() {
  if (FRemote && FRemote->isVisible()) FRemote->hide();
  RestoreApp();
}

// Works as a switch: a visible remote gives way to the main window, otherwise the main window
// gives way to the remote. The remote is made at first use and kept, so it returns where it was
// left.
void TfrmKorvex::ToggleRemote() {
  if (FRemote && FRemote->isVisible()) {
    RestoreKorvex();
    return;
  }
  if (!FRemote) {
    FRemote = new TFrmRemote(FUi->actNexWallp, FTimer->StartAction(), FTimer->StopAction(), this);
    connect(FRemote, &TFrmRemote::RestoreRequested, this, &TfrmKorvex::RestoreKorvex);
  }
  FRemote->show();
  PutIconsInTray();
}

void TfrmKorvex::PutIconsInTray() {
  if (!TTrayIcons::Available()) {
    FMinimizingItself = true;
    showMinimized();  // no tray to come back from: an ordinary minimised window
    FMinimizingItself = false;
    return;
  }
  FTray->PutIconsInTray();
  hide();
}

// Only takes the tray icons away; bringing the window back is the caller's part.
void TfrmKorvex::PutIconsInTaskBar() {
  if (FTray) FTray->PutIconsInTaskBar();
}

void TfrmKorvex::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Keeps the rule that a shown window has no tray icon, whichever way it came to be shown.
  if (FTray && FTray->InTray()) FTray->PutIconsInTaskBar();
}

void TfrmKorvex::HideInTray() {
  PutIconsInTray();
  FTray->ShowBalloon(QStringLiteral("Tip: Your Korvex icon is here."),
#ifdef _WIN32
                     QStringLiteral("Sometimes Windows will hide program's icon here."),
#else
                     QStringLiteral("Some panels keep it in a group of hidden icons."),
#endif
                     10000);
}

void TfrmKorvex::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized() || !FTray || FMinimizingItself) return;
  if (FSettingsWnd && FSettingsWnd->MinimizeToTray() && TTrayIcons::Available()) {
    // Hiding inside the state change confuses some window managers; do it right after.
    QTimer::singleShot(0, this, &TfrmKorvex::HideInTray);
    return;
  }
  // Minimised with its task-bar button: the remote comes, or goes when it is there; the
  // window stays minimised either way.
  if (FTray->InTray()) return;
  QTimer::singleShot(0, this, [this] {
    if (FRemote && FRemote->isVisible()) FRemote->hide();
    else ToggleRemote();
  });
}

// Ends the program whatever the close-to-tray setting says: the forced flag is set first, as
// closeEvent would otherwise only hide the window.
void TfrmKorvex::EndSession() {
  SetForcedExit(true);
  // A question still open (the first run asks some) is dismissed, so start-up can end too.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    // A dialog that refuses to close would keep this loop going forever.
    if (modal->isVisible()) break;
  }
  close();
}

void TfrmKorvex::closeEvent(QCloseEvent* event) {
  if (FSettingsWnd && FSettingsWnd->CloseToTray() && !ForcedExit() && TTrayIcons::Available() && !FCleaned) {
    event->ignore();
    HideInTray();
    return;
  }
  event->accept();
  CleanUp();
  // Not quit(): that asks every shown window to close, and one that hides instead cancels it.
  QCoreApplication::exit(0);
}

void TfrmKorvex::LoadINIFile() {
  try {
    // One object on the main section: the place goes beside the window's name, the font here.
    TZenloIniFileEx ini(kMainForm);
    ini.LoadForm(this, false);
    FSocialShown = ini.Read(QStringLiteral("SocialShown"), false);
    FEsterEggShown = ini.Read(QStringLiteral("EsterEggShown"), false);
    FPanel.TotalChanged = ini.Read(QStringLiteral("Monitors.TotalChanged"), 0);
    FPanel.HintRightClick = ini.Read(QStringLiteral("Monitors.HintRightClick"), true);
  } catch (const EKorvexError& e) {
    AppLogWarn(e.Message());
  }
  // The stored layout, while start-up still holds the play mode back (the simple one checks the
  // slideshow; the mode is applied later, once).
  SwitchGUI(LayoutFromStored(FUi->mnuGUISimple->isChecked(), FUi->mnuGUIFull->isChecked()));
  // Last: the panels take the loaded visibility.
  ApplyPanelsShown();
}

void TfrmKorvex::SaveSettingsNow() {
  SaveINIFile();
  // The settings window is stored only after start-up, as its controls may not hold the stored
  // values before.
  if (FSettingsWnd && !StartupInProgress()) SaveFormState(FSettingsWnd);
  statusBar()->showMessage(QStringLiteral("Settings saved"), 5000);
}

TInfoWindowHost TfrmKorvex::InformationHost() {
  TInfoWindowHost host;
  host.InternalPath = [this] { return FSettingsWnd->InternalPath(); };
  host.ScreenReport = [this] { return ScreenReport(FPanel.Screens()); };
  host.PanelText = [this] { return FPanel.AsText(); };
  host.SaveSettings = [this] { SaveSettingsNow(); };
  host.ResetAndQuit = [this] { QTimer::singleShot(0, this, &TfrmKorvex::EndSession); };
  host.FullLayout = [this] { return FUi->mnuGUIFull->isChecked(); };
  host.ShowLog = [this] { FUi->actLog->trigger(); };
  host.Windows = [] { return QApplication::topLevelWidgets(); };
  host.GlobalHotKeys = [this] {
    const THotKeySet keys = FSettingsWnd->HotKeys();
    QList<QKeySequence> out;
    for (int code : {keys.NextWall, keys.HideIcons, keys.TaskBar, keys.Panic, keys.Restore})
      if (code != 0) out << HotKeyCodeToKeySequence(code);
    return out;
  };
  return host;
}

void TfrmKorvex::OpenInformation(const QString& page) {
  TfrmAboutKx window(InformationHost(), this);
  window.setFont(font());
  window.OpenOnPage(page);
}

// Writes the texts of the windows to a language file without starting the program up. Setting
// FCleaned first makes LateInitialize return at once and keeps CleanUp from saving anything.
bool TfrmKorvex::WriteTranslation(const QString& out, const QString& language, QString* error) {
  FCleaned = true;  // nothing starts, so nothing is to be saved or undone
  CreateWindows();
  // The windows made on demand, so the file holds every text.
  FSkins = new TfrmSkins(this);
  // The windows without a variable belong to this one, which frees them; they only have to exist
  // while the texts are collected.
  new TfrmIntro(this);
  FRemote = new TFrmRemote(FUi->actNexWallp, FTimer->StartAction(), FTimer->StopAction(), this);
  FTranslator = new TTranslator(this);
  // Loading a language for this job must not change the one the user has chosen.
  FTranslator->RemembersChoice = false;
  new TfrmAboutKx(InformationHost(), this);
  new TfrmLanguage(*FTranslator, this);
  new TfrmTranslator(*FTranslator, this);
  new TfrmWallProp(FPlaylist.List.DefaultWallpaper(), nullptr, this);
  if (!language.isEmpty() && !FTranslator->LoadTranslation(language)) {
    if (error) *error = QStringLiteral("cannot read ") + language;
    return false;
  }
  FTranslator->DontSaveEmpty = true;
  return FTranslator->SaveTranslation(out, true, error);
}

void TfrmKorvex::SaveINIFile() {
  if (StartupInProgress()) return;
  try {
    TZenloIniFileEx ini(kMainForm);
    ini.SaveForm(this, false);
    ini.BeginUpdate();
    ini.WriteDate(QStringLiteral("Last_Run"), QDate::currentDate());
    ini.Write(QStringLiteral("Version"), ProgramVersion());
    ini.Write(QStringLiteral("SocialShown"), FSocialShown);
    ini.Write(QStringLiteral("EsterEggShown"), FEsterEggShown);
    // This window has no drag-and-drop hint panel: the stored choice is kept as it was.
    const QString dragDropHints = QStringLiteral("Monitors.HintsDragDrop");
    ini.Write(dragDropHints, ini.Read(dragDropHints, true));
    ini.Write(QStringLiteral("Monitors.HintRightClick"), FPanel.HintRightClick);
    ini.Write(QStringLiteral("Monitors.TotalChanged"), FPanel.TotalChanged);
    ini.EndUpdate();
  } catch (const EKorvexError& e) {
    AppLogError(QStringLiteral("Cannot save the settings: ") + e.Message());
  }
}

// Saves only if the user wants it and the list has a file name; a list that was never saved is
// left alone without a question.
void TfrmKorvex::SavePlaylist() {
  if (StartupInProgress() || !FSettingsPlst || !FSettingsPlst->AutoSavePlaylist() || FPlaylist.List.FileName.isEmpty())
    return;
  if (!FPlaylist.Save()) AppLogError(QStringLiteral("Cannot save the playlist: ") + FPlaylist.List.FileName);
}

void TfrmKorvex::CleanUp() {
  SetCaption(QStringLiteral("Shutting down..."));
  if (FCleaned) return;
  FCleaned = true;
  if (StartupInProgress() && IsBetaTester())
    ShowErrorBox(QStringLiteral("Trying to shutdown the program while it is still initializing. Please report this error."));
  if (FServer) FServer->SetReady(false);
  setEnabled(false);
  if (FAnimation) {
    FAnimation->ShuttingDown = true;
    StopAnimations();
  }
  // The desktop as we found it: what the user hid through us comes back, and the next start
  // knows it is shown.
  for (const auto& [action, show] : {std::pair{FUi->actHideDeskIcons, &SetDesktopIconsVisible}, std::pair{FUi->actHideTaskbar, &SetTaskbarVisible}})
    if (!action->isChecked()) {
      Report(show(true));
      action->setChecked(true);
    }
  SetCaption(QStringLiteral("Saving INI file..."));
  SaveINIFile();
  // Freed in their order: the settings, the countdown, the playlist, the log last.
  if (FSettingsWnd && FTimer && !StartupInProgress()) {
    // Changing once needs the time to change at all.
    const auto forced = ChangeOnceInterval(FSettingsWnd->StartBehaviour() == sbChangeAndClose, int(FTimer->IntervalSecs()));
    if (forced) {
      FTimer->SetIntervalSecs(uint32_t(*forced));
      AppLogVerb(QStringLiteral("Countdown interval forced to 8 seconds!"));
    }
  }
  if (FSettingsWnd) FSettingsWnd->Finish();
  if (FTimer) {
    FTimer->Core().CntDown.Stop();
    FTimer->Finish();
  }
  SavePlaylist();
  if (FPlaylistWnd) FPlaylistWnd->Finish();
  if (FSettingsPlst) FSettingsPlst->Finish();
  if (FPower) FPower->Finish();
  if (FPlstModifiers) FPlstModifiers->Finish();
  if (FPhotoPile) FPhotoPile->Finish();
  if (FReminder) FReminder->Finish();
  if (FClockDsk) FClockDsk->Finish();
  if (FMatrix) FMatrix->Finish();
  if (FLog) SaveFormState(FLog);
  if (FTray) FTray->PutIconsInTaskBar();
}

QStringList TfrmKorvex::UnwiredHooks() {
  QStringList out;
  using THooks = std::initializer_list<std::pair<const char*, bool>>;
  auto check = [&out](const char* core, bool exists, THooks hooks) {
    if (!exists) {
      out << QLatin1String(core);
      return;
    }
    for (const auto& [name, set] : hooks)
      if (!set) out << QLatin1String(core) + QStringLiteral("::") + QLatin1String(name);
  };
  const TChangeCycle* c = FCycle.get();
  check("TChangeCycle", c,
        c ? THooks{{"ShowNotice", bool(c->ShowNotice)}, {"ShowStatus", bool(c->ShowStatus)}, {"ShowPreview", bool(c->ShowPreview)},
                   {"MakeSound", bool(c->MakeSound)}, {"Minimize", bool(c->Minimize)}, {"Milestone", bool(c->Milestone)},
                   {"BuildPile", bool(c->BuildPile)}, {"Failed", bool(c->Failed)}, {"StartAnimated", bool(c->StartAnimated)},
                   {"HideDrawingForm", bool(c->HideDrawingForm)}, {"ChooseSlideShow", bool(c->ChooseSlideShow)},
                   {"StopAnimations", bool(c->StopAnimations)},
                   {"StartClock", bool(c->StartClock)}, {"NoCurrentWallpaper", bool(c->NoCurrentWallpaper)},
                   {"EmptyPlaylistCheck", bool(c->EmptyPlaylistCheck)}}
          : THooks{});
  const TTimerCore* t = FTimer ? &FTimer->Core() : nullptr;
  check("TTimerCore", t,
        t ? THooks{{"OnDisplay", bool(t->OnDisplay)}, {"SwitchToSlideShow", bool(t->SwitchToSlideShow)},
                   {"PlaylistIsEmpty", bool(t->PlaylistIsEmpty)}, {"ShowNotice", bool(t->ShowNotice)},
                   {"PreDownloadNext", bool(t->PreDownloadNext)}, {"MayChangeNow", bool(t->MayChangeNow)},
                   {"ApplyNextWallpaper", bool(t->ApplyNextWallpaper)}, {"ChangedOnceDone", bool(t->ChangedOnceDone)}}
          : THooks{});
  check("TMonitorsPnlEx", true,
        {{"FramesRebuilt", bool(FPanel.FramesRebuilt)}, {"SpanStyleChanged", bool(FPanel.SpanStyleChanged)},
         {"BeforeChange", bool(FPanel.BeforeChange)}, {"AfterChange", bool(FPanel.AfterChange)},
         {"SetWallpaperBroadcast", bool(FPanel.SetWallpaperBroadcast)}, {"DesktopReadsFile", bool(FPanel.DesktopReadsFile)}});
  check("TRecentStack", true, {{"OnChange", bool(FPanel.RecentStack().OnChange)}});
  check("TfrmClockDsk", FClockDsk,
        FClockDsk ? THooks{{"SetCaption", bool(FClockDsk->SetCaption)}, {"StopAllTimers", bool(FClockDsk->StopAllTimers)},
                           {"SetWallpaper", bool(FClockDsk->SetWallpaper)}, {"UseCloneLayout", bool(FClockDsk->UseCloneLayout)}}
                  : THooks{});
  check("TAnimationCommands", FAnimation,
        FAnimation ? THooks{{"CurrentWallpaper", bool(FAnimation->CurrentWallpaper)}, {"ShowNotice", bool(FAnimation->ShowNotice)},
                            {"WithdrawNotice", bool(FAnimation->WithdrawNotice)}, {"FocusPlaylist", bool(FAnimation->FocusPlaylist)}}
                   : THooks{});
  TPowerWatch* w = FPower ? &FPower->Watch() : nullptr;
  check("TPowerWatch", w,
        w ? THooks{{"Rules", bool(w->Rules)}, {"AnnounceSwitches", bool(w->AnnounceSwitches)},
                   {"PlayBatteryWarning", bool(w->PlayBatteryWarning)}}
          : THooks{});
  check("TfrmPlstModifiers", FPlstModifiers,
        FPlstModifiers ? THooks{{"DayNightChanged", bool(FPlstModifiers->DayNightChanged)},
                                {"TimedRuleChanged", bool(FPlstModifiers->TimedRuleChanged)}}
                       : THooks{});
  check("TfrmPhotoPile", FPhotoPile, FPhotoPile ? THooks{{"ShowNotice", bool(FPhotoPile->ShowNotice)}} : THooks{});
  check("TPreviewImage", true, {{"MakeThumbnailLater", bool(FUi->imgPreview->MakeThumbnailLater)}});
  return out;
}

void TfrmKorvex::ShowModePanel(int wallType) {
  FPlstModifiers->ShowGroups(wallType == wtDayNight, wallType == wtTimeInFName);
  FPhotoPile->Container()->setVisible(wallType == wtPhotoPile);
  FClockDsk->Container->setVisible(wallType == wtClockOnD);
  FMatrix->Container->setVisible(wallType == wtMatrix);
  FUi->lblWallMode->setText(wallType == wtSlideShow ? QStringLiteral("Slideshow: the playlist's wallpapers one after another. "
                                                                     "Choose another mode in the \"Mode\" menu.")
                                                    : QString());
}

void TfrmKorvex::CreateAnimationSide() {
  FAnimation = new TAnimationCommands(this);
  QString why;
  if (!FAnimation->CreateDrawingForm(qRgb(0, 0, 0), false, &why)) AppLogWarn(why);
  FAnimation->ShowNotice = [this](const QString& t) { ShowNotice(t); };
  FAnimation->WithdrawNotice = [this](const QString& t) {
    if (FUi->lblAnnouncements->text() == t) ShowNotice(QString());
  };
  FAnimation->CurrentWallpaper = [this] { return FPlaylist.List.IsEmpty() ? nullptr : FPlaylist.Playlist.CurrentWallpaper(); };
  FAnimation->FocusPlaylist = [this] {
    if (FPlaylistWnd) FPlaylistWnd->setFocus();
  };
  FUi->menuBar->insertMenu(FUi->mnuDesktop->menuAction(), FAnimation->Menu());
  FUi->layTools->addWidget(FAnimation->Panel());
  FCycle->StartAnimated = [this](PWallpaper w) { return FAnimation->StartAnimatedWallpaper(w); };
  FCycle->HideDrawingForm = [this] { FAnimation->HideDrawingForm(); };
  FCycle->StopAnimations = [this] { StopAnimations(); };
  FCycle->ChooseSlideShow = [this] {
    if (!FUi->actSlideShow->isChecked()) FUi->actSlideShow->trigger();
  };
  // Before a still wallpaper, every animation ends; after it, the drawing window goes.
  FPanel.BeforeChange = [this] { StopAnimations(); };
  FPanel.AfterChange = [this] { FAnimation->HideDrawingForm(); };

  FClockDsk = new TfrmClockDsk(this);
  FClockDsk->hide();
  FClockDsk->SetCaption = [this](const QString& c) { SetCaption(c); };
  FClockDsk->StopAllTimers = [this] {
    FTimer->Core().StopCountDown();
    FAnimation->StopAnimations();
    if (FMatrix) FMatrix->StopMatrix();
  };
  FClockDsk->SetWallpaper = [this](const QImage& picture) { return FPanel.SaveAndSetWallpaper(picture); };
  FClockDsk->UseCloneLayout = [this] { FMultimonCfg->SelectStyle(dsClone); };
  FClockDsk->WebAddress = MakerHomeUrl();
  FCycle->StartClock = [this] { FClockDsk->StartClock(); };
  FMatrix = new TfrmMatrix(this);
  FMatrix->hide();
}

void TfrmKorvex::StopAnimations() {
  if (FAnimation) FAnimation->StopAnimations();
  if (FClockDsk) FClockDsk->StopClock();
  if (FMatrix && FMatrix->Running()) {
    FMatrix->StopMatrix();
    // Its last frame would stay over the wallpaper until the next change.
    if (FAnimation) FAnimation->HideDrawingForm();
  }
}

void TfrmKorvex::StopAllTimers() {
  FTimer->Core().StopCountDown();
  StopAnimations();
}
