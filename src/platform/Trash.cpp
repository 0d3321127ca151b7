#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

bool MoveToTrash(const QString& path, QString* error) {
#ifndef _WIN32
  // Qt (6.4) puts the "trash" into the current folder when the home trash does not exist
  // yet; the desktop's own tools create it on demand, so do we.
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
  if (QDir().mkpath(trash + QStringLiteral("/files")) && QDir().mkpath(trash + QStringLiteral("/info")))
    QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
  QFile file(path);
  if (!file.moveToTrash()) {
    if (error) *error = file.errorString();
    return false;
  }
  if (!QDir::isAbsolutePath(file.fileName())) {
    // It did not land in a real trash: put it back rather than lose track of it.
    QFile::rename(file.fileName(), path);
    if (error) *error = QStringLiteral("There is no trash for ") + path;
    return false;
  }
  return true;
}
