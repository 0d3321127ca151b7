#include "library/KxFolderLock.h"

#include "common/ccLog.h"
#include "common/ccText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// The longest path the system opens (PATH_MAX less the terminating zero).
constexpr int kMaxPath = 4095;
}

QString FolderLockProblem(const QString& folder) {
  if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
    return QStringLiteral("Folder does not exist:") + sLineBreak + folder;
  // The extra character is the trailing slash that Start adds: a path of 4094 characters passes,
  // one of 4095 is refused.
  if (QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).length() + 1 > kMaxPath)
    return QStringLiteral("Lock on folder failed. Path is longer than %1 characters!").arg(kMaxPath);
  return {};
}

TFolderLock::TFolderLock(TWallpaperListIO& list, QObject* parent) : QObject(parent), FList(list) {
  FSettle.setSingleShot(true);
  connect(&FSettle, &QTimer::timeout, this, &TFolderLock::Settle);
  connect(&FRescan, &QTimer::timeout, this, &TFolderLock::Rescan);
  connect(&FWatch, &TDirectoryWatch::Changes, this, &TFolderLock::OnChanges);
  // Lost events: the folder is compared with the list again; the lock stays on.
  connect(&FWatch, &TDirectoryWatch::Overflow, this, &TFolderLock::Rescan);
  connect(&FWatch, &TDirectoryWatch::DirectoryGone, this,
          [this] { EndWith(QStringLiteral("Folder does not exist:") + sLineBreak + FFolder); });
  connect(&FWatch, &TDirectoryWatch::Error, this, [this](int, const QString& message) { EndWith(message); });
  connect(&FWatch, &TDirectoryWatch::Degraded, this, [this](const QString& why) {
    emit Notice(why);
    FRescan.start(RescanMs);
  });
}

TFolderLock::~TFolderLock() = default;

bool TFolderLock::Start(const QString& folder, const QString& lockPlaylist, QString* why) {
  Stop();
  QString problem = FolderLockProblem(folder);
  if (problem.isEmpty()) {
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    FFolder = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    FWatch.SetDirectory(root);
    FWatch.SetWatchSubTree(true);
    // Watching first: whatever is made while the list is rebuilt arrives as events afterwards.
    if (FWatch.Start(&problem)) {
      if (const QString cut = FList.LockOnFolder(FFolder, lockPlaylist); !cut.isEmpty()) emit Notice(cut);
      return true;
    }
  }
  if (why) *why = problem;
  return false;
}

// Pending changes are dropped, not applied; EndWith therefore calls Settle first.
void TFolderLock::Stop() {
  FWatch.Stop();
  FSettle.stop();
  FRescan.stop();
  FToAdd.clear();
  FToRemove.clear();
  FFoldersGone.clear();
  FAppeared.clear();
}

void TFolderLock::OnChanges(const QList<TWatchEvent>& batch) {
  for (const TWatchEvent& e : batch) {
    const QString file = FFolder + e.Name;
    if (e.IsDir) {
      if (e.Action == waRemoved || e.Action == waRenamedOld) FFoldersGone << file + QLatin1Char('/');
      continue;
    }
    switch (e.Action) {
      case waAdded:
        // The name only starts waiting here. Cancelling a pending removal keeps a file listed that
        // was deleted and made again within one burst.
        FAppeared[file].Since.start();
        FAppeared[file].Writing = false;
        FToRemove.remove(file);
        break;
      case waWriting: {
        TAppeared& a = FAppeared[file];
        if (!a.Since.isValid()) a.Since.start();
        // Takes the name out of the link wait, so it joins only when a waModified or waRenamedNew
        // event reports it complete.
        a.Writing = true;
        break;
      }
      case waModified:
      case waRenamedNew:
        FAppeared.remove(file);
        FToAdd.insert(file);
        FToRemove.remove(file);
        break;
      case waRemoved:
      case waRenamedOld:
        FAppeared.remove(file);
        FToAdd.remove(file);
        FToRemove.insert(file);
        break;
    }
  }
  // Quiet for SettleMs ends a burst; a long one (a big copy) is applied as it goes, so the
  // work overlaps the copy instead of following it.
  if (!FBurst.isValid()) FBurst.start();
  // Each batch restarts the settle timer, so with the defaults batches every 50 ms would hold it
  // off for good; the first batch 500 ms or more after the burst began settles directly.
  if (FBurst.elapsed() >= BurstMaxMs) Settle();
  else FSettle.start(SettleMs);
}

