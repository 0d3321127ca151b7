/*
 * Owns at most one watch thread and brings its results to the thread this object lives in.
 * Changing the directory or subtree setting restarts a running watch and leaves a stopped one
 * stopped. Each thread is started with the current FGeneration, which must come back through
 * PostFromThread with its calls.
 */
#include "platform/DirectoryWatch.h"

#include "platform/DirectoryWatchThread.h"

#include <QDir>

TDirectoryWatch::TDirectoryWatch(QObject* parent) : QObject(parent) {}

TDirectoryWatch::~TDirectoryWatch() = default;

void TDirectoryWatch::Restart() {
  if (!Running()) return;
  Stop();
  Start();
}

void TDirectoryWatch::SetDirectory(const QString& directory) {
  const QString d = directory.trimmed();
  if (d == FDirectory) return;
  FDirectory = d;
  Restart();
  emit Changed();
}

void TDirectoryWatch::SetWatchSubTree(bool on) {
  if (on == FWatchSubTree) return;
  FWatchSubTree = on;
  Restart();
  emit Changed();
}

bool TDirectoryWatch::Start(QString* why) {
  if (FThread) return true;
  QString reason;
  if (FDirectory.isEmpty()) reason = QStringLiteral("Please specify a directory to watch");
  else FThread.reset(StartDirWatchThread(this, QDir::cleanPath(FDirectory), FWatchSubTree, FGeneration, &reason));
  if (!FThread) {
    if (why) *why = reason;
    emit Error(0, reason);
    return false;
  }
  emit Changed();
  return true;
}

void TDirectoryWatch::Stop() {
  if (!FThread) return;
  FThread.reset();
  // Calls already queued by the ended thread now carry an old number, so PostFromThread drops
  // them.
  ++FGeneration;
  emit Changed();
}

void TDirectoryWatch::PauseReaderForTest(bool paused) {
  if (FThread) PauseDirWatchThread(FThread.get(), paused);
}

void TDirectoryWatch::PostFromThread(quint64 generation, std::function<void(TDirectoryWatch*)> f) {
  QMetaObject::invokeMethod(
      this, [this, generation, f = std::move(f)] {
        // Compared on delivery, not when queued, because Stop may run in between.
        if (FGeneration == generation) f(this);
      },
      Qt::QueuedConnection);
}
