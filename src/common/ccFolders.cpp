/*
 * Checks, creates and probes folders and reads or writes whole small files on behalf of the rest
 * of the program. The checks that talk to the user wrap a silent one and add a message box when it
 * fails, so callers that must stay quiet use the silent one. No state is kept between calls: each
 * answer describes the disk at that moment and may be outdated by the next file operation.
 * Failures come back as false, -1 or empty data, except that writing text and the non-quiet path
 * check throw EKorvexError.
 */
#include "common/ccFolders.h"

#include "common/ccAppData.h"
#include "common/ccFileNames.h"
#include "common/ccErrors.h"
#include "common/ccMessages.h"
#include "common/ccText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringConverter>
#include <algorithm>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

bool DirectoryExistsNoBlank(const QString& path, bool followLinks) {
  // A name ending in a blank is refused before the disk is asked, even if such a folder exists.
  if (path.endsWith(QLatin1Char(' '))) return false;
  const QFileInfo info(path);
  // isDir() follows links, so a link to a folder has to be turned away before it.
  if (!followLinks && info.isSymLink()) return false;
  return info.isDir();
}

// The reason is looked for only after the check has failed, so a relative path to an existing
// folder passes without a message.
bool DirectoryExistMsg(const QString& path) {
  if (DirectoryExistsNoBlank(path)) return true;
  if (path.isEmpty()) {
    ShowInfoBox(QStringLiteral("DirectoryExistMsg: No folder specified!"));
  } else if (QDir::isAbsolutePath(path)) {
    ShowErrorBox(QStringLiteral("Folder does not exist:") + sLineBreak + path);
  } else {
    ShowErrorBox(QStringLiteral("A relative path was provided instead of a full path!") + sLineBreak + path);
  }
  return false;
}

int ForceDirectories(const QString& path) {
  KX_ASSERT(!path.isEmpty(), QStringLiteral("ForceDirectories - Parameter is empty!"));
  // mkpath also succeeds for a folder that is already there; asking first is what separates 0 from
  // 1.
  if (QFileInfo(path).isDir()) return 0;
  return QDir().mkpath(path) ? 1 : -1;
}

bool ForceDirectoriesMsg(const QString& path) {
  if (ForceDirectories(path) >= 0) return true;
  ShowErrorBox(QStringLiteral("Cannot create folder: ") + path + sLineBreak +
               QStringLiteral("Probably you are trying to write to a folder to which you don't have write "
                              "permissions, or, the folder you want to create is invalid."));
  return false;
}

bool FileExistsMsg(const QString& file) {
  if (file.isEmpty()) {
    ShowErrorBox(QStringLiteral("No file specified!"));
    return false;
  }
  // Goes through IsExistingFile rather than QFileInfo, so names with stray bytes are found too.
  if (IsExistingFile(file)) return true;
  ShowErrorBox(QStringLiteral("File does not exist!") + sLineBreak + file);
  return false;
}

QString PathCheck(const QString& path, bool quiet) {
  if (!IsValidPathText(path)) {
    if (quiet) return QString();
    throw EKorvexError(QStringLiteral("The path is invalid!") + sLineBreak + path);
  }
  // "/a/b/c.jpg" gives "/a/b/", "/a/b/" gives itself, and a bare "c.jpg" gives an empty text, the
  // same result as an invalid path when quiet.
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  return slash < 0 ? QString() : path.left(slash + 1);
}

// Finds out by really opening a file for writing: a probe file inside `path` when that is a
// folder, else `path` itself, whose parent folder must exist.
bool CanWriteToFolder(const QString& path) {
  const QFileInfo info(path);
  QString testFile = path;
  if (info.isDir()) {
    testFile = QDir(path).filePath(QStringLiteral("WriteAccessTest.DeleteMe"));
  } else if (!info.absoluteDir().exists()) {
    return false;
  }
  // Must be asked before opening, because ReadWrite creates a missing file. It decides below
  // whether the file is ours to remove; an existing one keeps its content, as this mode does not
  // truncate.
  const bool existed = QFileInfo::exists(testFile);
  QFile file(testFile);
  if (!file.open(QIODevice::ReadWrite)) return false;
  file.close();
  if (!existed) file.remove();
  return true;
}

