#include "common/ccFileLock.h"

#include "common/ccAtomicFile.h"

#include <QFileInfo>
#include <QLockFile>

QString LockFileOf(const QString& file) {
  const QFileInfo info(ResolveWriteTarget(file));
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

TFileLock::TFileLock(const QString& file) : FFile(file), FLock(std::make_unique<QLockFile>(LockFileOf(file))) {
  // A holder is alive or its lock is taken over at once; the age limit only catches a holder
  // on another machine sharing the folder.
  FLock->setStaleLockTime(10 * 60 * 1000);
}

TFileLock::~TFileLock() {
  if (FHeld) FLock->unlock();
}

bool TFileLock::Acquire(int timeoutMs, QString* why) {
  if (FHeld) return true;
  FHeld = FLock->tryLock(timeoutMs);
  if (!FHeld && why) {
    qint64 pid = 0;
    QString host, app;
    if (FLock->error() == QLockFile::LockFailedError && FLock->getLockInfo(&pid, &host, &app))
      *why = QStringLiteral("%1 is in use by another program (%2, process %3); try again when it has finished.")
                 .arg(FFile, app.isEmpty() ? QStringLiteral("?") : app)
                 .arg(pid);
    else
      *why = QStringLiteral("Cannot lock %1: the folder may not be writable.").arg(FFile);
  }
  return FHeld;
}
