#include "app/core/acPlaylistHolder.h"

#include "common/ccAppData.h"
#include "common/ccFileLock.h"
#include "common/ccLog.h"
#include "settings/SystemValues.h"

#include <QFileInfo>

namespace {
constexpr int kLockWaitMs = 10000;
}

TPlaylistHolder::TStamp TPlaylistHolder::StampOf(const QString& file) {
  const QFileInfo info(file);
  if (!info.isFile()) return {};
  return {info.size(), info.lastModified()};
}

bool TPlaylistHolder::Load(const QString& file) {
  TFileLock lock(file);
  lock.Acquire(kLockWaitMs);  // a reader that finds a writer stuck still reads
  int cursor = 0;
  if (!List.Load(file, cursor)) return false;
  FStamp = StampOf(file);
  if (!List.IsEmpty()) Playlist.SetCursorPosition(qBound(0, cursor, List.Count() - 1));
  return true;
}

bool TPlaylistHolder::LoadLast() {
  const QString last = ReadLastPlaylistValue();
  return !last.isEmpty() && QFileInfo(last).isFile() && Load(last);
}

bool TPlaylistHolder::MakeCommandLinePlaylist(const QString& image) {
  List.NewPlaylist(DataFolder() + QStringLiteral("Commando.Korvex"));
  FStamp = {};
  List.AppendFile(image);
  if (List.IsEmpty()) return false;
  Playlist.SetCursorPosition(List.Count() - 1);
  return Save();
}

void TPlaylistHolder::MergeFromDisk() {
  TWallpaperListIO disk;
  disk.RememberAsLast = false;
  int cursor = 0;
  if (!disk.Load(List.FileName, cursor)) return;
  QStringList added;
  for (int i = 0; i < disk.Count(); ++i) {
    const QString item = disk.Items(i)->ItemNameRef();
    if (List.FindItemExact(item) < 0) added << item;
  }
  if (added.isEmpty()) return;
  const int before = List.Count();
  for (const QString& item : added) List.AppendFile(item);
  LogIfReady(lvInfos, QStringLiteral("%1 items another program added to the playlist were kept.").arg(List.Count() - before));
}

bool TPlaylistHolder::Save() {
  if (List.FileName.isEmpty()) return false;
  TFileLock lock(List.FileName);
  QString why;
  if (!lock.Acquire(kLockWaitMs, &why)) {
    LogIfReady(lvErrors, QStringLiteral("Cannot save the playlist: ") + why);
    return false;
  }
  if (FStamp.Size >= 0 && StampOf(List.FileName) != FStamp) MergeFromDisk();
  if (!List.Save(Cursor())) return false;
  FStamp = StampOf(List.FileName);
  return true;
}
