/*
 * Ties the controls of the settings window to what they govern: tool tips, window look, tray, hot
 * keys, priority, folders and categories. The constructor connects the controls, Initialize loads
 * their stored state and applies it group by group, and later edits run the same Apply methods.
 * The getters read the controls at the moment of the call, so the controls themselves hold the
 * current settings; the category list is the exception, held in FCategories and replaced only
 * after a check. What concerns other windows leaves as a signal, and the receiver reads the
 * details back through the getters. Finish ends the cycle once: it releases the hot keys and saves
 * the controls.
 */
#include "settings/ui/TfrmSettings.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "common/ccFolders.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/cuHolders.h"
#include "platform/AutoStart.h"
#include "platform/DesktopShell.h"
#include "platform/HotKeys.h"
#include "platform/ProcessPriority.h"
#include "platform/Shortcuts.h"
#include "platform/SystemStore.h"
#include "settings/HotKeyCode.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmSettings.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

namespace {
// Tool tips for the whole program: on or off, after a delay, gone after a while.
class THintPolicy : public QObject {
public:
  // These starting values last only until ApplyHints, which is also what first creates the policy,
  // copies the controls over them.
  bool Show = true;
  bool ToStatusBar = false;
  int DelayMs = 1800;
  int HideAfterMs = 10000;
  // Empty until ApplyHints sets it, hence the test before the call in eventFilter.
  std::function<void(const QString&)> StatusHint;

  THintPolicy() {
    FDelay.setSingleShot(true);
    connect(&FDelay, &QTimer::timeout, this, [this] {
      // During the delay the widget may have been deleted, which leaves FWidget null, or the mouse
      // may have moved off it; in both cases no tip appears.
      if (FWidget && FWidget->underMouse()) QToolTip::showText(FPos, FWidget->toolTip(), FWidget, QRect(), HideAfterMs);
    });
  }

  // Installed on the application, so it sees the events of every object in it. Returning true
  // swallows an event, false lets it go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // Runs on entering the widget, before the tool tip handling, so the status bar text needs no
    // delay and appears even when Show is off.
    if (event->type() == QEvent::Enter && ToStatusBar && StatusHint && !widget->toolTip().isEmpty())
      StatusHint(widget->toolTip());
    if (event->type() != QEvent::ToolTip) return false;
    // A new request cancels the tip still waiting, even if this one ends in an early return;
    // otherwise the tip of the previous widget could still come up.
    FDelay.stop();
    // Swallowing the event here also silences the tips that widgets compute themselves, because
    // the test for those comes after it.
    if (!Show) return true;
    // Tips a widget computes itself (an item view's, per item) stay its own.
    if (widget->toolTip().isEmpty()) return false;
    FWidget = widget;
    FPos = static_cast<QHelpEvent*>(event)->globalPos();
    // Qt sends the ToolTip event only after its own short wait, so DelayMs is added to that wait.
    FDelay.start(DelayMs);
    return true;  // ours to show, when and for how long the settings say
  }

private:
  QTimer FDelay;
  // Guarded pointer: it becomes null if the widget dies while the timer runs.
  QPointer<QWidget> FWidget;
  QPoint FPos;
};

// Creates the one policy at the first call and installs it as a filter on the application, so a
// QApplication must exist by then. The application owns it as its child.
THintPolicy& HintPolicy() {
  static THintPolicy* policy = [] {
    auto* p = new THintPolicy;
    p->setParent(qApp);
    qApp->installEventFilter(p);
    return p;
  }();
  return *policy;
}

QString ProgramPath() { return QCoreApplication::applicationFilePath(); }
}  // namespace

