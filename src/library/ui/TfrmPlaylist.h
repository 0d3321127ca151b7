#pragma once
// The playlist window, docked in the main window's playlist page: the grid, the commands that
// edit the playlist, the recent playlists, and the folder lock. It owns its actions; the main
// window puts them in its menus and tells it what it needs from the rest of the program.

#include "common/ccColors.h"
#include "common/ccRecentList.h"
#include "library/KxFolderLock.h"
#include "library/ui/TPlayListGrid.h"
#include "settings/ui/TfrmSettingsPlst.h"

#include <QFutureWatcher>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace Ui {
class frmPlaylist;
}
class QAction;
class QFrame;
class QLabel;
class QMenu;
class TIniFile;

// Where "Move to folder" puts the selected files, and how.
struct TCategoryMove {
  QString Folder;  // the categories folder, with a trailing "/"
  bool Move = true;
  bool Keep = true;
};

// What the window needs from the program around it.
struct TPlaylistWindowHost {
  std::function<bool(const QString&)> LoadFile;  // the playlist file into the list (under its lock)
  std::function<bool()> SaveFile;                // the list into its file (merging outside changes)
  std::function<bool()> AutoSave;                // "Automatically save the playlist"
  std::function<void()> ClearHistory;
  std::function<void()> ListReplaced;            // the list was filled anew (any load, the lock)
  std::function<void()> ClearPreview;
  std::function<void()> StopCountdown;
  std::function<void()> StopAnimations;          // the old playlist's animation ends with it
  std::function<void()> StartCountdown;
  std::function<bool()> SlideShowMode;           // a loaded playlist starts the countdown only then
  std::function<void()> ApplyCurrent;            // "&Apply/refresh wallpaper"
  std::function<void()> OpenPlaylistSettings;
  std::function<void()> OpenGeneralSettings;
  std::function<QString()> ExternalEditor;       // the editor chosen in the settings
  std::function<TCategoryMove()> CategoryMove;
  std::function<void(PWallpaper)> EditProperties;  // null: the playlist's global set
  std::function<void()> AddOnlineImages;           // the window that takes addresses
  std::function<void()> AddPreselected;            // the shipped lists of online wallpapers
  std::function<void(const QString&)> SendToFriend;  // the composer with this file attached
  std::function<void()> PreviewOnlineImage;        // the preview's stand-in while a picture comes
  std::function<void(PWallpaper)> PreviewWallpaper;
};

class TfrmPlaylist : public QWidget {
  Q_OBJECT
public:
  TfrmPlaylist(TPlayList& playlist, TPlaylistWindowHost host, QWidget* parent = nullptr);
  ~TfrmPlaylist() override;

  // Reads the window's settings and the recent lists; `lockAction` is the main window's
  // "Lock on folder" action, whose checked state is the lock's.
  void Initialize(TIniFile* settings, const QString& internalFolder, QAction* lockAction);
  // Stops the lock and writes the window's settings (not while starting up).
  void Finish();

  // Load playlist: the rules every way of opening a playlist shares. True when it is loaded
  // (or was already).
  bool LoadPlaylist(const QString& file);
  // At start-up without a file: the last playlist; false when there is none to load.
  bool LoadLastPlaylist();
  // True (after telling the user) when the folder lock forbids editing the playlist.
  bool RefusedByLock();
  // The lock follows the action's checked state.
  void ActionLock(bool on);
  void StopLockOnFolder();
  bool Locked() const { return FLock.Running(); }
  // The folder lock's own window controls, for the main window's mode panel.
  QWidget* LockGroup() const;
  // Nothing in the list: the countdown stops and the user is told or asked for images.
  // True when the list is (still) empty.
  bool EmptyPlaylistCheck(bool addIfEmpty);
  // The item after the cursor, fetched ahead on a worker (downloads included) so the next
  // change does not wait; no panel, the grid stays usable.
  void PreDownloadNext();
  // Files dropped on the grid or the main window: appended unless the lock forbids it.
  void AppendDropped(const QStringList& files);
  // Runs an add; what the admission rules turned away is told once (status bar and log),
  // in a box when nothing at all came in.
  void Admit(const std::function<void()>& add);

  // One "Move to folder" entry per category.
  void SetCategories(const QStringList& categories);
  QMenu* CategoriesMenu() const { return FCategoriesMenu; }

  // The grid as the playlist settings say.
  void ApplyGridSettings(const TGridSettings& g);
  TPlayListGrid* Grid() const { return FGrid; }
  QMenu* RecentPlaylistsMenu() const { return FMruMenu; }
  QList<QMenu*> Menus() const;
  QAction* ShuffleAction() const;

signals:
  void StatusText(const QString& text);
  void NoticeText(const QString& text);
  // The caption's suffix: the playlist's name, or "Locked on folder".
  void CaptionSuffix(const QString& suffix);
  // The cursor, the count or the current item changed: menus and preview follow.
  void PlaylistChanged();

private:
  // Downloads ahead run one at a time on a worker with copies; records are written here, and
  // only if they are still in the list. Closing the window drops what has not started.
  struct TFetch {
    QString Url, Target;
    bool Ok = false;
    qint64 Size = 0;
  };
  void FetchAhead(const QString& url);
  void NextDownload();
  void DownloadFinished();
  // The list's downloads on this thread, as the user asked for them: the panel shows which
  // picture comes, the grid waits.
  void BeforeDownload(PWallpaper w);
  void AfterDownload(PWallpaper w);
  void ShowDownloadPanel(QWidget* over);
  void DownloadAll();
  void ConnectCommands();
  void ListLoaded();
  void ListChanged();
  void AddFiles();
  void AddFolder();
  void DeleteSelected(bool physically);
  void NewPlaylist();
  void OpenPlaylist();
  void SavePlaylist();
  void SavePlaylistAs(const QString& title);
  void WriteNamedPlaylist();
  void CopyOrMoveToFolder(bool move);
  void OpenInFileManager();
  void OpenInExternalEditor();
  void GenerateAllThumbnails();
  void ShowFileDetails();
  void DisplaySwitched();
  void ShowDragDropHint();
  void RebuildRecentMenus();
  void StartLockOnFolder();
  void LockStopped(const QString& why);
  void TrackPathEdited();
  void SetLockUi(bool on);
  template <typename F>
  void Busy(F&& work);

  std::unique_ptr<Ui::frmPlaylist> FUi;
  TPlayList& FPlaylist;
  TWallpaperListIO& FList;
  TPlaylistWindowHost FHost;
  TThumbnailService FThumbs;
  TPlayListGrid* FGrid;
  TFolderLock FLock;
  QAction* FLockAction = nullptr;
  TIniFile* FSettings = nullptr;
  QString FInternalFolder;
  TRecentList FMru;
  TRecentList FLockFolders;
  QMenu* FMruMenu;
  QMenu* FLockFoldersMenu;
  QMenu* FCategoriesMenu;
  QString FLastAddedFolder;
  int FDragDropHints = 0;
  TColor FGridColor = clBtnFace;
  bool FFinished = false;
  QFutureWatcher<TFetch> FFetch;
  std::deque<QString> FFetchQueue;
  QFrame* FDownloadPanel;
  QLabel* FDownloadLink;
  QLabel* FDownloadProgress;
  bool FDownloadingAll = false;
  bool FGridWasEnabled = true;
};
