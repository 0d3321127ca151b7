/*
 * Keeps the playlist in memory and its file in step with a three-way merge. FBase holds the items
 * the file had at the last read or write, so comparing it with the file and with the list tells
 * who added or removed what. Load and Save both finish by renewing FStamp and FBase, which must
 * describe the same state of the file.
 */
#include "app/core/acPlaylistHolder.h"

#include "common/ccAppData.h"
#include "common/ccFileLock.h"
#include "common/ccLog.h"
#include "settings/SystemValues.h"

#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {
constexpr int kLockWaitMs = 10000;
}

TPlaylistHolder::TStamp TPlaylistHolder::StampOf(const QString& file) {
  const QFileInfo info(file);
  // The default stamp has Size -1, which Save takes as having nothing to merge against.
  if (!info.isFile()) return {};
  quint64 identity = 0;
#ifndef _WIN32
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) == 0) identity = quint64(st.st_ino);
#endif
  return {info.size(), info.lastModified(), identity};
}

bool TPlaylistHolder::Load(const QString& file) {
  TFileLock lock(file);
  lock.Acquire(kLockWaitMs);  // a reader that finds a writer stuck still reads
  int cursor = 0;
  if (!List.Load(file, cursor)) return false;
  FStamp = StampOf(file);
  RememberBase();
  // The stored cursor may lie outside the list: 12 in a list of 5 becomes 4.
  if (!List.IsEmpty()) Playlist.SetCursorPosition(qBound(0, cursor, List.Count() - 1));
  return true;
}

bool TPlaylistHolder::LoadLast() {
  const QString last = ReadLastPlaylistValue();
  return !last.isEmpty() && QFileInfo(last).isFile() && Load(last);
}

bool TPlaylistHolder::MakeCommandLinePlaylist(const QString& image) {
  List.NewPlaylist(DataFolder() + QStringLiteral("Commando.Korvex"));
  // With stamp and base cleared, Save replaces an earlier file of this name instead of merging its
  // items in.
  FStamp = {};
  FBase.clear();
  List.AppendFile(image);
  if (List.IsEmpty()) return false;
  Playlist.SetCursorPosition(List.Count() - 1);
  return Save();
}

void TPlaylistHolder::RememberBase() {
  FBase.clear();
  for (int i = 0; i < List.Count(); ++i) FBase.insert(List.Items(i)->ItemNameRef());
}

void TPlaylistHolder::MergeFromDisk() {
  TWallpaperListIO disk;
  disk.RememberAsLast = false;
  int cursor = 0;
  if (!disk.Load(List.FileName, cursor)) return;
  QSet<QString> onDisk;
  QStringList added;
  for (int i = 0; i < disk.Count(); ++i) {
    const QString item = disk.Items(i)->ItemNameRef();
    onDisk.insert(item);
    // With base {a, b}, file {b, c} and list {a, b, d}, c is appended, a is removed below, and d
    // stays because the base never had it.
    if (!FBase.contains(item) && List.FindItemExact(item) < 0) added << item;
  }
  // The cursor stays on its record, wherever removals move it.
  const QString current = List.IsEmpty() || !Playlist.CurrentWallpaper() ? QString() : Playlist.CurrentWallpaper()->ItemNameRef();
  // Removed outside: in the file when we read it, gone from it now.
  int removed = 0;
  // Runs backwards so that a deletion does not shift the indexes still to be visited.
  for (int i = List.Count() - 1; i >= 0; --i) {
    const QString item = List.Items(i)->ItemNameRef();
    if (FBase.contains(item) && !onDisk.contains(item)) {
      List.DeleteItem(i);
      ++removed;
    }
  }
  const int before = List.Count();
  for (const QString& item : added) List.AppendFile(item);
  // If the current item itself was removed, the cursor keeps its position, clamped to the shorter
  // list.
  if (const int at = current.isEmpty() ? -1 : List.FindItemExact(current); at >= 0) Playlist.SetCursorPosition(at);
  else if (!List.IsEmpty()) Playlist.SetCursorPosition(qBound(0, Playlist.CursorPosition(), List.Count() - 1));
  LogIfReady(lvInfos, QStringLiteral("The playlist changed outside: %1 items added, %2 removed.")
                          .arg(List.Count() - before)
                          .arg(removed));
}

bool TPlaylistHolder::Save() {
  if (List.FileName.isEmpty()) return false;
  TFileLock lock(List.FileName);
  QString why;
  if (!lock.Acquire(kLockWaitMs, &why)) {
    LogIfReady(lvErrors, QStringLiteral("Cannot save the playlist: ") + why);
    return false;
  }
  // Compared under the lock, so that writers who also take it cannot slip in between the check and
  // the write.
  if (FStamp.Size >= 0 && StampOf(List.FileName) != FStamp) MergeFromDisk();
  if (!List.Save(Cursor())) return false;
  // Renewed after our own write, or the next save would take it for an outside change. A failed
  // save leaves the old stamp and base in place, so a retry still merges.
  FStamp = StampOf(List.FileName);
  RememberBase();
  return true;
}
