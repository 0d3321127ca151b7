/*
 * Turns menu commands, grid gestures and folder-lock events into calls on the playlist, the
 * wallpaper list and the host's callbacks. Changes come back through the callbacks set in the
 * constructor: the grid is refreshed first, then PlaylistChanged tells the rest of the program.
 * Initialize must follow construction to bring in settings and the lock action; Finish stops the
 * lock and saves, and the destructor calls it too. While a folder lock runs it owns the list's
 * contents, so adding, deleting and moving items ask RefusedByLock first. Pictures wanted ahead of
 * time are fetched one by one on a worker thread, while a download by the list itself shows a
 * panel and disables the grid.
 */
#include "library/ui/TfrmPlaylist.h"

#include "common/ccAppData.h"
#include "common/ccFileNames.h"
#include "common/ccCursor.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "platform/FileManager.h"
#include "platform/RecentDocuments.h"
#include "settings/SystemValues.h"
#include "settings/ZenloIniFile.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmPlaylist.h"

#include <QActionEvent>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kLockRefusal = QStringLiteral(
    "You cannot edit the playlist because you are in 'Lock on folder' mode and the program automatically maintains the "
    "playlist.\r\nTo get manual control back, disengage the 'Lock on folder'.");
const QString kRecentFoldersFile = QStringLiteral("Recent locked folders.txt");
// Busy adds a "please wait" status line for lists longer than this; a list of exactly 100 items
// does not get it.
constexpr int kBigList = 100;

// Keeps the end of the path, where the file name is. The dots count towards the limit, so with max
// 120 a path of 200 characters becomes three dots and its last 117 characters.
QString Shortened(const QString& path, int max) { return path.size() <= max ? path : QStringLiteral("...") + path.right(max - 3); }