QString CannotWriteMessage(const QString& path) {
  const QString br = sLineBreak;
  return QStringLiteral("Cannot write to \"") + path + QStringLiteral("\"") + br + br +
         QStringLiteral("Possilbe cause:") + br +
         QStringLiteral(" * the file/folder is read-only") + br +
         QStringLiteral(" * the file/folder is locked by other program") + br +
         QStringLiteral(" * you don't have necessary privileges to write there") + br +
         QStringLiteral(" * the drive is not ready") + br + br +
         QStringLiteral("You can try to:") + br +
         QStringLiteral(" * use a different folder") + br +
         QStringLiteral(" * change the privileges (or contact the admin to do it)") + br +
         QStringLiteral(" * run the program with elevated rights (as administrator)");
}

qint64 FileSizeOf(const QString& file) {
  const QFileInfo info(file);
  // -1 tells a missing file from an empty one, which gives 0.
  return info.exists() ? info.size() : -1;
}

void StringToFile(const QString& file, const QString& text, bool overwrite, bool withBom) {
  const QFileInfo info(file);
  QDir().mkpath(info.absolutePath());
  // Appending happens only to an existing file, and the byte-order mark goes only into a fresh
  // one, since further on it would end up in the middle of the text.
  const bool fresh = overwrite || !info.exists();
  QFile out(file);
  const QIODevice::OpenMode mode = fresh ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append;
  if (!out.open(mode)) throw EKorvexError(QStringLiteral("Cannot write ") + file + sLineBreak + out.errorString());
  QByteArray bytes;
  if (fresh && withBom) bytes = QByteArrayLiteral("\xEF\xBB\xBF");
  bytes += text.toUtf8();
  // write() may only fill QFile's buffer; flush() brings out errors such as a full disk while they
  // can still be thrown.
  if (out.write(bytes) != bytes.size() || !out.flush())
    throw EKorvexError(QStringLiteral("Cannot write ") + file + sLineBreak + out.errorString());
}

QString StringFromFile(const QString& file) {
  QFile in(file);
  // An unreadable file and an empty one look the same to the caller.
  if (!in.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = in.readAll();
  // The byte-order mark decides; without one the text is UTF-8.
  const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
  QStringDecoder decoder(encoding);
  QString text = decoder.decode(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

bool RemovableMediumMissing(const QString& path) {
#ifdef _WIN32
  Q_UNUSED(path);
  return false;
#else
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  auto under = [](const QString& p) {
    for (const char* root : {"/media/", "/run/media/", "/mnt/"})
      if (p.startsWith(QLatin1String(root))) return true;
    return false;
  };
  if (!under(clean)) return false;
  // The nearest folder that exists tells on which file system the path would be.
  QString existing = clean;
  while (!QFileInfo(existing).isDir() && existing != QLatin1String("/")) existing = QFileInfo(existing).absolutePath();
  // With nothing mounted, "/media/usb/pics" climbs to an existing folder such as "/media" on the
  // root volume "/", which is not under the media roots: missing. With a stick mounted at
  // "/media/usb", the volume root is under them: present. The added '/' lets a volume mounted at
  // "/mnt" itself match "/mnt/".
  const QStorageInfo volume(existing);
  return !volume.isValid() || !under(QDir::cleanPath(volume.rootPath()) + QLatin1Char('/'));
#endif
}

QByteArray ReadSmallFile(const QByteArray& path, int maxBytes) {
  QByteArray out(maxBytes, Qt::Uninitialized);
#ifndef _WIN32
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // A single read: what lies beyond `maxBytes` is left out, and the call may deliver less.
  const ssize_t n = ::read(fd, out.data(), size_t(maxBytes));
  ::close(fd);
  // Cuts off the uninitialised rest of the buffer; an error (-1) leaves it empty.
  out.resize(n > 0 ? int(n) : 0);
#else
  QFile f(QFile::decodeName(path));
  out = f.open(QIODevice::ReadOnly) ? f.read(maxBytes) : QByteArray();
#endif
  return out;
}