TfrmSettings::TfrmSettings(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmSettings>()), FFontDialog(new TFontDialogHolder(this)) {
  FUi->setupUi(this);
  // Without this flag a QWidget with a parent would be drawn inside the parent instead of being a
  // window of its own.
  setWindowFlag(Qt::Window);
  KX_ASSERT(!isVisible(), QStringLiteral("Settings form should not be visible!"));
  FFontDialog->setObjectName(QStringLiteral("FontDialog"));
  // Also serves as the mark for "no font chosen": ApplyFont does nothing while the family is still
  // Tahoma.
  FFontDialog->Font.setFamily(QStringLiteral("Tahoma"));
  // Hidden until ShowAviInfoTab asks for it; ShowTab makes the page visible again.
  FUi->pgSettings->setTabVisible(FUi->pgSettings->indexOf(FUi->tabAviInfo), false);
  FUi->edtTempFolder->SetInputType(itFolder);
  FUi->edtTempFolder->SetShowApplyBtn(true);
  FUi->edtCategFolder->SetInputType(itFolder);
  FUi->edtCategFolder->SetShowCreateBtn(true);
#ifndef _WIN32
  // What this desktop has in place of the Windows paths, and no controls for Windows-only things.
  FUi->edtSndFile->setText(QStringLiteral("/usr/share/sounds/freedesktop/stereo/complete.oga"));
  FUi->edtExtEditor->clear();
  // The element type is spelled out because the controls are of different classes and a plain
  // braced list could not deduce a common one. The same holds for the lists of buttons below.
  for (QWidget* w : std::initializer_list<QWidget*>{FUi->btnResetWallCoord, FUi->btnSSInstall, FUi->btnSSConfig,
                                                    FUi->btnSSPreview, FUi->chkVistaGlass, FUi->lblFFDShow})
    w->hide();
#endif

  connect(FUi->pgSettings, &QTabWidget::currentChanged, this, &TfrmSettings::MarkActivePage);
  // Closing only hides the window, since the getters go on reading its controls.
  connect(FUi->btnClose, &QPushButton::clicked, this, &QWidget::hide);

  // Hints and look.
  for (QCheckBox* c : {FUi->chkShowTips, FUi->chkShowTipsBar}) connect(c, &QCheckBox::toggled, this, &TfrmSettings::ApplyHints);
  for (QSpinBox* s : {FUi->spnHintsDelay, FUi->spnHintHideAfter})
    connect(s, &QSpinBox::valueChanged, this, &TfrmSettings::ApplyHints);
  connect(FUi->spnOpacity, &QSpinBox::valueChanged, this, &TfrmSettings::ApplyOpacity);
  connect(FUi->btnFont, &QPushButton::clicked, this, &TfrmSettings::ChooseFont);

  // Tray and start.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{FUi->chkTrayMinimize, FUi->chkCloseToTray, FUi->chkAnimTrayIcon, FUi->chkTextTrayIcon})
    connect(b, &QAbstractButton::toggled, this, &TfrmSettings::ApplyTrayChoice);
  connect(FUi->btnAutoStartEnable, &QPushButton::clicked, this, [] {
    if (AutoStartWithWindows(ProgramPath(), true)) ShowInfoBox(QStringLiteral("Done!"));
    else ShowWarningBox(QStringLiteral("Cannot add Korvex to 'StartUp' folder!"));
  });
  connect(FUi->btnAutoStartDisable, &QPushButton::clicked, this, [] {
    if (AutoStartWithWindows(ProgramPath(), false)) ShowInfoBox(QStringLiteral("Done!"));
    else ShowWarningBox(QStringLiteral("Cannot remove Korvex to 'StartUp' folder!"));
  });
  connect(FUi->btnDesktopShortcut, &QPushButton::clicked, this, [] {
    QString why;
    if (CreateDesktopShortcut(ProgramPath(), &why)) ShowInfoBox(QStringLiteral("Done!"));
    else ShowWarningBox(why);
  });
  connect(FUi->btnStartMenuShortcut, &QPushButton::clicked, this, [] {
    QString why;
    if (CreateStartMenuShortcut(ProgramPath(), &why)) ShowInfoBox(QStringLiteral("Done!"));
    else ShowWarningBox(why);
  });

  // Hot keys: a box being edited is switched off, so a half-typed key never becomes live.
  for (const THotKeyPair& pair : HotKeyPairs()) {
    QKeySequenceEdit* box = HotKeyBox(pair);
    // Brings the FocusIn events of the box to eventFilter below, which unticks the key's check
    // box.
    box->installEventFilter(this);
    connect(box, &QKeySequenceEdit::keySequenceChanged, this, [box](const QKeySequence& s) {
      // Setting the shortened sequence raises this signal again, now with a count of 1, so it
      // stops there. Typing Ctrl+K, Ctrl+C leaves Ctrl+K.
      if (s.count() > 1) box->setKeySequence(QKeySequence(s[0]));  // one chord is all a hot key has
    });
    connect(HotKeyCheck(pair), &QCheckBox::toggled, this, [this, pair] {
      // After Finish the keys have been given back; a late toggle must not register one again.
      if (!FFinished) ApplyHotKey(pair);
    });
  }

  // General.
  connect(FUi->edtSndFile, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.isEmpty()) FUi->chkMakeSound->setChecked(false);
  });
  connect(FUi->btnBrowseSound, &QPushButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Select a sound file..."), FUi->edtSndFile->text(),
                                                   QStringLiteral("Sounds (*.wav *.mp3 *.oga *.ogg)"));
    if (!f.isEmpty()) FUi->edtSndFile->setText(f);
  });
  connect(FUi->btnBrowseEditor, &QPushButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Select an application..."), FUi->edtExtEditor->text());
    if (!f.isEmpty()) FUi->edtExtEditor->setText(f);
  });
  connect(FUi->lblPanicImage, &QLabel::linkActivated, this, &TfrmSettings::PanicImageRequested);
  // Only the user's choice: loading the stored one is no reason to touch the playlist.
  connect(FUi->radChangeAndClose, &QRadioButton::clicked, this, [this](bool on) {
    if (on) emit ChangeOnceChosen();
  });
  connect(FUi->btnRestoreWallpaper, &QPushButton::clicked, this, &TfrmSettings::RestoreWallpaper);

  // Thumbnails, system, categories.
  connect(FUi->btnResetCache, &QPushButton::clicked, this, &TfrmSettings::ResetCache);
  connect(FUi->btnShowDownloaded, &QPushButton::clicked, this, [this] {
    // The folder may not exist before the first download, and the file manager needs something to
    // open.
    ForceDirectories(DownloadsFolder());
    QDesktopServices::openUrl(QUrl::fromLocalFile(DownloadsFolder()));
  });
  connect(FUi->trkPriority, &QSlider::valueChanged, this, &TfrmSettings::ApplyPriority);
  connect(FUi->edtTempFolder->ApplyButton(), &QPushButton::clicked, this, &TfrmSettings::SetInternalPath);
  connect(FUi->btnRelocateApply, &QPushButton::clicked, this, &TfrmSettings::ApplyCategories);
  // The explanation appears at the first edit and goes away when the list is applied. Code that
  // fills the box itself has to block this signal or hide the label afterwards.
  connect(FUi->mmoCategories, &QPlainTextEdit::textChanged, FUi->lblCategExplain, &QWidget::show);
  connect(FUi->btnScreenResolution, &QPushButton::clicked, this, &TfrmSettings::DisplaySettingsRequested);

  // Animation: the button re-applies the current wallpaper with the choices.
  connect(FUi->btnAnimApply, &QPushButton::clicked, this, [this] {
    // Leaves the button enabled and sends nothing while the program is still starting.
    if (StartupInProgress()) return;
    emit AnimationSettingsApplied();
    FUi->btnAnimApply->setEnabled(false);
  });
  // Any change reaches the animator at once (it takes it when the next file opens).
  const auto animationChanged = [this] {
    // Undoes the disabling done by the button's own handler: there is something new to apply.
    FUi->btnAnimApply->setEnabled(true);
    emit AnimationSettingsChanged();
  };
  // Choosing another radio button toggles two of them, the old one off and the new one on, so
  // AnimationSettingsChanged can go out twice for one click.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{FUi->chkBlank, FUi->radGifDelayAuto, FUi->radGifDelayUser,
                                                                    FUi->radMagNone, FUi->radMagPercent, FUi->radMagFullScr})
    connect(b, &QAbstractButton::toggled, this, animationChanged);
  for (QSpinBox* spin : {FUi->spnGifDelay, FUi->spnMagnification}) connect(spin, &QSpinBox::valueChanged, this, animationChanged);
}

