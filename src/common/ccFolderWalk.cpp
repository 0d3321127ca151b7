/*
 * Decides whether a linked folder may be entered and when a walk has to stop. Links are judged by
 * their resolved paths, so different spellings of one folder compare equal. The budget keeps the
 * first limit reached as text, which serves as both stop flag and message.
 */
#include "common/ccFolderWalk.h"

#include "common/ccFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {
// The real path, links resolved; empty when it cannot be resolved (dangling, unreadable).
QString RealPath(const QString& path) {
#ifndef _WIN32
  char buffer[PATH_MAX];
  if (!::realpath(FileNameToBytes(path).constData(), buffer)) return {};
  return FileNameFromBytes(buffer);
#else
  return QFileInfo(path).canonicalFilePath();
#endif
}

// `folder` is `inner` or one of its ancestors.
bool IsAtOrAbove(const QString& folder, const QString& inner) {
  if (folder.isEmpty() || inner.isEmpty()) return false;
  // The root needs its own case: with a slash appended it would be "//", which no resolved path
  // starts with. For others that slash keeps "/a/pic" from matching "/a/pics".
  if (folder == inner || folder == QLatin1String("/")) return true;
  return inner.startsWith(folder + QLatin1Char('/'));
}
}  // namespace

bool IsFolderLink(const QString& path) {
#ifndef _WIN32
  struct stat st {};
  return ::lstat(FileNameToBytes(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
#else
  return QFileInfo(path).isSymLink();
#endif
}

QString RefusedFolderLink(const QString& root, const QString& parent, const QString& link) {
  const QString target = RealPath(link);
  if (target.isEmpty()) return QStringLiteral("it leads nowhere");
  // The parent is checked too, since an earlier link may have led the walk outside the root.
  if (IsAtOrAbove(target, RealPath(root)) || IsAtOrAbove(target, RealPath(parent)))
    return QStringLiteral("it leads back to ") + target;
  if (target == RealPath(QDir::homePath())) return QStringLiteral("it leads to the home folder");
#ifndef _WIN32
  for (const char* system : {"/proc", "/sys", "/dev"})
    if (IsAtOrAbove(QLatin1String(system), target)) return QStringLiteral("it leads into ") + QLatin1String(system);
#endif
  return {};
}

bool TFolderWalkBudget::Spend(qint64 names) {
  if (!FCut.isEmpty()) return false;
  FNames += names;
  // Exactly MaxNames still passes; time is noticed only at a call.
  if (FNames > FLimits.MaxNames) FCut = QStringLiteral("%1 names").arg(FLimits.MaxNames);
  else if (FClock.elapsed() >= FLimits.MaxMs) FCut = QStringLiteral("%1 seconds").arg(double(FLimits.MaxMs) / 1000.0);
  return FCut.isEmpty();
}

QString TFolderWalkBudget::Cut(const QString& folder) const {
  if (FCut.isEmpty()) return {};
  return QStringLiteral("The folder was read only in part (stopped after %1): ").arg(FCut) + PrintableFileName(folder);
}
