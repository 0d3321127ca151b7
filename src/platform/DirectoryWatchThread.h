#pragma once
// What each platform's reader thread offers the watch (DirectoryWatchLinux.cpp, DirectoryWatchWin.cpp).

#include <QString>

class TDirectoryWatch;
class TDirWatchThread;

// Starts reading changes under `root`; null with the reason in *why.
TDirWatchThread* StartDirWatchThread(TDirectoryWatch* owner, const QString& root, bool subTree, quint64 generation, QString* why);
void PauseDirWatchThread(TDirWatchThread* thread, bool paused);