// The controls still exist in the destructor body, so the state can be saved here. If Finish has
// already run, this call does nothing.
TfrmSettings::~TfrmSettings() { Finish(); }

// Keeps plain pointers without taking ownership. The order of the three actions must follow the
// ids from hkNextWall to hkTaskBar, because ApplyHotKey finds an action by its distance from
// hkNextWall.
void TfrmSettings::SetHotKeys(THotKeys* hotKeys, QAction* nextWall, QAction* hideIcons, QAction* taskBar) {
  FHotKeys = hotKeys;
  FHotKeyActions = {nextWall, hideIcons, taskBar};
  // A desktop that decides later says no later.
  if (hotKeys)
    connect(hotKeys, &THotKeys::RegistrationFailed, this, [](int id, const QString& why) {
      // The late refusal carries only the id, so the pair is looked up to get its warning text.
      // The check box stays ticked.
      for (const THotKeyPair& pair : HotKeyPairs())
        if (pair.Id == id) {
          AppLogWarn(QLatin1String(pair.Warning));
          AppLogVerb(why);
        }
    });
}

// The order matters: the stored state comes first because all the rest reads the controls, and the
// internal folder is settled before LoadCategories looks for its file there.
void TfrmSettings::Initialize() {
  FUi->lblCategExplain->hide();
  LoadFormState(this);
  // The explicit calls are needed even though the controls are connected: a control whose stored
  // value equals its present one emits no change signal.
  ApplyHints();
  ApplyOpacity();
  ApplyFont();
  ApplyTrayChoice();
  SetInternalPath();
  LoadCategories();
  ApplyPriority();
  ApplyHotKeys();
  // Only an empty box gets the proposal; a folder the user has stored is kept.
  if (FUi->edtCategFolder->Path().isEmpty())
    FUi->edtCategFolder->SetPath(WithTrailingSlash(MyPicturesFolder()) + QStringLiteral("Korvex categories/"));
  FUi->btnAnimApply->setEnabled(true);
  MarkActivePage();
  // The desktop's screen saver changes when the user edits these, not at every start.
  connect(FUi->chkUsePassword, &QCheckBox::toggled, this, &TfrmSettings::ApplyScreenSaver, Qt::UniqueConnection);
  // Connected after loading, so the stored values do not trigger it. UniqueConnection keeps a
  // second Initialize from doubling the calls.
  connect(FUi->spn_SSInterval, &QSpinBox::valueChanged, this, &TfrmSettings::ApplyScreenSaver, Qt::UniqueConnection);
}