// The lock button says whether the lock is on. The action is at times checked with its signals
// blocked; the buttons showing it hear of every change all the same.
class TLockCaption : public QObject {
public:
  using QObject::QObject;
  // Setting the icon text changes the action, which sends another ActionChanged to the button and
  // so leads back here. The caption is therefore stored as a property before the text is set, and
  // the second call finds it equal and returns. Without that order the two would call each other
  // without end.
  static void Follow(QAction* action) {
    const QString caption = action->isChecked() ? QStringLiteral("Locked on folder") : QString();  // off: the action's own text
    if (action->property("lockCaption").toString() == caption) return;
    action->setProperty("lockCaption", caption);
    action->setIconText(caption);
  }
  // Looks at the event but does not consume it: the base class returns false, so the button still
  // handles the change itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ActionChanged) Follow(static_cast<QActionEvent*>(event)->action());
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

TfrmPlaylist::TfrmPlaylist(TPlayList& playlist, TPlaylistWindowHost host, QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmPlaylist>()), FPlaylist(playlist), FList(playlist.Wallpapers()),
      FHost(std::move(host)), FThumbs(playlist.Wallpapers()), FLock(playlist.Wallpapers()) {
  FUi->setupUi(this);
  FGrid = new TPlayListGrid(FPlaylist, FThumbs, FUi->pnlGrid);
  auto* gridLayout = new QVBoxLayout(FUi->pnlGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(FGrid);
  // Giving the window the focus puts it in the grid, so the arrow keys and Delete work at once.
  setFocusProxy(FGrid);
  FUi->btnPlaylist->setMenu(FUi->mnuPlaylist);
  FUi->btnEdit->setMenu(FUi->mnuEdit);
  FUi->btnSort->setMenu(FUi->mnuSort);
  FUi->btnView->setMenu(FUi->mnuView);
  for (QMenu* m : Menus()) addActions(m->actions());  // their shortcuts work inside the window
  FMruMenu = new QMenu(QStringLiteral("Re&cent playlists..."), this);
  FMruMenu->setObjectName(QStringLiteral("mnuMRU"));
  FUi->mnuPlaylist->insertMenu(FUi->actSavePlaylist, FMruMenu);
  FCategoriesMenu = new QMenu(QStringLiteral("Move to folder"), this);
  FCategoriesMenu->setObjectName(QStringLiteral("mnuMoveToFolder"));
  FUi->mnuEdit->insertMenu(FUi->actCopyToFolder, FCategoriesMenu);
  // Leaves the submenu empty and disabled until real categories are passed in.
  SetCategories({});
  FLockFoldersMenu = new QMenu(this);
  FUi->btnRecent->setMenu(FLockFoldersMenu);
  FUi->grpLockOnFolder->setObjectName(QStringLiteral("grpLockOnFolder"));
#ifndef _WIN32
  // No drive letters here, and the folder opens in whatever file manager the desktop has.
  FUi->actShowDrive->setVisible(false);
  FUi->actOpenInExplorer->setText(QStringLiteral("&Open in file manager"));
#endif
  // The folder lock's group belongs to the playlist modifiers, shown here: its values are kept there.
  SetFormOfPart(FUi->grpLockOnFolder, QStringLiteral("frmPlstModifiers"));

  // The list and the cursor tell the grid, and through it the rest of the program.
  FList.OnChanged = [this] { ListChanged(); };
  FList.OnLoaded = [this] { ListLoaded(); };
  // The grid moves first, so that whoever hears PlaylistChanged and asks about the selection finds
  // the grid already on the new cursor.
  FPlaylist.OnCurPosChanged = [this] {
    FGrid->FollowCursor();
    emit PlaylistChanged();
  };
  connect(FGrid, &TPlayListGrid::CursorMoved, this, &TfrmPlaylist::PlaylistChanged);
  connect(FGrid, &TPlayListGrid::ApplyRequested, this, [this] {
    if (FHost.ApplyCurrent) FHost.ApplyCurrent();
  });
  // The key is the command, with the command's own checks (the folder lock first).
  connect(FGrid, &TPlayListGrid::DeleteRequested, FUi->actDeleteFromPlaylist, &QAction::trigger);
  connect(FGrid, &TPlayListGrid::FilesDropped, this, &TfrmPlaylist::AppendDropped);
  connect(FGrid, &TPlayListGrid::RenameFailed, this, [this](const QString& message) {
    PWallpaper w = FPlaylist.CurrentWallpaper();
    if (w && w->IsOnline()) QGuiApplication::clipboard()->setText(w->FURL);
    ShowInfoBox(message);
  });
  connect(&FLock, &TFolderLock::Stopped, this, &TfrmPlaylist::LockStopped);
  connect(&FLock, &TFolderLock::Notice, this, [this](const QString& text) {
    AppLogWarn(text);
    emit NoticeText(text);
  });
  // The watcher belongs to the window's thread and reports there, so DownloadFinished may touch
  // the list and the grid although the download itself ran on a worker.
  connect(&FFetch, &QFutureWatcher<TFetch>::finished, this, &TfrmPlaylist::DownloadFinished);
  // The panel over the window while the list downloads a picture.
  FDownloadPanel = new QFrame(this);
  FDownloadPanel->setObjectName(QStringLiteral("pnlDownload"));
  FDownloadPanel->setFrameShape(QFrame::StyledPanel);
  FDownloadPanel->setAutoFillBackground(true);
  auto* panelLayout = new QVBoxLayout(FDownloadPanel);
  auto* downloading = new QLabel(QStringLiteral("Downloading..."), FDownloadPanel);
  downloading->setObjectName(QStringLiteral("lblDownloading"));
  FDownloadLink = new QLabel(FDownloadPanel);
  FDownloadLink->setObjectName(QStringLiteral("lblDownloadLink"));
  FDownloadLink->setOpenExternalLinks(true);
  FDownloadProgress = new QLabel(FDownloadPanel);
  FDownloadProgress->setObjectName(QStringLiteral("lblDownloadProgress"));
  for (QLabel* l : {downloading, FDownloadLink, FDownloadProgress}) {
    l->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(l);
  }
  for (QLabel* l : {FDownloadLink, FDownloadProgress}) l->setProperty("kxFilledAtRunTime", QStringLiteral("Caption"));
  FDownloadPanel->hide();
  FList.OnBeforeDownload = [this](PWallpaper w) { BeforeDownload(w); };
  FList.OnAfterDownload = [this](PWallpaper w) { AfterDownload(w); };
  // Commands about the current item follow it.
  connect(this, &TfrmPlaylist::PlaylistChanged, this, [this] {
    // The list is tested for emptiness before the current item is asked for, a pattern repeated in
    // the commands below. With no item, or a local one, both download commands go grey.
    PWallpaper w = FList.IsEmpty() ? nullptr : FPlaylist.CurrentWallpaper();
    const bool online = w && w->IsOnline();
    FUi->actRedownload->setEnabled(online);
    FUi->actResetDownload->setEnabled(online);
  });
  ConnectCommands();
  // The grid's right-click menu: the window's commands about the item under the cursor.
  auto* apply = new QAction(QStringLiteral("&Apply/refresh wallpaper"), this);
  apply->setObjectName(QStringLiteral("actApplyFromGrid"));
  connect(apply, &QAction::triggered, this, [this] {
    if (FHost.ApplyCurrent) FHost.ApplyCurrent();
  });
  FGrid->ContextMenu = new QMenu(this);
  FGrid->ContextMenu->setObjectName(QStringLiteral("mnuGrid"));
  FGrid->ContextMenu->addAction(apply);
  FGrid->ContextMenu->addSeparator();
  // These are the same action objects as in the window's own menus, so the enabled state and the
  // lock check made in ConnectCommands hold here without any wiring of their own.
  FGrid->ContextMenu->addActions({FUi->actWallProp, FUi->actFileDetails});
  FGrid->ContextMenu->addSeparator();
  FGrid->ContextMenu->addAction(FUi->actRename);
  FGrid->ContextMenu->addMenu(FCategoriesMenu);
  FGrid->ContextMenu->addAction(FUi->actMoveToFolder);
  FGrid->ContextMenu->addSeparator();
  FGrid->ContextMenu->addActions({FUi->actDeleteFromPlaylist, FUi->actDeleteFromDisk});
  FGrid->ContextMenu->addSeparator();
  FGrid->ContextMenu->addAction(FUi->actOpenInExplorer);
}

// The order matters. The queue is emptied and the watcher disconnected first, so that a finishing
// download neither reaches this object nor starts the next one; the worker holds copies of its
// strings and needs nothing from the window. The callbacks capture this, and the list and playlist
// were handed in from outside, so the callbacks are cleared last to keep them from calling a
// window that is gone.
TfrmPlaylist::~TfrmPlaylist() {
  FFetchQueue.clear();
  FFetch.disconnect(this);  // a download still running finishes unheard
  Finish();
  FLock.Stop();
  FList.OnChanged = nullptr;
  FList.OnLoaded = nullptr;
  FList.OnBeforeDownload = nullptr;
  FList.OnAfterDownload = nullptr;
  FPlaylist.OnCurPosChanged = nullptr;
}

QList<QMenu*> TfrmPlaylist::Menus() const { return {FUi->mnuPlaylist, FUi->mnuEdit, FUi->mnuSort, FUi->mnuView}; }
QAction* TfrmPlaylist::ShuffleAction() const { return FUi->actShuffle; }
QWidget* TfrmPlaylist::LockGroup() const { return FUi->grpLockOnFolder; }

// Both settings and lockAction may be null; the parts that depend on them are then skipped. The
// lock action is connected near the end, after the folder field has been filled, so an action that
// arrives already checked gets its caption here but starts no lock.
void TfrmPlaylist::Initialize(TIniFile* settings, const QString& internalFolder, QAction* lockAction) {
  FSettings = settings;
  FInternalFolder = internalFolder;
  FLockAction = lockAction;
  LoadFormState(this);
  if (FSettings) {
    const QString app = AppName();
    FDragDropHints = FSettings->ReadInteger(app, QStringLiteral("ShowHintDragDrop"), 0);
    FLastAddedFolder = FSettings->ReadString(app, QStringLiteral("LastAddedFolders"), MyPicturesFolder());
    FMru.Load(*FSettings);
    const TZenloIniFile general(app, FSettings->FileName());
    QFont font = FGrid->font();
    if (general.Read(QStringLiteral("PlaylistFont"), font)) FGrid->setFont(font);
    try {
      FGridColor = general.ReadColor(QStringLiteral("PlaylistColor"), clBtnFace);
    } catch (const EKorvexError& e) {
      AppLogWarn(e.Message());  // a damaged value: the default colour
    }
    QPalette palette = FGrid->palette();
    palette.setColor(QPalette::Base, TColorToQColor(FGridColor));
    FGrid->setPalette(palette);
  }
  if (FUi->edtTrackPath->text().isEmpty()) FUi->edtTrackPath->setText(MyPicturesFolder());
  // The folder and the file name are joined without a separator, so internalFolder has to end with
  // one. StartLockOnFolder relies on the same for its two files.
  TIniFile folders(FInternalFolder + kRecentFoldersFile);
  FLockFolders.Load(folders);
  RebuildRecentMenus();
  // Called outright because switches that did not change during loading send no toggled signal,
  // and the grid would keep its own defaults.
  DisplaySwitched();
  if (FLockAction) {
    FUi->btnLock->setDefaultAction(FLockAction);
    FUi->btnLock->installEventFilter(new TLockCaption(FUi->btnLock));
    TLockCaption::Follow(FLockAction);
    connect(FLockAction, &QAction::toggled, this, &TfrmPlaylist::ActionLock);
  }
  // textEdited reports typing but not setText. That lets the default folder be filled in above
  // without side effects, and it is why the browse button and the recent folders call
  // TrackPathEdited themselves after setting the text.
  connect(FUi->edtTrackPath, &QLineEdit::textEdited, this, &TfrmPlaylist::TrackPathEdited);
}

// Does its work once; the flag makes the destructor's call harmless after an earlier one. The lock
// is stopped in any case, but if the program is still starting up nothing is written, so values
// not fully read yet do not replace the stored ones.
void TfrmPlaylist::Finish() {
  if (FFinished) return;
  FFinished = true;
  FLock.Stop();
  if (StartupInProgress()) return;
  SaveFormState(this);
  if (!FSettings) return;
  // The destructor runs this code too, and an exception leaving a destructor ends the program, so
  // a failed save is logged here.
  try {
    const QString app = AppName();
    FSettings->BeginUpdate();
    FSettings->WriteInteger(app, QStringLiteral("ShowHintDragDrop"), FDragDropHints);
    FSettings->WriteString(app, QStringLiteral("LastAddedFolders"), FLastAddedFolder);
    FSettings->EndUpdate();
    // The font and colour go through a second object on the same settings file. The first batch is
    // closed before this one opens, so the two do not overlap.
    TZenloIniFile general(app, FSettings->FileName());
    general.BeginUpdate();
    general.Write(QStringLiteral("PlaylistFont"), FGrid->font());
    general.WriteColor(QStringLiteral("PlaylistColor"), FGridColor);
    general.EndUpdate();
  } catch (const EKorvexError& e) {
    AppLogError(QStringLiteral("Cannot save the playlist window's settings: ") + e.Message());
  }
}

// Runs the work on this thread and returns when it is done, with the busy cursor object alive
// throughout. The count is read beforehand, because the work may well shrink the list. The
// template's body is in this source file, so other files cannot instantiate it.
template <typename F>
void TfrmPlaylist::Busy(F&& work) {
  TBusyCursor busy;
  if (FList.Count() > kBigList) emit StatusText(QStringLiteral("This operation might take some time. Please wait..."));
  work();
}

void TfrmPlaylist::ConnectCommands() {
  auto on = [this](QAction* a, auto&& f) { connect(a, &QAction::triggered, this, std::forward<decltype(f)>(f)); };
  // Commands that edit the playlist ask the lock first.
  auto editing = [this, on](QAction* a, std::function<void()> f) {
    // The lock is asked at the moment of the click, since it can start or stop long after the
    // wiring. Greyed-out actions would not be enough: deleting and moving stay enabled under a
    // lock and are turned down here with an explanation.
    on(a, [this, f] {
      if (!RefusedByLock()) f();
    });
  };
  on(FUi->actNewPlaylist, [this] { NewPlaylist(); });
  on(FUi->actOpenPlaylist, [this] { OpenPlaylist(); });
  on(FUi->actSavePlaylist, [this] { SavePlaylist(); });
  on(FUi->actSavePlaylistAs, [this] { SavePlaylistAs(QStringLiteral("Save current playlist as:")); });
  on(FUi->actLocatePlaylist, [this] {
    if (FList.FileName.isEmpty()) ShowWarningBox(QStringLiteral("Playlist has no name. Please save the playlist first!"));
    else if (QString why; !ShowInFileManager(FList.FileName, &why)) ShowWarningBox(why);
  });
  editing(FUi->actAddFiles, [this] { AddFiles(); });
  editing(FUi->actAddFolder, [this] { AddFolder(); });
  editing(FUi->actDeleteFromPlaylist, [this] { DeleteSelected(false); });
  editing(FUi->actDeleteFromDisk, [this] { DeleteSelected(true); });
  editing(FUi->actMoveUp, [this] { FPlaylist.MoveSelectedUp(); });
  editing(FUi->actMoveDown, [this] { FPlaylist.MoveSelectedDown(); });
  editing(FUi->actClearPlaylist, [this] {
    if (!MesajYesNo(QStringLiteral("Are you sure you want to clear the current playlist?"), QStringLiteral("Heads up!"))) return;
    FList.Clear();
    if (FHost.ClearHistory) FHost.ClearHistory();
  });
  editing(FUi->actDeleteDead, [this] { Busy([this] { FPlaylist.DeleteDeadFiles(); }); });
  editing(FUi->actDeleteDupes, [this] { Busy([this] { FPlaylist.DeleteDuplicates(); }); });
  editing(FUi->actDeletePlayed, [this] { Busy([this] { FPlaylist.RemovePlayed(); }); });
  on(FUi->actResetPlayed, [this] { FList.ResetPlayed(); });
  connect(FUi->actShuffle, &QAction::toggled, this, [this](bool on) { FList.Shuffle = on; });
  on(FUi->actGenerateThumbs, [this] { GenerateAllThumbnails(); });
  on(FUi->actDownloadAll, [this] { DownloadAll(); });
  editing(FUi->actAddOnlineImages, [this] {
    if (FHost.AddOnlineImages) FHost.AddOnlineImages();
  });
  editing(FUi->actAddPreselected, [this] {
    if (FHost.AddPreselected) FHost.AddPreselected();
  });
  on(FUi->actSendToFriend, [this] {
    PWallpaper w = FList.IsEmpty() ? nullptr : FPlaylist.CurrentWallpaper();
    if (!w) ShowWarningBox(QStringLiteral("Cannot find wallpaper!"));
    else if (FHost.SendToFriend) FHost.SendToFriend(w->LocalFile);
  });
  on(FUi->actRedownload, [this] {
    PWallpaper w = FList.IsEmpty() ? nullptr : FPlaylist.CurrentWallpaper();
    if (w && w->IsOnline()) FList.DownloadWall(w);
  });
  on(FUi->actResetDownload, [this] {
    FList.ResetDownloadInfo();
    // Thumbnails of online items may come from the copies whose download state was just reset, so
    // they are dropped; those of local items stay valid and are kept.
    for (int i = 0; i < FList.Count(); ++i)
      if (FList.Items(i)->Location == flOnline) FThumbs.Invalidate(FList.Items(i));
    FGrid->CountChanged();
  });
  on(FUi->actOpenInExplorer, [this] { OpenInFileManager(); });
  on(FUi->actExternalEditor, [this] { OpenInExternalEditor(); });
  on(FUi->actCopyToFolder, [this] { CopyOrMoveToFolder(false); });
  editing(FUi->actMoveToFolder, [this] { CopyOrMoveToFolder(true); });
  on(FUi->actRename, [this] { FGrid->StartRename(); });
  on(FUi->actSelectAll, [this] { FGrid->SelectAll(); });
  on(FUi->actFileDetails, [this] { ShowFileDetails(); });
  on(FUi->actWallProp, [this] {
    PWallpaper w = FList.IsEmpty() ? nullptr : FPlaylist.CurrentWallpaper();
    // A null item must not reach EditProperties from here, because null is what actGlobalProp
    // passes to the same callback when no single wallpaper is meant.
    if (!w) ShowInfoBox(QStringLiteral("No wallpaper selected"));
    else if (FHost.EditProperties) FHost.EditProperties(w);
  });
  on(FUi->actGlobalProp, [this] {
    if (FHost.EditProperties) FHost.EditProperties(nullptr);
  });
  on(FUi->actPlaylistSettings, [this] {
    if (FHost.OpenPlaylistSettings) FHost.OpenPlaylistSettings();
  });
  // The table is gone when this method returns, so each slot below captures its own copy of the
  // sort. The sorts are connected with on, not editing, and therefore run without asking the
  // folder lock.
  const std::pair<QAction*, std::function<void(TPlayList&)>> sorts[] = {
      {FUi->actSortName, [](TPlayList& p) { p.SortByFilename(); }}, {FUi->actSortPath, [](TPlayList& p) { p.SortByPath(); }},
      {FUi->actSortSize, [](TPlayList& p) { p.SortBySize(); }},     {FUi->actSortRating, [](TPlayList& p) { p.SortByRating(); }},
      {FUi->actSortWidth, [](TPlayList& p) { p.SortByWidth(); }},   {FUi->actSortHeight, [](TPlayList& p) { p.SortByHeight(); }},
      {FUi->actRandomize, [](TPlayList& p) { p.Randomize(); }},     {FUi->actReverse, [](TPlayList& p) { p.ReverseOrder(); }}};
  for (const auto& [action, sort] : sorts)
    on(action, [this, sort = sort] {
      if (FList.IsEmpty()) return;
      Busy([&] { sort(FPlaylist); });
    });
  for (QAction* a : {FUi->actShowDrive, FUi->actShowExtension, FUi->actShowNumbers, FUi->actShowPath, FUi->actShowName,
                     FUi->actShowResol, FUi->actShowThumbs})
    connect(a, &QAction::toggled, this, &TfrmPlaylist::DisplaySwitched);
  connect(FUi->edtSearch, &QLineEdit::textChanged, this, [this](const QString& text) { FPlaylist.JumpTo(text); });
  connect(FUi->btnBrowseFolder, &QToolButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder"), FUi->edtTrackPath->text());
    if (folder.isEmpty()) return;
    FUi->edtTrackPath->setText(folder);
    TrackPathEdited();
  });
}

// ---------------------------------------------------------------- list events

void TfrmPlaylist::ListChanged() {
  // The grid takes the new count before anyone else hears of the change, so a listener does not
  // meet geometry for cells that no longer exist.
  FGrid->CountChanged();
  emit PlaylistChanged();
}

void TfrmPlaylist::ListLoaded() {
  if (FHost.ListReplaced) FHost.ListReplaced();
  if (FHost.ClearHistory) FHost.ClearHistory();
  const QString name = FList.GetScreenName();
  emit StatusText(QStringLiteral("Playlist: ") + name);
  LogIfReady(lvInfos, QStringLiteral("Playlist loaded - ") + name);
  // If this changes the button, toggled writes the same value back into FList.Shuffle, so the
  // round trip alters nothing.
  FUi->actShuffle->setChecked(FList.Shuffle);
}

// ---------------------------------------------------------------- loading and saving

bool TfrmPlaylist::LoadPlaylist(const QString& file) {
  // True means the file is open on return, even if it was open before. The lock ends before any of
  // the checks, so a call with a missing file also leaves lock mode. The currently open playlist,
  // on the other hand, is left alone until the new file has passed the trial read.
  StopLockOnFolder();
  if (FHost.ClearPreview) FHost.ClearPreview();
  if (!QFileInfo(file).isFile()) {
    ShowErrorBox(QStringLiteral("File does not exist!") + sLineBreak + file);
    return false;
  }
  // Both paths are made absolute, so a relative and a full spelling of one file compare equal.
  // Symbolic links are not resolved; a link to the open file counts as another file.
  if (!FList.FileName.isEmpty() && QFileInfo(file).absoluteFilePath() == QFileInfo(FList.FileName).absoluteFilePath())
    return true;  // already open: no reload, no save
  LogIfReady(lvInfos, QStringLiteral("Loading playlist..."));
  emit StatusText(QStringLiteral("Loading playlist..."));
  const auto failed = [&] {
    ShowErrorBox(QStringLiteral("Cannot load the playlist: ") + sLineBreak + file + sLineBreak + sLineBreak +
                 QStringLiteral("The file is locked, corrupted or it was generated with a different Korvex version."));
    return false;
  };
  // Read once aside first: a file that does not load must not cost the playlist that is open.
  {
    TWallpaperListIO probe;
    probe.RememberAsLast = false;
    // Load needs somewhere to put the cursor; this value is thrown away with the probe, and the
    // host's LoadFile does the load that counts.
    int cursor = 0;
    if (!probe.Load(file, cursor)) return failed();
  }
  if (FHost.StopAnimations) FHost.StopAnimations();
  // The last moment to save the old list, since LoadFile replaces it. A list without a file name
  // is not saved here, and the user is not asked.
  if (FHost.AutoSave && FHost.AutoSave() && !FList.FileName.isEmpty() && FHost.SaveFile) FHost.SaveFile();
  if (FHost.ClearHistory) FHost.ClearHistory();
  // A host without a LoadFile callback ends in the same error as a file that fails to load.
  if (!FHost.LoadFile || !FHost.LoadFile(file)) return failed();
  emit CaptionSuffix(QFileInfo(file).completeBaseName());
  if (QString why; !AddRecentDocument(file, QStringLiteral("application/x-korvex-playlist"), &why)) AppLogWarn(why);
  FMru.Add(QFileInfo(file).absoluteFilePath());
  if (FSettings) FMru.Save(*FSettings);
  RebuildRecentMenus();
  // Shuffle and grid followed the load already; the other modes keep their own timing.
  if (FHost.StartCountdown && (!FHost.SlideShowMode || FHost.SlideShowMode())) FHost.StartCountdown();
  return true;
}

// Looks for the file before calling LoadPlaylist, which would show an error box for a missing one.
// A deleted or never recorded playlist just gives false.
bool TfrmPlaylist::LoadLastPlaylist() {
  const QString last = ReadLastPlaylistValue();
  return !last.isEmpty() && QFileInfo(last).isFile() && LoadPlaylist(last);
}

void TfrmPlaylist::NewPlaylist() {
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Name for the new playlist:"), FLastAddedFolder,
                                                    QStringLiteral("Korvex playlists (*.Korvex)"));
  if (file.isEmpty()) return;
  StopLockOnFolder();
  if (FHost.ClearPreview) FHost.ClearPreview();
  // The ending is compared without regard to case: "trip.korvex" is kept as typed, while "trip"
  // becomes "trip.Korvex".
  FList.NewPlaylist(file.endsWith(QLatin1String(".Korvex"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".Korvex"));
  if (FHost.ClearHistory) FHost.ClearHistory();
  // SavePlaylist would return without writing here, because it refuses an empty list.
  WriteNamedPlaylist();  // the new, empty file
}

void TfrmPlaylist::OpenPlaylist() {
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open a playlist..."), FLastAddedFolder,
                                                    QStringLiteral("Korvex playlists (*.Korvex)"));
  if (!file.isEmpty()) LoadPlaylist(file);
}

