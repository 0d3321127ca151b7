/*
 * Decides where the program's own files live and holds a few process-wide flags. The config, data
 * and cache folders are built from the application name, so SetAppName must run before any of them
 * is asked for. Folder results end in a slash, unless empty, and callers append names to them
 * directly. ProgramFolder needs the application object as well, and SystemFolder builds on it.
 */
#include "common/ccAppData.h"

#include "common/ccErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// The question mark makes this placeholder fail the name check in UserFolder, which exposes a
// folder being asked for before SetAppName.
QString gAppName = QStringLiteral("? Empty AppName");
bool gStartupInProgress = false;
bool gForcedExit = false;
}  // namespace

// Empty stays empty; adding a slash would turn "no folder" into the root.
QString WithTrailingSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

QString AppName() { return gAppName; }
void SetAppName(const QString& name) { gAppName = name; }

bool StartupInProgress() { return gStartupInProgress; }
void SetStartupInProgress(bool value) { gStartupInProgress = value; }
bool ForcedExit() { return gForcedExit; }
void SetForcedExit(bool value) { gForcedExit = value; }

QString ProgramFolder() {
  if (!QCoreApplication::instance()) return QString();
  return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

// A system folder beside the program wins over the installed one. From /usr/bin/ the second try is
// /usr/share/korvex/system; cleanPath removes the ".." step. If neither exists, the local path is
// returned anyway, so callers must allow for a missing folder.
QString SystemFolder() {
  const QString local = ProgramFolder() + QStringLiteral("system/");
  if (QFileInfo(local).isDir()) return local;
  const QString installed = QDir::cleanPath(ProgramFolder() + QStringLiteral("../share/korvex/system"));
  if (QFileInfo(installed).isDir()) return WithTrailingSlash(installed);
  return local;
}

namespace {
QString UserFolder(QStandardPaths::StandardLocation base) {
  KX_ASSERT(IsValidFileName(gAppName), QStringLiteral("Invalid chars in AppName: ") + gAppName);
  return WithTrailingSlash(QStandardPaths::writableLocation(base)) + gAppName + QLatin1Char('/');
}
}  // namespace

QString ConfigFolder() { return UserFolder(QStandardPaths::GenericConfigLocation); }
QString DataFolder() { return UserFolder(QStandardPaths::GenericDataLocation); }
QString CacheFolder() { return UserFolder(QStandardPaths::GenericCacheLocation); }

QString IniFilePath() { return ConfigFolder() + gAppName + QStringLiteral(".ini"); }

// Empties the config folder of all but settings files and returns the paths that could not be
// moved. Those stay where they are, and a later call tries them again.
QStringList MoveToXdgFolders() {
  QStringList notMoved;
  const QString config = ConfigFolder(), data = DataFolder(), cache = CacheFolder();
  if (config == data) return notMoved;  // one folder for all (Windows): nothing to move
  const QDir old(config);
  if (!old.exists()) return notMoved;
  const QStringList stays{gAppName + QStringLiteral(".ini"), QStringLiteral("system.ini")};
  for (const QFileInfo& entry : old.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QString name = entry.fileName();
    // The prefix test also keeps files whose names merely begin with the ini file's name, such as
    // one with a further ending.
    if (stays.contains(name) || name.startsWith(gAppName + QStringLiteral(".ini"))) continue;
    // Thumbs goes under the cache folder and everything else under the data folder, each keeping
    // its name.
    const QString target = (name == QLatin1String("Thumbs") ? cache : data) + name;
    // Never over something already there; the same disk, so one rename each.
    if (QFileInfo::exists(target) || !QDir().mkpath(QFileInfo(target).path()) || !QDir().rename(entry.filePath(), target))
      notMoved << entry.filePath();
  }
  return notMoved;
}

bool IsFirstRun() { return !QFileInfo::exists(IniFilePath()); }

bool IsDeveloperMachine() {
  // A build tree: the executable sits in <build>/bin next to the CMake cache.
  const QString folder = ProgramFolder();
  // With an empty folder the relative names would be looked up in the current directory.
  return !folder.isEmpty() && (QFileInfo::exists(folder + QStringLiteral("CMakeCache.txt")) ||
                               QFileInfo::exists(folder + QStringLiteral("../CMakeCache.txt")));
}

bool IsBetaTester() {
  return QFileInfo::exists(SystemFolder() + QStringLiteral("betatester")) ||
         QFileInfo::exists(ProgramFolder() + QStringLiteral("betatester"));
}

QString MyPicturesFolder() {
  return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QString ProgramVersion() { return QStringLiteral(KORVEX_VERSION_TEXT); }

QString ProgramVersionShort() {
  const QStringList parts = ProgramVersion().split(QLatin1Char('.'));
  return QStringLiteral(" v") + parts.mid(0, 3).join(QLatin1Char('.'));
}

bool IsValidPathText(const QString& path) {
  if (path.isEmpty()) return false;
  for (QChar c : path) {
    switch (c.unicode()) {
      case '"': case '*': case '<': case '>': case '?': case '|': return false;
      default: break;
    }
  }
  // '/' is our folder delimiter; it is invalid only inside a single name.
  return true;
}

// A single name may hold neither kind of slash, though IsValidPathText lets both through; empty
// text fails there already.
bool IsValidFileName(const QString& name) {
  return IsValidPathText(name) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