void TfrmSettings::ApplyScreenSaver() {
  // An empty answer means success; otherwise it is the reason, which is only logged.
  const QString why = SetScreenSaver(FUi->spn_SSInterval->value(), FUi->chkUsePassword->isChecked());
  if (!why.isEmpty()) AppLogWarn(QStringLiteral("Screen saver: ") + why);
}

void TfrmSettings::Finish() {
  // Both an explicit call and the destructor lead here, and only the first one does the work.
  if (FFinished) return;
  FFinished = true;
  // FHotKeys is not owned, so it must still be alive when this window finishes or is destroyed.
  if (FHotKeys)
    for (const THotKeyPair& pair : HotKeyPairs()) FHotKeys->Unregister(pair.Id);
  // While starting up the controls may not hold the user's settings yet, and saving them could
  // overwrite the stored ones.
  if (StartupInProgress()) return;
  SaveFormState(this);
}

// ---- reading -------------------------------------------------------------------------------

TStartBehaviour TfrmSettings::StartBehaviour() const {
  // The countdown is the fallback, so it is also the answer when none of these three buttons is
  // checked.
  if (FUi->radChangeInstant->isChecked()) return sbChangeInstant;
  if (FUi->radDontChange->isChecked()) return sbDontChange;
  if (FUi->radChangeAndClose->isChecked()) return sbChangeAndClose;
  return sbStartCountdown;
}
bool TfrmSettings::StartMinimized() const { return FUi->chkStartMinim->isChecked(); }
bool TfrmSettings::MinimizeToTray() const { return FUi->chkTrayMinimize->isChecked(); }
// A disabled check box keeps its tick. With "close to tray" ticked and "minimize to tray" then
// switched off, isChecked is still true but the answer has to be false.
bool TfrmSettings::CloseToTray() const { return FUi->chkCloseToTray->isChecked() && FUi->chkCloseToTray->isEnabled(); }
bool TfrmSettings::AnimatedTrayIcon() const { return FUi->chkAnimTrayIcon->isChecked(); }
bool TfrmSettings::MakeSound() const { return FUi->chkMakeSound->isChecked(); }
QString TfrmSettings::SoundFile() const { return FUi->edtSndFile->text(); }
QString TfrmSettings::ExternalEditor() const { return FUi->edtExtEditor->text(); }
bool TfrmSettings::UseThumbnailCache() const { return FUi->chkUseCache->isChecked(); }
bool TfrmSettings::MoveToCategory() const { return FUi->chkMoveFile->isChecked(); }
bool TfrmSettings::KeepInPlaylistAfterMove() const { return FUi->chkKeepInPlaylist->isChecked(); }
QString TfrmSettings::CategoriesFolder() const { return FUi->edtCategFolder->Path(); }

