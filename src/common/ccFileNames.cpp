/*
 * Carries file names whose bytes are not valid UTF-8 through QString and back. Each undecodable
 * byte becomes a lone low surrogate, a stray, which valid UTF-8 cannot produce, and encoding the
 * name restores the byte. Outside Windows the file operations test for strays first: such names go
 * to system calls as raw bytes, because Qt's own encoding would not restore them, while ordinary
 * names take the Qt route. Folder listing there reads raw names, so its results can be handed to
 * the other functions.
 */
#include "common/ccFileNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringDecoder>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A byte from 0x80 to 0xFF maps to 0xDC00 plus the byte: 0xE9 becomes 0xDCE9.
constexpr char16_t kFirstStray = 0xDC80;
constexpr char16_t kLastStray = 0xDCFF;

bool IsStray(const QString& s, qsizetype i) {
  const char16_t c = s.at(i).unicode();
  // After a high surrogate the same code unit is half of an ordinary pair, such as an emoji, and
  // must not be taken for a byte.
  return c >= kFirstStray && c <= kLastStray && (i == 0 || !s.at(i - 1).isHighSurrogate());
}

// Length of the valid UTF-8 sequence starting at `i`, or 0.
int ValidSequenceAt(QByteArrayView b, qsizetype i) {
  const auto at = [&](qsizetype k) { return k < b.size() ? uchar(b[k]) : 0; };
  const uchar lead = at(i);
  if (lead < 0x80) return 1;
  int n = 0;
  uchar lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) lo = 0xA0;       // no overlong forms
    else if (lead == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    // These bounds exclude overlong forms after 0xF0 and code points above 0x10FFFF after 0xF4.
    if (lead == 0xF0) lo = 0x90;
    else if (lead == 0xF4) hi = 0x8F;
  } else return 0;
  if (i + n > b.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (int k = 2; k < n; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return n;
}

#ifndef _WIN32
QDateTime FromTimespec(const timespec& t) {
  return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}
#endif
}  // namespace

QString FromUtf8KeepingStrays(QByteArrayView bytes) {
  // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
  // next call.
  QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = strict(bytes);
  if (!strict.hasError()) return text;
  text.clear();
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < bytes.size();) {
    const int n = ValidSequenceAt(bytes, i);
    if (n > 0) {
      i += n;
      continue;
    }
    text += QString::fromUtf8(bytes.sliced(runStart, i - runStart));
    text += QChar(char16_t(kFirstStray + (uchar(bytes[i]) - 0x80)));
    // Only one byte is skipped, so the next is tested afresh: E2 82 41 gives two strays and then
    // "A".
    runStart = ++i;
  }
  text += QString::fromUtf8(bytes.sliced(runStart));
  return text;
}

bool HasStrayBytes(const QString& name) {
  for (qsizetype i = 0; i < name.size(); ++i)
    if (IsStray(name, i)) return true;
  return false;
}

QString FileNameFromBytes(QByteArrayView bytes) {
#ifdef _WIN32
  return QFile::decodeName(bytes.toByteArray());
#else
  return FromUtf8KeepingStrays(bytes);
#endif
}

QByteArray FileNameToBytes(const QString& name) {
#ifdef _WIN32
  return QFile::encodeName(name);
#else
  return ToUtf8KeepingStrays(name);
#endif
}

QByteArray ToUtf8KeepingStrays(const QString& name) {
  if (!HasStrayBytes(name)) return name.toUtf8();
  QByteArray out;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (!IsStray(name, i)) continue;
    // The ordinary text before the stray goes out first, so the bytes keep their order.
    out += QStringView(name).sliced(runStart, i - runStart).toUtf8();
    out += char(name.at(i).unicode() - kFirstStray + 0x80);
    runStart = i + 1;
  }
  out += QStringView(name).sliced(runStart).toUtf8();
  return out;
}

int StrayByteAt(const QString& name, qsizetype i) {
  return IsStray(name, i) ? int(name.at(i).unicode() - kFirstStray + 0x80) : -1;
}

QString PrintableFileName(const QString& name) {
  if (!HasStrayBytes(name)) return name;
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    // The byte 0xE9 shows as \xe9. The stray itself is gone from the result, so that text no
    // longer opens the file.
    const int byte = StrayByteAt(name, i);
    out += byte >= 0 ? QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0')) : QString(name.at(i));
  }
  return out;
}

QString MatchableFileName(const QString& name) {
  if (!HasStrayBytes(name)) return name;
  QString out = name;
  // One character replaces one, so positions in the result are also positions in name.
  for (qsizetype i = 0; i < out.size(); ++i)
    if (IsStray(name, i)) out[i] = QChar::ReplacementCharacter;
  return out;
}