void TfrmPlaylist::SavePlaylist() {
  if (FList.IsEmpty()) return;  // an emptied list never overwrites its file
  if (FList.FileName.isEmpty()) {
    SavePlaylistAs(QStringLiteral("Save playlist as..."));
    return;
  }
  WriteNamedPlaylist();
}

// Expects FList.FileName to be set already, as both callers see to. A missing SaveFile callback is
// reported like a failed save, so the user is not left thinking that the list is on disk.
void TfrmPlaylist::WriteNamedPlaylist() {
  if (FHost.SaveFile && FHost.SaveFile())
    emit StatusText(QStringLiteral("Playlist saved as: ") + Shortened(FList.FileName, 120));
  else
    ShowErrorBox(QStringLiteral("Cannot save the playlist: ") + FList.FileName);
}

void TfrmPlaylist::SavePlaylistAs(const QString& title) {
  QString file = QFileDialog::getSaveFileName(this, title, FLastAddedFolder,
                                              QStringLiteral("Korvex playlists (*.Korvex)"));
  if (file.isEmpty()) return;
  if (!file.endsWith(QLatin1String(".Korvex"), Qt::CaseInsensitive)) file += QStringLiteral(".Korvex");
  if (!FPlaylist.SaveAs(file)) {
    ShowErrorBox(QStringLiteral("Cannot save the playlist: ") + file);
    return;
  }
  emit StatusText(QStringLiteral("Playlist saved as: ") + Shortened(file, 120));
  FMru.Add(file);
  if (FSettings) FMru.Save(*FSettings);
  RebuildRecentMenus();
  // Reached after a successful save only, so a folder that could not be written to does not become
  // the next dialog's starting point.
  FLastAddedFolder = QFileInfo(file).absolutePath();
}