THotKeySet TfrmSettings::HotKeys() const {
  THotKeySet set;
  for (const THotKeyPair& pair : HotKeyPairs()) {
    const int value = HotKeyCheck(pair)->isChecked() ? KeySequenceToHotKeyCode(HotKeyBox(pair)->keySequence()) : 0;
    // There is no default case: a new pair in HotKeyPairs needs its own line here, or its value is
    // dropped.
    switch (pair.Id) {
      case hkNextWall: set.NextWall = value; break;
      case hkHideIcons: set.HideIcons = value; break;
      case hkTaskBar: set.TaskBar = value; break;
      case hkPanic: set.Panic = value; break;
      case hkRestore: set.Restore = value; break;
    }
  }
  return set;
}

// Finds the control by object name. The callers use the result without a null test, so the names
// in HotKeyPairs must match those in the form.
QCheckBox* TfrmSettings::HotKeyCheck(const THotKeyPair& pair) const {
  return findChild<QCheckBox*>(QLatin1String(pair.Check));
}
QKeySequenceEdit* TfrmSettings::HotKeyBox(const THotKeyPair& pair) const {
  return findChild<QKeySequenceEdit*>(QLatin1String(pair.Box));
}

// ---- pages ---------------------------------------------------------------------------------

QWidget* TfrmSettings::PlaylistPage() const { return FUi->tabPlaylist; }
QWidget* TfrmSettings::PowerPage() const { return FUi->tabPower; }

// Hides only the tabs; the controls on these pages keep their values and the getters still read
// them.
void TfrmSettings::ShowAdvancedPages(bool on) {
  for (QWidget* page : {FUi->tabThumbs, FUi->tabSystem, FUi->tabRelocate, FUi->tabTrayIcon})
    FUi->pgSettings->setTabVisible(FUi->pgSettings->indexOf(page), on);
}

void TfrmSettings::ShowTab(QWidget* page) {
  const int index = FUi->pgSettings->indexOf(page);
  // The page may be one that is kept hidden, so it is made visible before it is selected.
  FUi->pgSettings->setTabVisible(index, true);
  FUi->pgSettings->setCurrentIndex(index);
  show();
  raise();
  activateWindow();
  // currentChanged stays silent when the page was already the current one, so the marking is
  // repeated here.
  MarkActivePage();
}
void TfrmSettings::ShowStartUpTab() { ShowTab(FUi->tabStartUp); }
void TfrmSettings::ShowAviInfoTab() { ShowTab(FUi->tabAviInfo); }
// The delay and the magnification value are filled in whatever the radio buttons say; the receiver
// uses UserDelay and Magnification to tell whether they count.
TAnimationChoices TfrmSettings::AnimationChoices() const {
  TAnimationChoices c;
  c.BlankDesktop = FUi->chkBlank->isChecked();
  c.UserDelay = FUi->radGifDelayUser->isChecked();
  c.UserFrameDelay = FUi->spnGifDelay->value();
  // Tested in this order: none, full screen, percent.
  c.Magnification = FUi->radMagNone->isChecked()      ? TAnimationChoices::None
                    : FUi->radMagFullScr->isChecked() ? TAnimationChoices::FullScreen
                                                      : TAnimationChoices::Percent;
  c.MagnifValue = FUi->spnMagnification->value();
  return c;
}

