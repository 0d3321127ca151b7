#pragma once
// "Lock on folder": the playlist follows one folder and its subfolders. Starting watches the
// folder first and then rebuilds the list from it, so nothing made meanwhile is missed; while
// it runs, files that arrive join and files that go leave, one sweep per burst of changes.
//
// A file joins once it is complete: when its writer closes it or when it is moved in whole. A
// name that appears and is never written (a hard link) joins after LinkWaitMs. A writer that
// pauses never lets half a file in.

#include "library/KxWallpaperListIO.h"
#include "platform/DirectoryWatch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

class TFolderLock : public QObject {
  Q_OBJECT
public:
  explicit TFolderLock(TWallpaperListIO& list, QObject* parent = nullptr);
  ~TFolderLock() override;

  // Rebuilds the list from `folder` (the lock playlist `lockPlaylist`, when it loads, gives
  // the default properties) and follows it. False with the reason when the folder is missing
  // or cannot be watched; the list is left as it was.
  bool Start(const QString& folder, const QString& lockPlaylist, QString* why = nullptr);
  void Stop();
  bool Running() const { return FWatch.Running() || FRescan.isActive(); }
  // With a trailing "/".
  QString Folder() const { return FFolder; }

  // A big copy is applied while it goes on, so its files join as fast as they are written.
  int SettleMs = 20;      // quiet time that ends a burst
  int BurstMaxMs = 100;   // a long burst is applied this often while it goes on
  int LinkWaitMs = 1000;  // an appeared name nobody writes joins after this
  int RescanMs = 10000;   // when changes may go unreported

  TDirectoryWatch& Watch() { return FWatch; }
  // Applies what has arrived complete so far (the settle timer calls it; so does a quit).
  void Settle();

signals:
  // A burst has been applied to the list.
  void Applied(int added, int removed);
  // The lock ended by itself: the folder went away or the watch failed.
  void Stopped(const QString& why);
  // Something the user should know while the lock goes on (too few watches, a network drive).
  void Notice(const QString& text);

private:
  void OnChanges(const QList<TWatchEvent>& batch);
  void Rescan();
  void EndWith(const QString& why);

  TWallpaperListIO& FList;
  TDirectoryWatch FWatch;
  QString FFolder;
  QTimer FSettle;
  QElapsedTimer FBurst;  // since the first change not yet applied
  QTimer FRescan;
  QSet<QString> FToAdd;
  QSet<QString> FToRemove;
  QStringList FFoldersGone;
  struct TAppeared {
    QElapsedTimer Since;
    bool Writing = false;
  };
  QHash<QString, TAppeared> FAppeared;
};

// Where locking on a folder refuses: a missing folder, or a path too long for the system.
QString FolderLockProblem(const QString& folder);