// Builds both recent menus anew from FMru and FLockFolders, so it has to be called after either of
// them changes. Each entry captures its own copy of the path and does not depend on its place in
// the list.
void TfrmPlaylist::RebuildRecentMenus() {
  FMruMenu->clear();
  for (const QString& file : FMru.Items())
    FMruMenu->addAction(QFileInfo(file).completeBaseName(), this, [this, file] {
      if (file.endsWith(QLatin1String(".Korvex"), Qt::CaseInsensitive)) LoadPlaylist(file);
    })->setToolTip(file);
  FMruMenu->setEnabled(!FMru.Items().isEmpty());
  FLockFoldersMenu->clear();
  for (const QString& folder : FLockFolders.Items())
    FLockFoldersMenu->addAction(folder, this, [this, folder] {
      FUi->edtTrackPath->setText(folder);
      TrackPathEdited();
    });
  FUi->btnRecent->setEnabled(!FLockFolders.Items().isEmpty());
}

// ---------------------------------------------------------------- adding and deleting

bool TfrmPlaylist::RefusedByLock() {
  // True tells the caller to stop, and the user has been told why by then, so callers add no
  // message of their own.
  if (!FLock.Running()) return false;
  ShowInfoBox(kLockRefusal);
  return true;
}

// The tally is reset first so that the text covers this batch alone, and add must therefore finish
// its work before it returns. If five files come and two are skipped, the reason goes to the log
// and status bar; if all five are skipped, Added is 0 and a box is shown as well.
void TfrmPlaylist::Admit(const std::function<void()>& add) {
  FList.Tally = {};
  add();
  const QString skipped = FList.SkippedText();
  if (skipped.isEmpty()) return;
  LogIfReady(lvWarnings, skipped);
  emit StatusText(skipped);
  if (FList.Tally.Added == 0) ShowInfoBox(skipped);
}