void TfrmSettings::ShowAnimationTab() { ShowTab(FUi->tabAnimation); }
void TfrmSettings::ShowScreenSaverTab() { ShowTab(FUi->tabScreenSaver); }
void TfrmSettings::ShowGeneralTab() { ShowTab(FUi->tabGeneral); }
void TfrmSettings::ShowPlstSettingsTab() { ShowTab(FUi->tabPlaylist); }

void TfrmSettings::MarkActivePage() {
  QTabBar* bar = FUi->pgSettings->tabBar();
  // An invalid QColor gives a tab its normal text colour back, which clears the mark from the page
  // that was active before.
  for (int i = 0; i < bar->count(); ++i)
    bar->setTabTextColor(i, i == bar->currentIndex() ? palette().color(QPalette::Highlight) : QColor());
}

// ---- applying ------------------------------------------------------------------------------

void TfrmSettings::ApplyHints() {
  THintPolicy& policy = HintPolicy();
  policy.Show = FUi->chkShowTips->isChecked();
  policy.ToStatusBar = FUi->chkShowTipsBar->isChecked();
  policy.DelayMs = FUi->spnHintsDelay->value();
  // The box holds seconds, the policy milliseconds: 10 becomes 10000.
  policy.HideAfterMs = FUi->spnHintHideAfter->value() * 1000;
  // Looks the windows up at each hint, so a main window created later gets them too. The text
  // stays for five seconds.
  policy.StatusHint = [](const QString& hint) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<QMainWindow*>(w)) main->statusBar()->showMessage(hint, 5000);
  };
  emit StatusBarHintsChanged(policy.ToStatusBar);
}

void TfrmSettings::ApplyOpacity() {
  // The box counts to 255 while Qt wants 0.0 to 1.0: 255 gives 1.0 and 51 gives 0.2. Only windows
  // that exist now are changed.
  const qreal opacity = FUi->spnOpacity->value() / 255.0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() != QLatin1String("frmSplash") && !qobject_cast<QMenu*>(w)) w->setWindowOpacity(opacity);
}

void TfrmSettings::ApplyFont() {
  // The designed font is the Windows one; here the desktop's own font is the default, and
  // only a font the user chose is imposed on every window.
  if (FFontDialog->Font.family() == QLatin1String("Tahoma")) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMenu*>(w)) continue;
    w->setFont(FFontDialog->Font);
    // The status bar height is fixed to suit the font: a font 16 pixels high gives a bar of 21.
    if (auto* main = qobject_cast<QMainWindow*>(w))
      main->statusBar()->setFixedHeight(QFontMetrics(FFontDialog->Font).height() + 5);
  }
}

void TfrmSettings::ChooseFont() {
  if (!FFontDialog->Execute(this)) return;
  ApplyFont();
}

void TfrmSettings::ApplyTrayChoice() {
  // Closing to the tray only makes sense together with minimizing to it. The box is disabled but
  // not unticked, so the user's choice returns with it.
  FUi->chkCloseToTray->setEnabled(FUi->chkTrayMinimize->isChecked());
  emit TrayChoiceChanged();
}

QString TfrmSettings::ThumbFolder() const {
  // Equality with DataFolder means the user has not moved the internal folder; only then do the
  // thumbnails go to the cache folder.
  const QString internal = InternalPath();
  return (internal == DataFolder() ? CacheFolder() : internal) + QStringLiteral("Thumbs/");
}

// Worked out from the box at each call. Callers append names directly to the result, so it has to
// end with a slash.
QString TfrmSettings::InternalPath() const { return InternalFolderFrom(FUi->edtTempFolder->Path(), DataFolder()); }

