#include "platform/Trash.h"

#include "common/ccFileNames.h"

#include <QDir>
#include <QFile>

#ifndef _WIN32
#include "platform/HomeTrash.h"
#endif

#ifndef _WIN32
namespace {
// The home trash by hand, as the desktop's tools fill it. Qt's trash takes names as UTF-8
// only, and first looks through the mounts for a trash of the file's own disk; the home trash
// is one rename away for everything on its disk. *otherDisk: the file is elsewhere (the
// caller asks Qt).
bool TrashByBytes(const QString& path, QString* error, bool* otherDisk = nullptr) {
  const QString absolute = QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + path);
  const std::string trash = HomeTrashFolder();
  const THomeTrashResult result = MoveToHomeTrash(trash, FileNameToBytes(absolute).toStdString());
  if (otherDisk) *otherDisk = result == THomeTrashResult::OtherDisk;
  QString why;
  switch (result) {
    case THomeTrashResult::Moved: return true;
    case THomeTrashResult::CannotWriteTrash: why = QStringLiteral("Cannot write to the trash: ") + QFile::decodeName(trash.c_str()); break;
    case THomeTrashResult::OtherDisk: why = QStringLiteral("There is no trash for ") + PrintableFileName(path); break;
    case THomeTrashResult::CannotMove: why = QStringLiteral("Cannot move to the trash: ") + PrintableFileName(path); break;
    case THomeTrashResult::NoFreeName: why = QStringLiteral("The trash has no free name for ") + PrintableFileName(path); break;
  }
  if (error) *error = why;
  return false;
}
}  // namespace
#endif

bool MoveToTrash(const QString& path, QString* error) {
#ifndef _WIN32
  if (HasStrayBytes(path)) return TrashByBytes(path, error);
  bool otherDisk = false;
  if (TrashByBytes(path, error, &otherDisk)) return true;
  if (!otherDisk) return false;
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