void TfrmPlaylist::AppendDropped(const QStringList& files) {
  if (RefusedByLock()) return;
  Admit([&] {
    QStringList names;
    TBusyCursor busy;
    for (const QString& f : files) {
      // Loose files are collected while folders are added on the spot, so folder contents go in
      // first. Dropping a.jpg, a folder and b.jpg adds the folder's pictures, then a.jpg and b.jpg
      // in one call.
      if (!QFileInfo(f).isDir()) names << f;
      else if (const QString cut = FList.AppendFolder(f, true); !cut.isEmpty()) emit StatusText(cut);
    }
    FPlaylist.AppendFiles(names, false);
  });
}

void TfrmPlaylist::AddFiles() {
  QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add images"), FLastAddedFolder,
                                                    TWallpaperList::SupportedFilesFilter());
  if (files.isEmpty()) return;
  FLastAddedFolder = QFileInfo(files.first()).absolutePath();
  Admit([&] {
    TBusyCursor busy;
    FPlaylist.AppendFiles(files, false);
  });
  ShowDragDropHint();
}

void TfrmPlaylist::AddFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select folder to load its content"), FLastAddedFolder);
  if (folder.isEmpty()) return;
  FLastAddedFolder = folder;
  // Kept disabled while the folder is read, so the command cannot be started a second time on top
  // of itself.
  FUi->actAddFolder->setEnabled(false);
  Admit([&] {
    TBusyCursor busy;
    if (const QString cut = FList.AppendFolder(folder, true); !cut.isEmpty()) emit StatusText(cut);
    FPlaylist.SelectLastItem();
  });
  // Taken from the lock's state and not simply set to true, because SetLockUi keeps this action
  // disabled while a lock runs.
  FUi->actAddFolder->setEnabled(!FLock.Running());
  ShowDragDropHint();
}

