/*
 * Keeps a playlist file in step with a folder while the process runs. RunLockCommand starts a
 * TFolderLock on a list in memory, saves once, then stays in the event loop, where the lock's
 * signals lead to further saves through SaveMerged. A quit signal travels from OnQuitSignal
 * through gSignalPipe to a notifier in that loop, so the last save runs as ordinary code and not
 * inside the handler.
 */
#include "cli/LockCommand.h"

#include "common/ccErrors.h"
#include "common/ccFileLock.h"
#include "library/KxFolderLock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kLockWaitMs = 30000;
int gSignalPipe[2] = {-1, -1};

// A signal may interrupt any code, even the allocator, so the handler keeps to write(), which is
// allowed there. The byte's value carries nothing; its arrival wakes the notifier.
void OnQuitSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &c, 1);
}

void Err(const QString& text) { std::fprintf(stderr, "korvexctl: %s\n", qPrintable(text)); }

// Read, change, write under the file's lock: the cursor and the play counters belong to
// whoever moves through the playlist meanwhile (korvexctl next, the running program); the
// items are ours.
bool SaveMerged(TWallpaperListIO& list, const QString& file) {
  TFileLock lock(file);
  QString busy;
  if (!lock.Acquire(kLockWaitMs, &busy)) {
    Err(busy);
    return false;
  }
  int cursor = 0;
  if (QFileInfo(file).isFile()) {
    TWallpaperListIO disk;
    disk.RememberAsLast = false;
    int diskCursor = 0;
    if (disk.Load(file, diskCursor)) {
      QHash<QString, qint32> played;
      // Play counts are matched by name, since an index on disk need not mean the same item in
      // list.
      for (int i = 0; i < disk.Count(); ++i) played.insert(disk.Items(i)->ItemNameRef(), disk.Items(i)->Played);
      for (int i = 0; i < list.Count(); ++i)
        if (const auto it = played.constFind(list.Items(i)->ItemNameRef()); it != played.constEnd()) list.Items(i)->Played = *it;
      // The cursor follows its item: if the disk's cursor was 5 and that item is now at index 3, 3
      // is saved. A negative search result becomes 0.
      if (diskCursor >= 0 && diskCursor < disk.Count()) cursor = qMax(0, list.FindItemExact(disk.Items(diskCursor)->ItemNameRef()));
    }
  }
  if (list.Save(cursor)) return true;
  Err(QStringLiteral("cannot save the playlist: ") + file);
  return false;
}
}  // namespace

int RunLockCommand(const QStringList& args) {
  if (args.size() != 2) {
    std::fputs("usage: korvexctl lock FOLDER PLAYLIST\n", stderr);
    return 2;
  }
  const QString folder = QFileInfo(args[0]).absoluteFilePath();
  const QString file = QFileInfo(args[1]).absoluteFilePath();
  // The pipe must exist before the handlers are installed. O_NONBLOCK keeps the handler from
  // hanging on a full pipe, and O_CLOEXEC keeps the pipe out of programs started with exec.
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);

  TWallpaperListIO list;
  list.RememberAsLast = false;
  TFolderLock lock(list);
  int exitCode = 0;
  try {
    QString why;
    if (!lock.Start(folder, file, &why)) {
      Err(why);
      return 1;
    }
    if (!SaveMerged(list, file)) return 1;
    std::printf("Locked on %s: %d items in %s\n", qPrintable(folder), list.Count(), qPrintable(file));
    std::fflush(stdout);

    QObject::connect(&lock, &TFolderLock::Applied, [&](int, int) {
      if (!SaveMerged(list, file)) {
        exitCode = 1;
        QCoreApplication::exit(1);
      }
    });
    QObject::connect(&lock, &TFolderLock::Notice, [](const QString& text) { Err(text); });
    QObject::connect(&lock, &TFolderLock::Stopped, [&](const QString& text) {
      Err(QStringLiteral("Lock On Folder disabled: ") + text);
      SaveMerged(list, file);
      exitCode = 1;
      QCoreApplication::exit(1);
    });
    // A signal that came before this point has left its byte in the pipe, so the notifier fires
    // once the loop runs.
    QSocketNotifier quit(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, [&] {
      lock.Settle();  // what arrived whole so far is kept
      exitCode = SaveMerged(list, file) ? 0 : 1;
      QCoreApplication::exit(exitCode);
    });
    QCoreApplication::exec();
  } catch (const EKorvexError& e) {
    Err(e.Message());
    return 1;
  }
  return exitCode;
}
