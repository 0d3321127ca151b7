/*
 * Replaces files in such a way that a failed or abandoned write leaves the old one in place, and
 * clears away what killed writers left behind. A write runs Open, the writes, then Commit: Open
 * creates a temporary file in the folder of the resolved target, writeData fills it, and Commit
 * renames it over the target. The first failure is remembered and makes later writes and Commit
 * refuse. RemoveStaleTempFiles relies on the lock and the process number that writers give their
 * temporary files. On Windows QSaveFile does the temporary file's work.
 */
#include "common/ccAtomicFile.h"

#include "common/ccFileNames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <memory>

#ifdef _WIN32
#include <QSaveFile>
#include <windows.h>
#else
#include <climits>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <ctime>
#include <sys/file.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
#ifndef _WIN32
QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The digits in the kernel's text are octal: "Umask: 0022" without its six-character label parses
// to 022. If /proc or that line cannot be read, 022 is assumed.
unsigned CurrentUmask() {
  // umask() cannot be read without being set, which would race with other threads.
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) {
        bool ok = false;
        const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mask & 0777;
      }
  }
  return 022;
}
#endif

// It must be the target's own folder, since rename cannot cross file systems. /data/a.ini gives
// /data/.a.ini.tmp- and then the tag.
QString TempNameBeside(const QString& target) {
  const QFileInfo info(target);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp-") + TempFileTag();
}

#ifndef _WIN32
// Signal 0 delivers nothing and just tests for existence; EPERM means the process exists but may
// not be signalled. The range is checked first because kill takes zero and negative numbers as
// process groups.
bool ProcessAlive(qint64 pid) { return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }
#endif
}  // namespace

QString TempFileTag() {
  return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
         QString::number(QRandomGenerator::system()->generate64(), 36);
}