// Shown after the first two additions made through the dialogs, then no more. The counter goes 0,
// 1, 2; Finish stores it and Initialize reads it back, so the limit holds across sessions.
void TfrmPlaylist::ShowDragDropHint() {
  if (FDragDropHints >= 2) return;
  ++FDragDropHints;
#ifdef _WIN32
  ShowInfoBox(QStringLiteral("Hint! CRLF You may find it easier to drag and drop images/folders from Windows Explorer into Korvex."));
#else
  ShowInfoBox(QStringLiteral("Hint! CRLF You may find it easier to drag and drop images/folders from your file manager into Korvex."));
#endif
}

// Serves both delete commands and the grid's Delete key. The cells come from the grid, which
// reduces them to the current cell when range selection is off; a null rectangle means there is
// nothing to delete.
void TfrmPlaylist::DeleteSelected(bool physically) {
  if (FList.IsEmpty()) return;
  const QRect cells = FGrid->SelectedCells();
  if (cells.isNull()) return;
  Busy([&] { FPlaylist.DeleteRange(cells, physically); });
}

void TfrmPlaylist::CopyOrMoveToFolder(bool move) {
  if (FList.IsEmpty()) return;
  const QString folder = QFileDialog::getExistingDirectory(this, move ? QStringLiteral("Move to folder") : QStringLiteral("Copy to folder"),
                                                           FLastAddedFolder);
  if (folder.isEmpty()) return;
  TBusyCursor busy;
  // The third argument is the one SetCategories fills from how.Keep. It is fixed at true here, for
  // moving and copying alike.
  const TMoveReport r = FPlaylist.MoveToFolder(FPlaylist.PositionsIn(FGrid->SelectedCells()), folder, true, move);
  emit StatusText(QStringLiteral("%1 files %2 to %3%4")
                      .arg(r.Copied)
                      .arg(move ? QStringLiteral("moved") : QStringLiteral("copied"), folder,
                           r.Failed ? QStringLiteral(", %1 failed (see the log)").arg(r.Failed) : QString()));
}

void TfrmPlaylist::SetCategories(const QStringList& categories) {
  FCategoriesMenu->clear();
  for (const QString& category : categories) {
    QString name = category;
    // In a menu text the ampersand marks the shortcut letter and is not part of the name.
    // "&Nature" is shown with its N underlined, and the files go to the subfolder "Nature".
    name.remove(QLatin1Char('&'));
    FCategoriesMenu->addAction(category, this, [this, name] {
      if (FList.IsEmpty() || !FHost.CategoryMove) return;
      // Asked at each click, so a change in the host's settings applies without rebuilding the
      // menu.
      const TCategoryMove how = FHost.CategoryMove();
      if (how.Folder.isEmpty()) return;
      // The lock objects only when items would leave the playlist; with Keep set the list stays as
      // it is, and the files may be copied or moved during a lock.
      if (!how.Keep && RefusedByLock()) return;
      TBusyCursor busy;
      const TMoveReport r = FPlaylist.MoveToFolder(FPlaylist.PositionsIn(FGrid->SelectedCells()), QDir(how.Folder).filePath(name), how.Keep, how.Move);
      emit StatusText(QStringLiteral("%1 files %2 to %3").arg(r.Copied).arg(how.Move ? QStringLiteral("moved") : QStringLiteral("copied"), name));
    });
  }
  FCategoriesMenu->setEnabled(!categories.isEmpty());
}

// ---------------------------------------------------------------- the current item

void TfrmPlaylist::OpenInFileManager() {
  if (EmptyPlaylistCheck(false)) return;
  PWallpaper w = FPlaylist.CurrentWallpaper();
  if (!w) return;
  if (w->IsOnline()) QDesktopServices::openUrl(QUrl(w->FURL));
  else if (QString why; !ShowInFileManager(w->LocalFile, &why)) ShowWarningBox(why);
}

void TfrmPlaylist::OpenInExternalEditor() {
  PWallpaper w = FList.IsEmpty() ? nullptr : FPlaylist.CurrentWallpaper();
  const QString editor = FHost.ExternalEditor ? FHost.ExternalEditor() : QString();
  // The editor is checked before the picture, so a missing editor is reported even when the
  // playlist is empty. An item without a local file then ends the command quietly.
  if (editor.isEmpty() || !QFileInfo(editor).isFile()) {
    ShowInfoBox(QStringLiteral("No external editor has been defined. You can define one now."));
    if (FHost.OpenGeneralSettings) FHost.OpenGeneralSettings();
    return;
  }
  if (!w || w->LocalFile.isEmpty()) return;
  // The file is one argument, never part of a command line a shell reads.
  if (!QProcess::startDetached(editor, {w->LocalFile})) ShowWarningBox(QStringLiteral("Cannot start ") + editor);
}

void TfrmPlaylist::ShowFileDetails() {
  PWallpaper w = FList.IsEmpty() ? nullptr : FPlaylist.CurrentWallpaper();
  if (!w) {
    ShowInfoBox(QStringLiteral("No wallpaper selected"));
    return;
  }
  ShowInfoBox(QStringLiteral("FILE PROPERTIES") + sLineBreak + sLineBreak + w->GetProperties());
}

void TfrmPlaylist::GenerateAllThumbnails() {
  // A service of its own on every core, so scrolling the grid does not cancel it; it keeps
  // next to nothing in memory, the thumbnails go to their files.
  std::vector<PWallpaper> all;
  for (int i = 0; i < FList.Count(); ++i)
    if (!FList.Items(i)->IsOnline()) all.push_back(FList.Items(i));
  if (all.empty()) return;
  auto* service = new TThumbnailService(FList, this);
  service->SetCacheLimit(1);
  const int total = int(all.size());
  auto done = std::make_shared<int>(0);
  // Counts the Ready signals and reports each 16th and the last: with 40 pictures, at 16, 32 and
  // 40. The service removes itself at the full count, which relies on one signal per picture, and
  // uses deleteLater because it is still in the middle of sending the signal. The counter is
  // shared because it must outlive this method.
  connect(service, &TThumbnailService::Ready, this, [this, service, done, total](PWallpaper) {
    if (++*done % 16 == 0 || *done == total)
      emit StatusText(QStringLiteral("Generating thumbnails: %1 of %2").arg(*done).arg(total));
    if (*done == total) service->deleteLater();
  });
  service->Want(all);
}