void TFolderLock::Settle() {
  FBurst.invalidate();
  // Names that appeared and that nobody writes (links) join once they have waited long enough.
  int nextDue = -1;
  for (auto it = FAppeared.begin(); it != FAppeared.end();) {
    if (it->Writing) {
      ++it;
      continue;
    }
    const qint64 left = LinkWaitMs - it->Since.elapsed();
    if (left <= 0) {
      FToAdd.insert(it.key());
      it = FAppeared.erase(it);
      continue;
    }
    // Keeps the shortest remaining wait: a name seen 300 ms ago with a limit of 1000 leaves 700.
    nextDue = nextDue < 0 ? int(left) : std::min(nextDue, int(left));
    ++it;
  }
  // A folder that went away takes whatever was pending inside it.
  for (const QString& gone : std::as_const(FFoldersGone)) {
    // This has to follow the loop above, which may just have moved names from the vanished folder
    // into FToAdd.
    FToAdd.removeIf([&](const QString& f) { return f.startsWith(gone); });
    FAppeared.removeIf([&](const auto& a) { return a.key().startsWith(gone); });
  }
  const int removed = FList.DeleteByFileNames(FToRemove, FFoldersGone);
  QStringList names;
  // A file may have gone again since its event, so each one is checked on disk before it is
  // offered to the list.
  for (const QString& f : std::as_const(FToAdd))
    if (QFileInfo(f).isFile()) names << f;
  FToAdd.clear();
  FToRemove.clear();
  FFoldersGone.clear();
  int added = 0;
  if (!names.isEmpty()) {
    // A QSet has no fixed order; sorting makes the order of a batch predictable.
    std::sort(names.begin(), names.end());
    const int before = FList.Count();
    FList.AppendFiles(names, false);
    added = FList.Count() - before;
  }
  if (added || removed) {
    LogIfReady(lvVerbose, QStringLiteral("Lock on folder: %1 added, %2 removed").arg(added).arg(removed));
    emit Applied(added, removed);
  }
  // Wakes again for names still waiting, though not sooner than SettleMs: 700 ms left gives 700,
  // 30 ms left gives 100.
  if (nextDue >= 0) FSettle.start(std::max(nextDue, SettleMs));
}

void TFolderLock::Rescan() {
  if (!QFileInfo(FFolder).isDir()) {
    EndWith(QStringLiteral("Folder does not exist:") + sLineBreak + FFolder);
    return;
  }
  QString cut;
  const QStringList files = TWallpaperList::FolderFiles(FFolder, true, &cut);
  const QSet<QString> present(files.begin(), files.end());
  QSet<QString> listed;
  for (int i = 0; i < FList.Count(); ++i)
    if (!FList.Items(i)->IsOnline()) listed.insert(FList.Items(i)->LocalFile);
  // A scan cut short has not seen everything: what it missed is not gone.
  if (cut.isEmpty())
    for (const QString& f : listed)
      if (f.startsWith(FFolder) && !present.contains(f)) FToRemove.insert(f);
  for (const QString& f : files)
    if (!listed.contains(f) && !FAppeared.contains(f)) FToAdd.insert(f);
  Settle();
}

void TFolderLock::EndWith(const QString& why) {
  Settle();  // what was already complete stays applied
  Stop();
  // Emitted last, so a slot may call Start again without the Stop above undoing it.
  emit Stopped(why);
}