QString LocalFileFromUrl(const QUrl& url) {
#ifndef _WIN32
  // Decoding the percent escapes to bytes, not to text, keeps %E9 as the single byte 0xE9.
  if (url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost")))
    return FileNameFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
#endif
  return url.toLocalFile();
}

QUrl UrlOfLocalFile(const QString& absolutePath) {
  if (!HasStrayBytes(absolutePath)) return QUrl::fromLocalFile(absolutePath);
  // The path must start with a slash, which ends the empty host part; "/a/" followed by the byte
  // 0xE9 is encoded as "/a/%E9".
  return QUrl::fromEncoded("file://" + FileNameToBytes(absolutePath).toPercentEncoding("/"));
}

TFileFacts FileFacts(const QString& name) {
  TFileFacts f;
#ifndef _WIN32
  if (HasStrayBytes(name)) {
    struct stat st {};
    if (::stat(FileNameToBytes(name).constData(), &st) != 0) return f;
    f.Exists = true;
    f.IsFile = S_ISREG(st.st_mode);
    f.IsDir = S_ISDIR(st.st_mode);
    f.Size = qint64(st.st_size);
    f.Modified = FromTimespec(st.st_mtim);
    return f;
  }
#endif
  const QFileInfo info(name);
  if (!info.exists()) return f;
  f.Exists = true;
  f.IsFile = info.isFile();
  f.IsDir = info.isDir();
  f.Size = info.size();
  f.Modified = info.lastModified();
  return f;
}

bool OpenForReading(QFile& file, const QString& name) {
#ifndef _WIN32
  if (HasStrayBytes(name)) {
    const int fd = ::open(FileNameToBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
  }
#endif
  file.setFileName(name);
  return file.open(QIODevice::ReadOnly);
}

bool RemoveFile(const QString& name) {
#ifndef _WIN32
  if (HasStrayBytes(name)) return ::unlink(FileNameToBytes(name).constData()) == 0;
#endif
  return QFile::remove(name);
}

bool RenameFile(const QString& from, const QString& to) {
#ifndef _WIN32
  if (HasStrayBytes(from) || HasStrayBytes(to)) {
    const QByteArray a = FileNameToBytes(from), b = FileNameToBytes(to);
#ifdef RENAME_NOREPLACE
    // Refuses an existing target in one step, so no other process can slip a file in between a
    // check and the rename.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors lead on to the hard link; any other, such as an existing target, is
    // final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the no-replace rename: a hard link refuses an existing target too.
    if (::link(a.constData(), b.constData()) != 0) return false;
    return ::unlink(a.constData()) == 0;
  }
#endif
  return QFile::rename(from, to);
}

bool CopyFile(const QString& from, const QString& to) {
#ifndef _WIN32
  if (HasStrayBytes(from) || HasStrayBytes(to)) {
    QFile in;
    if (!OpenForReading(in, from)) return false;
    const QByteArray target = FileNameToBytes(to);
    // O_EXCL refuses an existing target, and it also means that the unlink after a failure removes
    // a file created here, not an older one.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !in.atEnd()) {
      const QByteArray chunk = in.read(1 << 20);
      ok = !chunk.isEmpty();
      for (qsizetype done = 0; ok && done < chunk.size();) {
        const ssize_t n = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
      }
    }
    // close stands first in the expression so that it runs even after a failure; its own error
    // counts too.
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(target.constData());
    return ok;
  }
#endif
  return QFile::copy(from, to);
}

TFolderListing ListFolder(const QString& folder, bool withHidden) {
  TFolderListing out;
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
#ifndef _WIN32
  DIR* dir = opendir(FileNameToBytes(folder).constData());
  // A folder that cannot be opened gives the same result as an empty one.
  if (!dir) return out;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const QByteArrayView raw(entry->d_name);
    if (raw == "." || raw == "..") continue;
    if (!withHidden && raw.startsWith('.')) continue;
    bool isDir = entry->d_type == DT_DIR, isFile = entry->d_type == DT_REG;
    // Some file systems leave the type unknown, and for a link it says nothing about the target,
    // so both cases ask fstatat, which follows links when its flags are 0. Sockets, pipes and
    // devices land in neither list.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(dirFd, entry->d_name, &st, 0) != 0) continue;  // a dangling link
      isDir = S_ISDIR(st.st_mode);
      isFile = S_ISREG(st.st_mode);
    }
    if (isDir) out.Folders << prefix + FileNameFromBytes(raw);
    else if (isFile) out.Files << prefix + FileNameFromBytes(raw);
  }
  closedir(dir);
#else
  QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;
  if (withHidden) filters |= QDir::Hidden;
  QDirIterator it(folder, filters);
  while (it.hasNext()) {
    it.next();
    (it.fileInfo().isDir() ? out.Folders : out.Files) << prefix + it.fileName();
  }
#endif
  return out;
}

QByteArray FolderIdentity(const QString& folder) {
#ifndef _WIN32
  struct stat st {};
  // Two paths to the same folder give the same device and inode pair. A failure gives an empty
  // result, so two empty results do not prove a match.
  if (::stat(FileNameToBytes(folder).constData(), &st) != 0) return {};
  return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
#else
  return QFileInfo(folder).canonicalFilePath().toUtf8();
#endif
}