void TfrmPlaylist::ApplyGridSettings(const TGridSettings& g) {
  FGrid->SetRangeSelect(g.RangeSelect);
  FGrid->SetCellSize(g.CellSize, g.ThumbPerRow);
  // An invalid colour leaves the present highlight in place. CellHilight is a plain field and
  // draws nothing by itself, hence the update at the end.
  if (g.CursorColor.isValid()) FGrid->CellHilight = g.CursorColor;
  FGrid->setFont(g.Font);
  FGrid->viewport()->update();
}

void TfrmPlaylist::DisplaySwitched() {
  TCellNameShow show;
  show.Drive = FUi->actShowDrive->isChecked();
  show.Extension = FUi->actShowExtension->isChecked();
  show.Numbers = FUi->actShowNumbers->isChecked();
  show.Path = FUi->actShowPath->isChecked();
  // The three flags are plain fields, so they are set before SetShow, and the refresh it brings
  // already sees all of them.
  FGrid->ShowName = FUi->actShowName->isChecked();
  FGrid->ShowResol = FUi->actShowResol->isChecked();
  FGrid->ShowThumbs = FUi->actShowThumbs->isChecked();
  FGrid->SetShow(show);
}

// Returns whether the list is still empty at the end, not at the start. With addIfEmpty the file
// dialog runs to its end inside trigger, so the second test sees what was added; during a lock
// that action is disabled and trigger does nothing. The countdown stopped here is restarted only
// if the list filled up without addIfEmpty.
bool TfrmPlaylist::EmptyPlaylistCheck(bool addIfEmpty) {
  if (!FList.IsEmpty()) return false;
  if (FHost.ClearPreview) FHost.ClearPreview();
  if (FHost.StopCountdown) FHost.StopCountdown();
  if (addIfEmpty) FUi->actAddFiles->trigger();
  else if (!FLock.Running() && !StartupInProgress())
    ShowInfoBox(QStringLiteral("The playlist is empty! Drag and drop some images into Korvex."));
  const bool empty = FList.IsEmpty();
  if (!empty && !addIfEmpty && FHost.StartCountdown) FHost.StartCountdown();
  return empty;
}

// Shuffle gives no fixed next item, so nothing is fetched then. The position wraps: with ten items
// and the cursor on 9, (9 + 1) % 10 gives 0. The emptiness test also keeps the remainder from
// dividing by zero.
void TfrmPlaylist::PreDownloadNext() {
  if (FList.Shuffle || FList.IsEmpty()) return;
  const int next = (FPlaylist.CursorPosition() + 1) % FList.Count();
  PWallpaper w = FList.Items(next);
  if (w->Location != flOnline || IsExistingFile(w->LocalFile) || !w->CanRetryFailedDown()) return;
  FetchAhead(w->FURL);
}

// Queues addresses and not items, because an item may be deleted before its turn. An address
// already waiting is not added twice. If a download is running, DownloadFinished takes the queue
// further.
void TfrmPlaylist::FetchAhead(const QString& url) {
  if (std::find(FFetchQueue.begin(), FFetchQueue.end(), url) == FFetchQueue.end()) FFetchQueue.push_back(url);
  if (!FFetch.isRunning()) NextDownload();
}

// Starts at most one download and returns; addresses no longer in the list are dropped on the way
// to it. The worker gets copies of the address and the target path, so it does not touch the list,
// which belongs to the window's thread.
void TfrmPlaylist::NextDownload() {
  while (!FFetchQueue.empty()) {
    const QString url = FFetchQueue.front();
    FFetchQueue.pop_front();
    const int at = FList.FindItemExact(url);
    if (at < 0) continue;  // gone meanwhile
    const QString target = FList.Items(at)->DownloadTarget();
    FFetch.setFuture(QtConcurrent::run([url, target] {
      TFetch f{url, target};
      f.Ok = FetchDownload(url, target, &f.Size);
      return f;
    }));
    return;
  }
}

void TfrmPlaylist::DownloadFinished() {
  const TFetch f = FFetch.result();
  // The item is looked up again by address, as the list may have been sorted, trimmed or replaced
  // during the download. If it is gone the result is ignored, but the queue still moves on.
  // Failures are passed to AdoptDownload too.
  if (const int at = FList.FindItemExact(f.Url); at >= 0) {
    FList.Items(at)->AdoptDownload(f.Target, f.Ok, f.Size);
    FThumbs.Invalidate(FList.Items(at));  // made again from the new file when next shown
    FGrid->CountChanged();
  }
  NextDownload();
}

namespace {
// The site and the picture's name, linked to its address: "example.com" + line break + "a.jpg".
QString DownloadLinkText(const QString& address) {
  const QUrl url(address);
  QString site = url.host().toLower();
  if (site.startsWith(QLatin1String("www."))) site.remove(0, 4);
  if (site.count(QLatin1Char('.')) > 1 && !site.front().isDigit()) site.remove(0, site.indexOf(QLatin1Char('.')) + 1);
  // The query is cut off first, so a slash inside it is not taken for the last one of the path:
  // "p/a.jpg?s=1/2" gives "a.jpg". With neither slash nor colon both searches give -1, and the
  // name starts at 0.
  QString name = address.section(QLatin1Char('?'), 0, 0);
  name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char(':'))) + 1);
  // The label reads this as rich text, so each part is escaped. All three go into one arg call,
  // which fills the places in a single pass; with chained calls, a "%2" inside an address would be
  // taken for a place to fill.
  return QStringLiteral("<a href=\"%1\">%2<br>%3</a>").arg(address.toHtmlEscaped(), site.toHtmlEscaped(), name.toHtmlEscaped());
}
}  // namespace

// The parent is changed first because the position is relative to it, and setParent hides the
// widget, so show must follow. The text has to be set before the call, since the size comes from
// it, with 300 as the least width. In a window 800 wide such a panel starts at 250.
void TfrmPlaylist::ShowDownloadPanel(QWidget* over) {
  if (FDownloadPanel->parentWidget() != over) FDownloadPanel->setParent(over);
  FDownloadPanel->adjustSize();
  FDownloadPanel->resize(qMax(FDownloadPanel->width(), 300), FDownloadPanel->height());
  FDownloadPanel->move((over->width() - FDownloadPanel->width()) / 2, (over->height() - FDownloadPanel->height()) / 2);
  FDownloadPanel->show();
  FDownloadPanel->raise();
}

// Opens what AfterDownload closes: the busy cursor, the disabled grid and, for a single download,
// the panel. The grid's former state is kept in one field, so the two calls must come in pairs and
// not nest.
void TfrmPlaylist::BeforeDownload(PWallpaper w) {
  FDownloadLink->setText(DownloadLinkText(w->FURL));
  if (!FDownloadingAll) {
    FDownloadProgress->clear();
    ShowDownloadPanel(this);
  }
  CursorBusy();
  if (FHost.PreviewOnlineImage) FHost.PreviewOnlineImage();
  FGridWasEnabled = FGrid->isEnabled();
  FGrid->setEnabled(false);
  // Draws the panel at once, without waiting for the event loop to get its turn.
  FDownloadPanel->repaint();
}

