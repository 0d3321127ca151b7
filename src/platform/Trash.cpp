#include "platform/Trash.h"

#include "common/ccFileNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
#ifndef _WIN32
// The home trash by hand, as the desktop's tools fill it: the file under a free name in
// "files", where it came from in "info". Qt's trash takes names as UTF-8 only, and first looks
// through the mounts for a trash of the file's own disk; the home trash is one rename away for
// everything on its disk. *otherDisk: the file is elsewhere (the caller asks Qt).
bool TrashByBytes(const QString& trash, const QString& path, QString* error, bool* otherDisk = nullptr) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString absolute = QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + path);
  const QByteArray source = FileNameToBytes(absolute);
  const QByteArray base = source.mid(source.lastIndexOf('/') + 1);
  const QByteArray files = QFile::encodeName(trash + QStringLiteral("/files/"));
  const QByteArray infos = QFile::encodeName(trash + QStringLiteral("/info/"));
  const QByteArray info = "[Trash Info]\nPath=" + source.toPercentEncoding("/") + "\nDeletionDate=" +
                          QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + '\n';
  for (int n = 1; n < 1000; ++n) {
    const QByteArray name = n == 1 ? base : base + '.' + QByteArray::number(n);
    const QByteArray infoFile = infos + name + ".trashinfo";
    // The info file is claimed first: whoever creates it owns the name.
    const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(QStringLiteral("Cannot write to the trash: ") + trash);
    }
    const bool written = ::write(fd, info.constData(), size_t(info.size())) == ssize_t(info.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(source.constData(), (files + name).constData()) != 0) {
      const bool elsewhere = errno == EXDEV;
      ::unlink(infoFile.constData());
      if (otherDisk) *otherDisk = elsewhere;
      return fail(elsewhere ? QStringLiteral("There is no trash for ") + PrintableFileName(path)
                            : QStringLiteral("Cannot move to the trash: ") + PrintableFileName(path));
    }
    return true;
  }
  return fail(QStringLiteral("The trash has no free name for ") + PrintableFileName(path));
}
#endif
}  // namespace

bool MoveToTrash(const QString& path, QString* error) {
#ifndef _WIN32
  // Qt (6.4) puts the "trash" into the current folder when the home trash does not exist
  // yet; the desktop's own tools create it on demand, so do we.
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
  if (QDir().mkpath(trash + QStringLiteral("/files")) && QDir().mkpath(trash + QStringLiteral("/info")))
    QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (HasStrayBytes(path)) return TrashByBytes(trash, path, error);
  bool otherDisk = false;
  if (TrashByBytes(trash, path, error, &otherDisk)) return true;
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
