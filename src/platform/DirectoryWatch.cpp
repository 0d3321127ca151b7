#include "platform/DirectoryWatch.h"

void TDirectoryWatch::SetDirectory(const QString& directory) {
  const QString d = directory.trimmed();
  if (d == FDirectory) return;
  FDirectory = d;
  if (Running()) {
    Stop();
    Start();
  }
  emit Changed();
}

void TDirectoryWatch::SetWatchSubTree(bool on) {
  if (on == FWatchSubTree) return;
  FWatchSubTree = on;
  if (Running()) {
    Stop();
    Start();
  }
  emit Changed();
}