void TfrmPlaylist::AfterDownload(PWallpaper w) {
  FGrid->setEnabled(FGridWasEnabled);
  if (!FDownloadingAll) FDownloadPanel->hide();
  if (FHost.PreviewWallpaper) FHost.PreviewWallpaper(w);  // first: it names the item in the status bar
  if (w->FailedDownload || w->FailedThumbnail) emit StatusText(QStringLiteral("Download failed: ") + w->FURL);
  FThumbs.Invalidate(w);  // the picture that came, not its stand-in
  FGrid->CountChanged();
  CursorNotBusy();
}

void TfrmPlaylist::DownloadAll() {
  const int online = FList.OnlineWallpaperCount();
  if (online == 0) {
    ShowInfoBox(QStringLiteral("The playlist doesn't contain online wallpapers."));
    return;
  }
  // Up to nine online wallpapers are fetched without asking; from ten on the user has to confirm.
  if (online >= 10 &&
      !MesajYesNo(QString::number(online) + QStringLiteral(" online wallpapers found. This may take a while.") + sLineBreak +
                  QStringLiteral("Are you sure you want to wait?")))
    return;
  // The list keeps the rules: copies that exist stay, a failure waits its minutes, only what came counts.
  FDownloadingAll = true;
  FDownloadProgress->clear();
  ShowDownloadPanel(window());
  const int done = FList.DownloadAll([this](const QString& progress) {
    FDownloadProgress->setText(progress);
    FDownloadProgress->repaint();
  });
  FDownloadingAll = false;
  FDownloadPanel->hide();
  // The panel was lent to the top-level window so that it could sit in its middle. Taking it back
  // returns ownership to this widget.
  FDownloadPanel->setParent(this);
  FGrid->CountChanged();
  emit NoticeText(QStringLiteral("Downloaded %1 online wallpapers").arg(done));
}

// ---------------------------------------------------------------- the folder lock

void TfrmPlaylist::SetLockUi(bool on) {
  // Thumbnail generation and downloading everything have no lock check of their own in
  // ConnectCommands, so being disabled here is what holds them back during a lock.
  for (QAction* a : {FUi->actClearPlaylist, FUi->actDeleteDead, FUi->actDeleteDupes, FUi->actDeletePlayed, FUi->actAddFolder,
                     FUi->actAddFiles, FUi->actAddOnlineImages, FUi->actAddPreselected, FUi->actGenerateThumbs, FUi->actDownloadAll})
    a->setEnabled(!on);
  FUi->lblLockNote->setVisible(on);
}

void TfrmPlaylist::ActionLock(bool on) {
  TBusyCursor busy;
  const QString path = FUi->edtTrackPath->text().trimmed();
  // Only a warning: an empty folder can still be locked on, and the method carries on.
  if (on && QFileInfo(path).isDir() && QDir(path).isEmpty()) ShowWarningBox(QStringLiteral("Folder you locked on is empty!"));
  if (!on) {
    StopLockOnFolder();
  } else if (FolderLockProblem(path).isEmpty()) {
    StartLockOnFolder();
  } else {
    if (FLockAction) {
      // With signals blocked, unchecking the action does not call this method again as if the user
      // had switched the lock off.
      const QSignalBlocker block(FLockAction);
      FLockAction->setChecked(false);
    }
    ShowWarningBox(QStringLiteral("Cannot lock on folder: ") + path);
  }
  // Reads the real state instead of using the argument, because StartLockOnFolder can fail and has
  // no return value to say so.
  SetLockUi(FLock.Running());
}

void TfrmPlaylist::StartLockOnFolder() {
  emit NoticeText(QStringLiteral("Locking on folder..."));
  if (FHost.StopCountdown) FHost.StopCountdown();
  const QString folder = FUi->edtTrackPath->text().trimmed();
  FLockFolders.Add(folder);
  // The folder history is a convenience, so failing to write it is logged and the lock goes ahead.
  try {
    TIniFile recent(FInternalFolder + kRecentFoldersFile);
    FLockFolders.Save(recent);
  } catch (const EKorvexError& e) {
    AppLogWarn(e.Message());
  }
  RebuildRecentMenus();
  // The open playlist is saved under its own name before the lock starts filling the list from the
  // folder.
  if (FHost.AutoSave && FHost.AutoSave() && !FList.FileName.isEmpty() && FHost.SaveFile) FHost.SaveFile();
  QString why;
  if (!FLock.Start(folder, FInternalFolder + QStringLiteral("LockOnFolder.Korvex"), &why)) {
    if (FLockAction) {
      const QSignalBlocker block(FLockAction);
      FLockAction->setChecked(false);
    }
    ShowErrorBox(why);
    return;
  }
  FPlaylist.SelectLastItem();
  if (FHost.StartCountdown) FHost.StartCountdown();
  emit CaptionSuffix(QStringLiteral("Locked on folder"));
}

void TfrmPlaylist::StopLockOnFolder() {
  // During startup with no lock running nothing is touched, so a lock action that is already
  // checked keeps its state when, for example, a playlist is loaded. Later calls go through even
  // with no lock running and put the button and commands back in order.
  if (StartupInProgress() && !FLock.Running()) return;
  FLock.Stop();
  if (FLockAction && FLockAction->isChecked()) {
    const QSignalBlocker block(FLockAction);
    FLockAction->setChecked(false);
  }
  SetLockUi(false);
}

// Runs when the lock reports that it has ended. The action is unchecked with its signals blocked,
// so ActionLock does not run and the commands have to be enabled here. The reason goes to the log,
// without a box.
void TfrmPlaylist::LockStopped(const QString& why) {
  if (FLockAction) {
    const QSignalBlocker block(FLockAction);
    FLockAction->setChecked(false);
  }
  SetLockUi(false);
  AppLogError(QStringLiteral("Lock On Folder disabled: ") + why);
}

// The first typed character ends the lock, because the field no longer names the locked folder. A
// half-typed path is usually not a folder yet, so only the length problem is reported now and the
// rest waits for ActionLock. It is recognised by its wording, so "longer than" must stay in
// FolderLockProblem's message.
void TfrmPlaylist::TrackPathEdited() {
  StopLockOnFolder();
  const QString path = FUi->edtTrackPath->text().trimmed();
  if (const QString problem = FolderLockProblem(path); problem.contains(QLatin1String("longer than"))) ShowErrorBox(problem);
}
