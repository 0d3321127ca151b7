/*
 * Keeps the program's name and state flags in file-local variables and works out its folders from
 * them and from the executable's location. SetAppName() must run before DataFolder(),
 * IniFilePath() or IsFirstRun(), because the settings path is built from the name at each call.
 * Folder and marker lookups ask the file system every time, so nothing here goes stale.
 */
#include "common/ccAppData.h"

#include "common/ccErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// The '?' fails IsValidFileName(), so the assertion in DataFolder() catches a path request made
// before SetAppName().
QString gAppName = QStringLiteral("? Empty AppName");
bool gStartupInProgress = false;
bool gForcedExit = false;
}  // namespace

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
  // applicationDirPath() needs a living application object; without one the answer is empty, which
  // IsDeveloperMachine() tests for.
  if (!QCoreApplication::instance()) return QString();
  return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

QString SystemFolder() {
  const QString local = ProgramFolder() + QStringLiteral("system/");
  if (QFileInfo(local).isDir()) return local;
  // cleanPath() turns "/opt/x/bin/../share" into "/opt/x/share" and leaves no slash at the end, so
  // one is added on return.
  const QString installed = QDir::cleanPath(ProgramFolder() + QStringLiteral("../share/korvex/system"));
  if (QFileInfo(installed).isDir()) return WithTrailingSlash(installed);
  return local;
}

QString DataFolder() {
  KX_ASSERT(IsValidFileName(gAppName), QStringLiteral("Invalid chars in AppName: ") + gAppName);
  return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + gAppName +
         QLatin1Char('/');
}

QString IniFilePath() { return DataFolder() + gAppName + QStringLiteral(".ini"); }

bool IsFirstRun() { return !QFileInfo::exists(IniFilePath()); }

bool IsDeveloperMachine() {
  // A build tree: the executable sits in <build>/bin next to the CMake cache.
  const QString folder = ProgramFolder();
  // With an empty folder the names would be looked up in the current directory.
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

bool IsValidFileName(const QString& name) {
  return IsValidPathText(name) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
