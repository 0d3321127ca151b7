/*
 * Reads the list of installed files and deletes its entries one at a time, checking the disk again
 * for each rather than trusting the list. ManifestFiles turns lines into entries whose paths stay
 * below the prefix, RemoveInstalledFile judges and removes one entry, and RemoveEmptyFolder clears
 * up behind it. Outside Windows both removers walk to the parent folder by descriptors and act on
 * a name relative to it, so a folder swapped for a link midway cannot redirect a deletion. The
 * Windows variants compare resolved paths instead.
 */
#include "uninstaller/unInstalledFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A read error gives an empty array. Callers hash only when the listed digest is not empty, so
// such a file never matches and stays.
QByteArray Sha256Hex(QFile& file) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  return hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

#ifndef Q_OS_WIN
class TFd {
public:
  explicit TFd(int fd = -1) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  // A copy would close the same descriptor twice, and by then its number may belong to another
  // file.
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  void Reset(int fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
  }
  int Get() const { return FFd; }

private:
  int FFd;
};

// The folder of prefix/parts[0..n-2], opened one name at a time below the prefix's own
// descriptor, never through a link; false with *why when a name on the way is a link or missing.
bool OpenParent(const QString& prefix, const QStringList& parts, TFd* folder, TRemoval* why) {
  folder->Reset(::open(QFile::encodeName(prefix).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder->Get() < 0) {
    *why = errno == ENOENT ? TRemoval::Missing : TRemoval::Failed;
    return false;
  }
  // The last part is left to the caller: for "share/korvex/a.txt" this opens share, then korvex.
  // With a single part the prefix itself is the parent.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const QByteArray name = QFile::encodeName(parts[i]);
    const int next = ::openat(folder->Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // Saved first, because fstatat may overwrite errno. The error alone does not tell a link
      // from a plain file on the way, so the name is looked up again; a plain file there means
      // that the listed one cannot exist.
      const int error = errno;
      struct stat st{};
      if (::fstatat(folder->Get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) *why = TRemoval::ThroughLink;
      else *why = error == ENOENT || error == ENOTDIR ? TRemoval::Missing : TRemoval::Failed;
      return false;
    }
    folder->Reset(next);
  }
  return true;
}

QStringList Parts(const QString& relative) { return relative.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// O_NOFOLLOW does not stop "..", which is a real folder and no link, so it is refused by name. An
// empty list is refused because callers use parts.last().
bool CleanParts(const QStringList& parts) {
  if (parts.isEmpty()) return false;
  for (const QString& p : parts)
    if (p == QLatin1String(".") || p == QLatin1String("..")) return false;
  return true;
}
#endif
}  // namespace

QList<TInstalledFile> ManifestFiles(const QString& prefix, QString* why, QStringList* outside) {
  const QString root = QDir::cleanPath(prefix);
  // The closing slash makes the prefix test below one of whole names: with "/opt/a/" the file
  // "/opt/ab/x" is outside.
  const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  QFile manifest(base + QStringLiteral("share/korvex/installed-files"));
  if (!manifest.open(QIODevice::ReadOnly)) {
    if (why) *why = QStringLiteral("No list of installed files in ") + root + QStringLiteral(": nothing there is ours to remove.");
    return {};
  }
  // Fifteen digits always fit a qint64. The last group takes the rest of the line, so paths may
  // hold spaces. A line that does not match is taken whole as a path, with Size -1 and no digest.
  static const QRegularExpression withDigest(QStringLiteral("^([0-9a-f]{64}) ([0-9]{1,15}) (.+)$"));
  QList<TInstalledFile> files;
  for (const QByteArray& bytes : manifest.read(4 << 20).split('\n')) {
    const QString line = QString::fromUtf8(bytes).trimmed();
    if (line.isEmpty()) continue;
    TInstalledFile entry;
    const QRegularExpressionMatch m = withDigest.match(line);
    if (m.hasMatch()) {
      entry.Sha256 = m.captured(1).toLatin1();
      entry.Size = m.captured(2).toLongLong();
    }
    const QString relative = m.hasMatch() ? m.captured(3) : line;
    const QString file = QDir::cleanPath(base + relative);
    // The path is cleaned before the test: below "/opt/k/", "share/../../x" becomes "/opt/x" and
    // is left out. The size test matters for the prefix "/", where "." cleans to the base itself.
    if (relative.startsWith(QLatin1Char('/')) || !file.startsWith(base) || file.size() == base.size()) {
      if (outside) *outside << relative;  // never "../" out of it
      continue;
    }
    entry.Relative = file.mid(base.size());
    files << entry;
  }
  return files;
}

bool IsOurInstalledName(const QString& relative) {
  static const QRegularExpression ours(QStringLiteral(
      "^(bin/(korvex|korvexctl|korvex-uninstall)|share/applications/korvex\\.desktop|share/mime/packages/korvex\\.xml|"
      "share/icons/hicolor/[^/]+/apps/korvex\\.(png|svg)|(lib|share)/korvex/.+)$"));
  return ours.match(relative).hasMatch();
}

#ifndef Q_OS_WIN
TRemoval RemoveInstalledFile(const QString& prefix, const TInstalledFile& file) {
  const QStringList parts = Parts(file.Relative);
  if (!CleanParts(parts)) return TRemoval::NotOurs;
  TFd folder;
  TRemoval why = TRemoval::Failed;
  if (!OpenParent(prefix, parts, &folder, &why)) return why;
  const QByteArray name = QFile::encodeName(parts.last());
  struct stat st{};
  // Describes a link itself, not its target, so a dangling link still counts as present and can be
  // removed.
  if (::fstatat(folder.Get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? TRemoval::Missing : TRemoval::Failed;
  if (file.Sha256.isEmpty() && !IsOurInstalledName(file.Relative)) return TRemoval::NotOurs;
  if (S_ISLNK(st.st_mode)) {
    // The build lists a digest for plain files only.
    if (!file.Sha256.isEmpty()) return TRemoval::Changed;
  } else if (!S_ISREG(st.st_mode)) {
    return TRemoval::Changed;
  } else if (!file.Sha256.isEmpty()) {
    if (st.st_size != file.Size) return TRemoval::Changed;
    // O_NONBLOCK: a FIFO put there meanwhile does not hang the open.
    const int fd = ::openat(folder.Get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return TRemoval::Failed;
    QFile content;
    // From here QFile owns the descriptor and closes it on each return; only a failed open leaves
    // that to us.
    if (!content.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      return TRemoval::Failed;
    }
    // The name may have been given to another file since fstatat. The same inode and device show
    // that the content hashed below belongs to the file whose size was checked.
    struct stat opened{};
    if (::fstat(fd, &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev || !S_ISREG(opened.st_mode))
      return TRemoval::Changed;
    if (Sha256Hex(content) != file.Sha256) return TRemoval::Changed;
  }
  return ::unlinkat(folder.Get(), name.constData(), 0) == 0 ? TRemoval::Removed : TRemoval::Failed;
}

bool RemoveEmptyFolder(const QString& prefix, const QString& relative) {
  const QStringList parts = Parts(relative);
  if (!CleanParts(parts)) return false;
  TFd folder;
  TRemoval why = TRemoval::Failed;
  // A link in the last place is no folder: rmdir refuses it.
  return OpenParent(prefix, parts, &folder, &why) && ::unlinkat(folder.Get(), QFile::encodeName(parts.last()).constData(), AT_REMOVEDIR) == 0;
}

#else
namespace {
// The folder as the list spells it is the folder as it is: no link or junction on the way.
bool ReachedWithoutLinks(const QString& prefix, const QString& relative) {
  const QString parent = relative.section(QLatin1Char('/'), 0, -2);
  // The prefix is resolved on both sides, so a link above or at the prefix is accepted and only
  // folders below it count.
  const QString expected = QFileInfo(prefix).canonicalFilePath() + (parent.isEmpty() ? QString() : QLatin1Char('/') + parent);
  const QString real = QFileInfo(QDir::cleanPath(prefix + QLatin1Char('/') + relative)).absoluteDir().canonicalPath();
  return !real.isEmpty() && real.compare(expected, Qt::CaseInsensitive) == 0;
}
}  // namespace

TRemoval RemoveInstalledFile(const QString& prefix, const TInstalledFile& file) {
  const QString path = QDir::cleanPath(prefix + QLatin1Char('/') + file.Relative);
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return TRemoval::Missing;
  if (!ReachedWithoutLinks(prefix, file.Relative)) return TRemoval::ThroughLink;
  if (file.Sha256.isEmpty() && !IsOurInstalledName(file.Relative)) return TRemoval::NotOurs;
  if (info.isSymLink()) {
    if (!file.Sha256.isEmpty()) return TRemoval::Changed;
  } else if (!info.isFile()) {
    return TRemoval::Changed;
  } else if (!file.Sha256.isEmpty()) {
    // Lives only in this block, so the file is closed again before QFile::remove; Windows can
    // refuse to delete an open file.
    QFile content(path);
    if (info.size() != file.Size || !content.open(QIODevice::ReadOnly) || Sha256Hex(content) != file.Sha256) return TRemoval::Changed;
  }
  return QFile::remove(path) ? TRemoval::Removed : TRemoval::Failed;
}

bool RemoveEmptyFolder(const QString& prefix, const QString& relative) {
  const QString path = QDir::cleanPath(prefix + QLatin1Char('/') + relative);
  return !QFileInfo(path).isSymLink() && ReachedWithoutLinks(prefix, relative) && QDir().rmdir(path);
}
#endif