void TfrmSettings::SetInternalPath() {
  const QString folder = InternalPath();
  // Shows the folder really in use when it differs from what was typed.
  if (FUi->edtTempFolder->Path() != folder) FUi->edtTempFolder->SetPath(folder);
  // Without it no wallpaper can be written: the log window comes up.
  if (ForceDirectories(folder) < 0) AppLogError(QStringLiteral("Cannot create the internal folder ") + folder);
  // Sent even when the folder could not be created, so listeners cannot take its existence for
  // granted.
  emit InternalPathChanged(folder);
}

QString TfrmSettings::LockOnFolderPlaylist() const { return InternalPath() + QStringLiteral("LockOnFolder.Korvex"); }

void TfrmSettings::ApplyPriority() {
  const auto asked = TPriorityLevel(FUi->trkPriority->value());
  QString why;
  const TPriorityLevel real = SetProcessPriority(asked, &why);
  FUi->lblPriority->setText(QStringLiteral("Priority now: ") + PriorityLevelName(real));
  if (real == asked) return;
  // The system decides; the box shows what we really run at.
  AppLogWarn(QStringLiteral("Cannot set the process priority to ") + PriorityLevelName(asked) +
             QStringLiteral(" (") + why + QStringLiteral("); it stays ") + PriorityLevelName(real));
  // Without the blocker, moving the slider back would call ApplyPriority again from within itself.
  const QSignalBlocker block(FUi->trkPriority);
  FUi->trkPriority->setValue(real);
}

void TfrmSettings::ApplyHotKey(const THotKeyPair& pair) {
  QCheckBox* check = HotKeyCheck(pair);
  QKeySequenceEdit* box = HotKeyBox(pair);
  // Code 0 stands for no usable key.
  const int code = KeySequenceToHotKeyCode(box->keySequence());
  if (code == 0 && check->isChecked()) {
    // This toggles the box, and its handler calls ApplyHotKey a second time, now with the box
    // unticked, which reaches Unregister below.
    check->setChecked(false);  // its own handler unregisters
    return;
  }
  if (!FHotKeys) return;
  // The ids from hkNextWall to hkTaskBar must be consecutive: hkNextWall gives index 0, hkTaskBar
  // index 2. Higher ids, panic and restore, have no command.
  QAction* command = pair.Id <= hkTaskBar ? FHotKeyActions[size_t(pair.Id - hkNextWall)] : nullptr;
  if (!check->isChecked()) {
    FHotKeys->Unregister(pair.Id);
    return;
  }
  // The code cannot be 0 here: a ticked box without a key and an unticked box have both returned
  // above.
  const QKeySequence key = HotKeyCodeToKeySequence(code);
  // Set before registering, so the shortcut works in our own windows even if the desktop refuses
  // the global key.
  if (command) command->setShortcut(key);
  const QString why = FHotKeys->Register(pair.Id, key[0]);
  if (!why.isEmpty()) {
    AppLogWarn(QLatin1String(pair.Warning));
    AppLogVerb(key.toString() + QStringLiteral(": ") + why);
  }
}

void TfrmSettings::ApplyHotKeys() {
  // Empty means hot keys can be used; otherwise it is the end of the sentence "Hot keys are ...".
  // Without a THotKeys object it is empty too, and ApplyHotKey then stops at its own null test.
  const QString none = FHotKeys ? FHotKeys->NotAvailable() : QString();
  FUi->lblHotKeysNotAvailable->setText(none.isEmpty() ? QString() : QStringLiteral("Hot keys are ") + none + QLatin1Char('.'));
  FUi->lblHotKeysNotAvailable->setVisible(!none.isEmpty());
  for (const THotKeyPair& pair : HotKeyPairs()) {
    HotKeyCheck(pair)->setEnabled(none.isEmpty());
    // Gives the reason on the disabled box itself, and clears it when hot keys are available.
    HotKeyCheck(pair)->setToolTip(none.isEmpty() ? QString() : FUi->lblHotKeysNotAvailable->text());
  }
  if (!none.isEmpty()) {
    // Logged once per window, however often the keys are applied.
    if (!FHotKeysLogged) AppLogInfo(QStringLiteral("Global hot keys are ") + none);
    FHotKeysLogged = true;
    // The shortcuts still work inside our own window.
    for (const THotKeyPair& pair : HotKeyPairs())
      if (pair.Id <= hkTaskBar && FHotKeyActions[size_t(pair.Id - hkNextWall)] && HotKeyCheck(pair)->isChecked())
        FHotKeyActions[size_t(pair.Id - hkNextWall)]->setShortcut(HotKeyBox(pair)->keySequence());
    // Nothing is registered globally in this case.
    return;
  }
  for (const THotKeyPair& pair : HotKeyPairs()) ApplyHotKey(pair);
}

