#pragma once
// The uninstall, step by step, UI-free: what the window and korvex-uninstall run. Every step
// goes to the log; questions and boxes go to the host, so a terminal can answer them too.

#include "uninstaller/unInstalledFiles.h"

#include <QString>
#include <QStringList>
#include <functional>

class TRichLog;

struct TUninstallHost {
  std::function<bool(const QString&)> Ask;          // a yes/no question
  std::function<void(const QString&)> Warn;         // a box the user reads
  std::function<bool()> AskRunningProgramToQuit;    // RunUninstall: ask it over the instance channel
};

struct TUninstallPlan {
  QString Prefix;      // the installation: prefix/share/korvex/installed-files lists its files
  QString DataFolder;  // "App data path": playlists, downloads, the composed wallpaper
  // The settings and the cache folders (ours by their place, empty when not there).
  QStringList OtherFolders;
  bool DebugMode = false;  // the data folder is kept
};

// The installation's prefix from a folder the user names: the prefix itself or its bin/
// (whichever holds the list of installed files), else the folder as it is.
QString InstallationPrefix(const QString& folder);
// Which of the files a package manager owns (dpkg-query -S); they are left to it.
QStringList PackageOwnedFiles(const QStringList& files);

// The user's entries that point at the program: menu entry, desktop copy, autostart entry,
// MIME package. Each is removed only when it is ours.
struct TLeftovers {
  QStringList Files;
};
TLeftovers FindLeftovers();
// Removes our lines ("application/x-korvex-playlist=korvex.desktop") from mimeapps.list's
// [Default Applications] and [Added Associations]; other lines stay. True when it changed.
bool RemoveOurMimeAppsLines(const QString& mimeappsFile);

enum class TUninstallResult { urAborted, urLeftSome, urDone };

// Up to the user's yes to "Are you sure…?"; false when the run stops there (the log says why).
bool UninstallConfirmed(const TUninstallPlan& plan, TUninstallHost& host, TRichLog& log);
// Something listens on the program's channel: running, even when it does not answer (hung).
// Never waits for an answer.
bool ProgramRunning();
// The log line and the box while the program runs.
QString RunningProgramLine();
QString RunningProgramWarning();
// From the list of items on, once the program is closed: asks, removes, logs.
TUninstallResult UninstallApproved(const TUninstallPlan& plan, TUninstallHost& host, TRichLog& log);
// The whole run without a window (--yes): a running program is asked to quit and waited for
// a while; one still there stops the run.
TUninstallResult RunUninstall(const TUninstallPlan& plan, TUninstallHost& host, TRichLog& log);
// The confirmation file's name on the desktop (or in HOME when there is none).
QString ConfirmationFile(const QString& time);