TTempFileHold::TTempFileHold(const QString& file) {
#ifndef _WIN32
  FFd = ::open(FileNameToBytes(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // Does not wait: if another descriptor has the lock, the hold goes on without it.
  if (FFd >= 0) ::flock(FFd, LOCK_EX | LOCK_NB);
#else
  Q_UNUSED(file);  // an open file cannot be deleted there
#endif
}

TTempFileHold::~TTempFileHold() {
#ifndef _WIN32
  if (FFd >= 0) ::close(FFd);
#endif
}

int RemoveStaleTempFiles(const QString& folder, const QString& prefix, int untaggedSeconds) {
  if (prefix.isEmpty() || prefix.contains(QLatin1Char('/'))) return 0;
  int removed = 0;
  const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  for (const QString& file : ListFolder(folder, true).Files) {
    const QString name = file.mid(dir.size());
    if (!name.startsWith(prefix)) continue;
    const QString rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    bool tagged = false;
    // After the prefix ".a.ini.tmp-", the rest "1234-k3f" has its dash at 4, so pid is 1234. With
    // no dash, a leading dash or letters before it, tagged stays false and the file's age decides.
    const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&tagged) : 0;
#ifndef _WIN32
    const QByteArray bytes = FileNameToBytes(file);
    // O_NONBLOCK keeps a FIFO with a matching name from hanging the open; the S_ISREG test then
    // passes it over.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Held by a writer (here or on another machine sharing the folder): not ours to judge.
    const bool free = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool stale = free && (tagged ? !ProcessAlive(pid) : ::time(nullptr) - st.st_mtime > untaggedSeconds);
    if (stale && ::unlink(bytes.constData()) == 0) ++removed;
    ::close(fd);
#else
    // No process numbers to ask there; a file being written cannot be deleted anyway.
    Q_UNUSED(pid);
    const QFileInfo info(file);
    if (info.lastModified().secsTo(QDateTime::currentDateTime()) > untaggedSeconds && QFile::remove(file)) ++removed;
#endif
  }
  return removed;
}

bool ReplaceFile(const QString& from, const QString& to) {
#ifdef _WIN32
  return MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
  // One step, but only within a file system; across two it fails.
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

QString ResolveWriteTarget(const QString& fileName) {
  QString path = fileName;
  // Follows one link per turn. A dangling link yields the missing name it points to, so the file
  // gets created there; a circle of links ends after 40 turns.
  for (int depth = 0; depth < 40; ++depth) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    // The raw link text, relative to the link's own folder when not absolute.
    const QString next = info.symLinkTarget();
    if (next.isEmpty()) return path;
    path = next;
  }
  return path;
}

unsigned ReplacementMode(const QString& target) {
#ifdef _WIN32
  Q_UNUSED(target);
  return 0;
#else
  struct stat st {};
  if (::stat(QFile::encodeName(target).constData(), &st) == 0) return unsigned(st.st_mode) & 07777;
  // With a umask of 022 this is 0644.
  return 0666u & ~CurrentUmask();
#endif
}

TAtomicFile::TAtomicFile(const QString& fileName, bool durable) : FTarget(ResolveWriteTarget(fileName)), FDurable(durable) {}

TAtomicFile::~TAtomicFile() { Cancel(); }

void TAtomicFile::Fail(const QString& what) {
  if (!FFailed) FError = what;
  FFailed = true;
  setErrorString(FError);
}

bool TAtomicFile::Open() {
  FFailed = false;
  FError.clear();
#ifdef _WIN32
  auto* file = new QSaveFile(FTarget);
  FWinFile = file;
  if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Fail(file->errorString());
    return false;
  }
#else
  const unsigned mode = ReplacementMode(FTarget);
  // Only a name clash earns another try with a new random tag; other errors end the loop with
  // errno kept for the message.
  for (int attempt = 0; attempt < 20 && FFd < 0; ++attempt) {
    FTemp = TempNameBeside(FTarget);
    // Private until it holds the whole file; O_EXCL so no planted file or link is followed.
    FFd = ::open(QFile::encodeName(FTemp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FFd < 0 && errno != EEXIST) break;
  }
  // Locked while written: a cleaner tells it from one whose writer died.
  if (FFd >= 0) ::flock(FFd, LOCK_EX | LOCK_NB);
  if (FFd < 0) {
    Fail(QStringLiteral("Cannot create a file in %1: %2").arg(QFileInfo(FTarget).absolutePath(), ErrnoText()));
    FTemp.clear();
    return false;
  }
  if (::fchmod(FFd, mode_t(mode)) != 0) {
    Fail(ErrnoText());
    Cancel();
    return false;
  }
#endif
  return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TAtomicFile::writeData(const char* data, qint64 count) {
  if (FFailed) return -1;
#ifdef _WIN32
  auto* file = static_cast<QSaveFile*>(FWinFile);
  const qint64 put = file ? file->write(data, count) : -1;
  if (put != count) {
    Fail(file ? file->errorString() : QStringLiteral("not open"));
    return -1;
  }
  return put;
#else
  // The system may take only part of the data: if 4096 of 10000 bytes are accepted, the next turn
  // continues at data + 4096 with 5904 left. A result of zero counts as failure, so the loop
  // cannot spin.
  qint64 done = 0;
  while (done < count) {
    const ssize_t put = ::write(FFd, data + done, size_t(count - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      Fail(put < 0 ? ErrnoText() : QStringLiteral("Nothing was written"));
      return -1;
    }
    done += put;
  }
  return done;
#endif
}

bool TAtomicFile::Commit() {
  if (!isOpen()) {
    if (!FFailed) Fail(QStringLiteral("The file was not opened"));
    return false;
  }
  QIODevice::close();
#ifdef _WIN32
  auto* file = static_cast<QSaveFile*>(FWinFile);
  FWinFile = nullptr;
  std::unique_ptr<QSaveFile> owner(file);
  if (FFailed) {
    file->cancelWriting();
    file->commit();
    return false;
  }
  if (!file->commit()) {
    Fail(file->errorString());
    return false;
  }
  return true;
#else
  // The sync has to come before the rename, or a crash could leave the target's name on data that
  // never reached the disk.
  if (!FFailed && FDurable && ::fsync(FFd) != 0) Fail(ErrnoText());
  // Some file systems report a write error only at close, so the result counts. The lock ends here
  // too, before the rename; a cleaner on this machine still spares the file because the process in
  // its name is alive.
  if (::close(FFd) != 0 && !FFailed) Fail(ErrnoText());
  FFd = -1;
  if (!FFailed &&
      ::rename(QFile::encodeName(FTemp).constData(), QFile::encodeName(FTarget).constData()) != 0)
    Fail(ErrnoText());
  if (FFailed) {
    ::unlink(QFile::encodeName(FTemp).constData());
    FTemp.clear();
    return false;
  }
  FTemp.clear();
  return true;
#endif
}

// Can be repeated, or follow Commit: handles and names are reset once dealt with, so nothing is
// closed or deleted twice.
void TAtomicFile::Cancel() {
  if (isOpen()) QIODevice::close();
#ifdef _WIN32
  if (FWinFile) {
    auto* file = static_cast<QSaveFile*>(FWinFile);
    file->cancelWriting();
    delete file;
    FWinFile = nullptr;
  }
#else
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTemp.isEmpty()) {
    ::unlink(QFile::encodeName(FTemp).constData());
    FTemp.clear();
  }
#endif
}

// The first step that fails skips the rest, and the destructor drops the temporary file.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* why) {
  TAtomicFile file(fileName);
  const bool ok = file.Open() && file.Write(bytes) && file.Commit();
  if (!ok && why) *why = file.ErrorText();
  return ok;
}