bool TfrmSettings::eventFilter(QObject* watched, QEvent* event) {
  // Entering the box unticks its check box, whose handler unregisters the key. The user ticks it
  // again to make the new key live.
  if (event->type() == QEvent::FocusIn)
    for (const THotKeyPair& pair : HotKeyPairs())
      if (watched == HotKeyBox(pair)) HotKeyCheck(pair)->setChecked(false);
  return QWidget::eventFilter(watched, event);
}

// ---- categories ----------------------------------------------------------------------------

void TfrmSettings::LoadCategories() {
  const QString file = InternalPath() + QStringLiteral("Categories.txt");
  // Without a file of the user's, the designed list.
  const TCategoriesCheck check =
      CheckCategories(QFileInfo(file).isFile() ? StringFromFile(file) : FUi->mmoCategories->toPlainText());
  FCategories = check.Categories;  // a hand-edited file with a bad line gives no categories
  // Keeps textChanged from showing the explanation label, since this is not an edit by the user.
  const QSignalBlocker block(FUi->mmoCategories);
  FUi->mmoCategories->setPlainText(FCategories.join(QLatin1Char('\n')));
  emit CategoriesChanged(FCategories);
}

void TfrmSettings::ApplyCategories() {
  if (!FUi->edtCategFolder->PathIsValidMsg()) return;
  // Nothing changes until the list has passed the check and the file is written; on either failure
  // the categories in force stay and the user's text remains in the box.
  const TCategoriesCheck check = CheckCategories(FUi->mmoCategories->toPlainText());
  if (!check.Error.isEmpty()) {
    ShowErrorBox(check.Error);
    return;
  }
  QString why;
  const QString file = InternalPath() + QStringLiteral("Categories.txt");
  QByteArray text;
  // Every line gets an ending, the last one included: Cars and Sea become "Cars\r\nSea\r\n" in
  // UTF-8.
  for (const QString& c : check.Categories) text += c.toUtf8() + "\r\n";
  if (!WriteFileAtomically(file, text, &why)) {
    ShowErrorBox(QStringLiteral("Cannot save ") + file + QStringLiteral(": ") + why);
    return;
  }
  FCategories = check.Categories;
  FUi->mmoCategories->setPlainText(FCategories.join(QLatin1Char('\n')));
  // Must follow setPlainText, whose textChanged signal has just shown the label.
  FUi->lblCategExplain->hide();
  emit CategoriesChanged(FCategories);
}

// ---- buttons -------------------------------------------------------------------------------

void TfrmSettings::ResetCache() {
  const QString folder = ThumbFolder();
  // Drops the final slash, ".../Thumbs/" to ".../Thumbs", because a path ending in a slash leads
  // through a link to its target and the link would go unnoticed.
  const QFileInfo info(folder.chopped(1));
  // A link is removed, never followed: its target is not ours.
  if (info.isSymLink()) QFile::remove(info.filePath());
  else if (info.isDir()) QDir(folder).removeRecursively();
  // Both the removed link and the emptied folder are replaced by a fresh, empty folder.
  if (ForceDirectories(folder) < 0) ShowErrorBox(QStringLiteral("EmptyDirectory - Cannot reconstruct directory!"));
}

void TfrmSettings::RestoreWallpaper() {
  const QString file = ReadSystemValue(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("OriginalWallpaper"));
  // If no value is stored or its file is gone, an empty string is sent, so the receiver must be
  // ready for one.
  emit RestoreWallpaperRequested(QFileInfo(file).isFile() ? file : QString());
}
