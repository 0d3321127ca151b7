/*
 * Buffered file access for binary values and for text lines. The base class turns counted strings,
 * magic numbers and padding into calls of Read() and Write(), which the reader and the writer
 * supply. Each keeps one cache block, from FCacheStart to FCacheEnd, beside a logical FPosition.
 * The writer reads back through an inner reader on its own handle and must flush first. Line
 * reading has a separate buffer, Buff, with its own address. Failures to open, create, write or
 * resize raise EStreamError, while read errors shorten the result and set FLastError.
 */
#include "common/ccCachedStream.h"

#include "common/ccFileNames.h"
#include "common/ccText.h"

#include <QFile>
#include <cmath>
#include <system_error>
#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString kUnit = QStringLiteral("TReadCachedStream");

#ifdef _WIN32
QString SystemErrorText(quint32 code) { return QString::fromStdString(std::system_category().message(int(code))); }
quint32 LastOsError() { return GetLastError(); }
#else
QString SystemErrorText(quint32 code) { return QString::fromLocal8Bit(std::strerror(int(code))); }
// The code belongs to the latest failed system call, so it must be fetched before another call
// replaces it.
quint32 LastOsError() { return quint32(errno); }
#endif

TFileHandle OpenForReading(const QString& fileName) {
#ifdef _WIN32
  // FILE_SHARE_READ alone lets others read the file but not open it for writing meanwhile.
  HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(fileName.utf16()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return h == INVALID_HANDLE_VALUE ? NoFileHandle : h;
#else
  const int fd = ::open(FileNameToBytes(fileName).constData(), O_RDONLY | O_CLOEXEC);
  // Length 0 means up to the end of the file. This is only a hint, so its result is ignored.
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
#endif
}

// Read access is requested as well, because InnerReadStream() reads through this same handle. With
// createNew an existing name is an error; otherwise an existing file is emptied.
TFileHandle CreateForWriting(const QString& fileName, bool createNew) {
#ifdef _WIN32
  HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(fileName.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         createNew ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? NoFileHandle : h;
#else
  if (createNew)
    return ::open(FileNameToBytes(fileName).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  return ::open(FileNameToBytes(fileName).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
}

void CloseHandle_(TFileHandle h) {
#ifdef _WIN32
  CloseHandle(h);
#else
  ::close(h);
#endif
}
}  // namespace

// Dates: days since 1899-12-30 in local time, the fraction being the time of day.
double DateTimeToDays(const QDateTime& dt) {
  static const QDate epoch(1899, 12, 30);
  const QDateTime local = dt.toLocalTime();
  const double days = double(epoch.daysTo(local.date()));
  const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the epoch the fraction still counts forward from midnight, stored with the sign.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DaysToDateTime(double days) {
  static const QDate epoch(1899, 12, 30);
  // Years 1 to 9999, as the format allows; anything else (a damaged file, NaN) is no date.
  if (!(days >= -693593.0 && days < 2958466.0)) return QDateTime();
  // Rounding toward zero undoes the sign rule of DateTimeToDays(): -1.25 splits into day -1 and
  // the fraction 0.25, which is 06:00.
  const double whole = days >= 0 ? std::floor(days) : std::ceil(days);
  const double fraction = std::fabs(days - whole);
  const QDate date = epoch.addDays(qint64(whole));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * 86400000.0)) % 86400000));
}

// ---------------------------------------------------------------- base

TBaseCachedFileStream::TBaseCachedFileStream(const QString& fileName, int cacheSize, TFileHandle handle)
    : FHandle(handle), FOwnsHandle(handle == NoFileHandle), FCacheSize(cacheSize < 1 ? DefaultCacheSize : cacheSize),
      FFileName(fileName) {
  FCache.reset(new char[size_t(FCacheSize)]);
}

TBaseCachedFileStream::~TBaseCachedFileStream() {
  // A handle passed to the constructor stays the caller's. FOwnsHandle is true only when none was
  // given and the derived class opened the file itself.
  if (FOwnsHandle && FHandle != NoFileHandle) CloseHandle_(FHandle);
}

qint64 TBaseCachedFileStream::Read(void*, qint64) { throw EStreamError(QStringLiteral("Cannot read from this stream")); }
qint64 TBaseCachedFileStream::Write(const void*, qint64) {
  throw EStreamError(QStringLiteral("Cannot write to this stream"));
}

// Only the number changes here; the cache is compared with it at the next Read() or Write(). It is
// not limited to the file: with a size of 100, soEnd gives 90 for -10 and 110 for +10.
qint64 TBaseCachedFileStream::Seek(qint64 offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: FPosition = offset; break;
    case soCurrent: FPosition += offset; break;
    case soEnd: FPosition = Size() + offset; break;
  }
  return FPosition;
}

void TBaseCachedFileStream::SetSize(qint64) { throw EStreamError(QStringLiteral("Cannot write to this stream")); }

// FLastError must be set before this call, as the system's text is made from it. The operation
// text carries a %1 for the file name.
void TBaseCachedFileStream::RaiseOsError(const QString& operation) {
  throw EStreamError(operation.arg(FFileName) + sLineBreak + SystemErrorText(FLastError));
}

qint64 TBaseCachedFileStream::OsRead(qint64 filePos, void* buffer, qint64 count) {
#ifdef _WIN32
  LARGE_INTEGER li;
  li.QuadPart = filePos;
  if (!SetFilePointerEx(FHandle, li, nullptr, FILE_BEGIN)) return -1;
  DWORD got = 0;
  if (!ReadFile(FHandle, buffer, DWORD(count), &got, nullptr)) return -1;
  return got;
#else
  // pread() may deliver less than asked, so the loop runs until count, the end of the file or an
  // error. It leaves the handle's own offset alone, so the reader and the writer can share a
  // handle.
  qint64 done = 0;
  while (done < count) {
    const ssize_t got = ::pread(FHandle, static_cast<char*>(buffer) + done, size_t(count - done), off_t(filePos + done));
    if (got < 0 && errno == EINTR) continue;
    // An error after some bytes counts as a short read; -1 means that nothing was read.
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;
    done += got;
  }
  return done;
#endif
}

qint64 TBaseCachedFileStream::OsWrite(qint64 filePos, const void* buffer, qint64 count) {
#ifdef _WIN32
  LARGE_INTEGER li;
  li.QuadPart = filePos;
  if (!SetFilePointerEx(FHandle, li, nullptr, FILE_BEGIN)) return -1;
  DWORD put = 0;
  if (!WriteFile(FHandle, buffer, DWORD(count), &put, nullptr)) return -1;
  return put;
#else
  qint64 done = 0;
  while (done < count) {
    const ssize_t put =
        ::pwrite(FHandle, static_cast<const char*>(buffer) + done, size_t(count - done), off_t(filePos + done));
    if (put < 0 && errno == EINTR) continue;
    // Zero ends the loop too, since repeating it might never finish. The caller has to compare the
    // result with its count, as Flush() does.
    if (put <= 0) return done > 0 ? done : -1;
    done += put;
  }
  return done;
#endif
}

qint64 TBaseCachedFileStream::OsFileSize() {
#ifdef _WIN32
  LARGE_INTEGER li;
  if (!GetFileSizeEx(FHandle, &li)) {
    FLastError = LastOsError();
    RaiseOsError(QStringLiteral("GetFileSizeEx failed for %1."));
  }
  return li.QuadPart;
#else
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) {
    FLastError = LastOsError();
    RaiseOsError(QStringLiteral("GetFileSizeEx failed for %1."));
  }
  return st.st_size;
#endif
}

// A count in the file that cannot be right for what is left of it is refused before
// anything is allocated: hostile files must not make us read past the end or allocate
// gigabytes.
void TBaseCachedFileStream::CheckCountedSize(qint64 count) {
  // With Size() 100 and FPosition 90 a count of 10 passes and 11 is refused.
  if (count < 0 || count > Size() - FPosition) KX_INTERNAL_ERROR(QStringLiteral("TReadCachedStream: Invalid string size!"));
}

QString TBaseCachedFileStream::ReadStringU() { return QString::fromUtf8(ReadBytes()); }

QString TBaseCachedFileStream::ReadFileNameU() { return FromUtf8KeepingStrays(ReadBytes()); }

// Reads what WriteStringA() wrote: a signed count, then the bytes. A zero or negative count gives
// an empty result and consumes nothing more.
QByteArray TBaseCachedFileStream::ReadStringA() {
  const qint32 n = ReadInteger();
  if (n <= 0) return QByteArray();
  CheckCountedSize(n);
  return ReadStringA(qint64(n));
}

QByteArray TBaseCachedFileStream::ReadStringA(qint64 length) {
  if (length <= 0) return QByteArray();
  // An explicit length is cut to what is left instead of being refused: 50 asked with 20 left
  // gives 20 bytes.
  length = qMin(length, qMax<qint64>(Size() - FPosition, 0));
  QByteArray bytes(qsizetype(length), Qt::Uninitialized);
  const qint64 got = Read(bytes.data(), length);
  bytes.truncate(qMax<qint64>(got, 0));
  return bytes;
}

QByteArray TBaseCachedFileStream::ReadChars(qint64 count) {
  if (count == 0) throw EKorvexError(QStringLiteral("Count is zero!"));
  return ReadStringA(count);
}

// Reverses WriteStrings(), which ends every line with a break, so exactly one final break is
// dropped: "a\r\n\r\n" gives "a" and an empty line. An empty text is a list without lines.
QStringList TBaseCachedFileStream::ReadStrings() {
  QString text = ReadStringU();
  if (text.isEmpty()) return {};
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text.split(QLatin1Char('\n'));
}

// The count is unsigned and is checked before the array is allocated. If Read() delivers fewer
// bytes, the result shrinks to them.
QByteArray TBaseCachedFileStream::ReadBytes() {
  const quint32 n = ReadCardinal();
  if (n == 0) return QByteArray();
  CheckCountedSize(n);
  QByteArray bytes(qsizetype(n), Qt::Uninitialized);
  const qint64 got = Read(bytes.data(), n);
  bytes.truncate(qMax<qint64>(got, 0));
  return bytes;
}

void TBaseCachedFileStream::ReadPadding(qint64 bytes) {
  if (bytes <= 0) return;
  char scratch[4096];
  while (bytes > 0) {
    const qint64 chunk = qMin<qint64>(bytes, sizeof(scratch));
    if (Read(scratch, chunk) <= 0) {
      FPosition += bytes;  // past the end: keep the position where the skip would have left it
      return;
    }
    bytes -= chunk;
  }
}

// The bytes are consumed even when they differ, so a caller that wants to try another magic must
// seek back first.
bool TBaseCachedFileStream::ReadMagicNo(const QByteArray& magic) {
  if (magic.isEmpty()) return false;
  QByteArray found(magic.size(), '\0');
  const qint64 got = Read(found.data(), magic.size());
  return got == magic.size() && found == magic;
}

// Returns 0 when the magic does not match. WriteMagicVer() refuses version 0, so that answer
// cannot be mistaken for a version. MagicNo must be set beforehand.
quint16 TBaseCachedFileStream::ReadMagicVer() {
  KX_ASSERT(!MagicNo.isEmpty(), QStringLiteral("MagicNo is empty!"));
  if (!ReadMagicNo(MagicNo)) return 0;
  return ReadWord();
}

// The stored count is the UTF-8 length in bytes, not the number of characters.
void TBaseCachedFileStream::WriteStringU(const QString& text) { WriteBytes(text.toUtf8()); }

void TBaseCachedFileStream::WriteFileNameU(const QString& name) { WriteBytes(ToUtf8KeepingStrays(name)); }

void TBaseCachedFileStream::WriteStringA(const QByteArray& text) {
  WriteInteger(qint32(text.size()));
  if (!text.isEmpty()) Write(text.constData(), text.size());
}

// No count is stored, so whoever reads this back must know the length and pass it to ReadChars().
void TBaseCachedFileStream::WriteChars(const QByteArray& text) {
  KX_ASSERT(!text.isEmpty(), QStringLiteral("WriteChars: the text is empty!"));
  Write(text.constData(), text.size());
}

void TBaseCachedFileStream::WriteStrings(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  WriteStringU(text);
}

void TBaseCachedFileStream::WriteBytes(const QByteArray& bytes) {
  WriteCardinal(quint32(bytes.size()));
  if (!bytes.isEmpty()) Write(bytes.constData(), bytes.size());
}

// Zeros go out in blocks: 10000 bytes become 4096, 4096 and 1808.
void TBaseCachedFileStream::WritePadding(qint64 bytes) {
  static const char zeros[4096] = {};
  while (bytes > 0) {
    const qint64 chunk = qMin<qint64>(bytes, sizeof(zeros));
    Write(zeros, chunk);
    bytes -= chunk;
  }
}

void TBaseCachedFileStream::WriteText(const QByteArray& text) {
  if (!text.isEmpty()) Write(text.constData(), text.size());
}

void TBaseCachedFileStream::WriteTextLn(const QByteArray& text) { WriteText(text + "\r\n"); }

void TBaseCachedFileStream::WriteMagicNo(const QByteArray& magic) {
  KX_ASSERT(!magic.isEmpty(), QStringLiteral("Magic number is empty!"));
  Write(magic.constData(), magic.size());
}

void TBaseCachedFileStream::WriteMagicVer(quint16 version) {
  KX_ASSERT(!MagicNo.isEmpty(), QStringLiteral("Magic number is empty!"));
  if (version == 0) throw EKorvexError(QStringLiteral("MagicVersion must be higher than 0!"));
  Write(MagicNo.constData(), MagicNo.size());
  WriteWord(version);
}

// ---------------------------------------------------------------- reader

TReadCachedStream::TReadCachedStream(const QString& fileName, int cacheSize, TFileHandle handle)
    : TBaseCachedFileStream(fileName, cacheSize, handle) {
  // The writer's inner reader passes in a handle that is already open; only an owned one is opened
  // here.
  if (FOwnsHandle) {
    FHandle = OpenForReading(fileName);
    if (FHandle == NoFileHandle) {
      FLastError = LastOsError();
      RaiseOsError(QStringLiteral("Cannot open %1."));
    }
  }
  FViewLength = OsFileSize();
  FCacheServesReads = true;
  GoToOffset(0);
}

// Returns the bytes delivered and does not throw on a read error. In the cached path FLastError
// tells whether the end or a system error cut the result short.
qint64 TReadCachedStream::Read(void* buffer, qint64 count) {
  if (count <= 0) return 0;
  char* out = static_cast<char*>(buffer);
  // With the cache disabled each call goes straight to the file, still limited to the view: length
  // 100, position 90 and count 20 read 10 bytes.
  if (FDisableStreamReadCacheRefCount > 0) {
    const qint64 wanted = qMin(count, qMax<qint64>(FViewLength - FPosition, 0));
    qint64 got = wanted > 0 ? OsRead(FPosition + FViewStart, out, wanted) : 0;
    if (got < 0) {
      FLastError = LastOsError();
      got = 0;
    }
    FPosition += got;
    return got;
  }
  qint64 delivered = 0;
  while (delivered < count) {
    if (FPosition < FCacheStart || FPosition >= FCacheEnd) {
      if (FPosition >= FViewLength || FPosition < 0) {
        FLastError = ErrorHandleEof;
        return delivered;
      }
      // With a cache of 4096 bytes, position 5000 loads from 4096 when aligned and from 5000 when
      // not.
      FCacheStart = FUseAlignedCache ? FPosition - FPosition % FCacheSize : FPosition;
      // The block is marked empty before it is refilled, so a failed read leaves no old bytes that
      // count as valid.
      FCacheEnd = FCacheStart;
      // The view window ends the readable bytes, even where the file goes on.
      const qint64 want = qMin<qint64>(FCacheSize, FViewLength - FCacheStart);
      const qint64 got = OsRead(FCacheStart + FViewStart, FCache.get(), want);
      if (got < 0) {
        FLastError = LastOsError();
        return delivered;
      }
      if (got == 0) {
        FLastError = ErrorHandleEof;
        return delivered;
      }
      FCacheEnd = FCacheStart + got;
    }
    // One pass copies at most the rest of the block; a larger request goes round again and loads
    // the next one.
    const qint64 n = qMin(count - delivered, FCacheEnd - FPosition);
    std::memcpy(out + delivered, FCache.get() + (FPosition - FCacheStart), size_t(n));
    FPosition += n;
    delivered += n;
  }
  return delivered;
}

void TReadCachedStream::SetSize(qint64) { throw EStreamError(QStringLiteral("Cannot write to this stream")); }

// Positions then count from viewStart: with start 1000 and length 200, position 0 is byte 1000 of
// the file and position 200 is the end. The cache is dropped because its offsets belong to the old
// window.
void TReadCachedStream::SetViewWindow(qint64 viewStart, qint64 viewLength) {
  const qint64 fileSize = OsFileSize();
  if (viewStart < 0 || viewLength < 0 || viewStart + viewLength > fileSize)
    KX_INTERNAL_ERROR(QStringLiteral("Invalid view window"));
  FViewStart = viewStart;
  FViewLength = viewLength;
  FPosition = 0;
  ForgetCache();
  GoToOffset(0);
}

// Calls nest, so the cache serves reads again only after as many EnableStreamReadCache() calls.
void TReadCachedStream::DisableStreamReadCache() {
  ++FDisableStreamReadCacheRefCount;
  FCacheServesReads = false;
}

void TReadCachedStream::EnableStreamReadCache() {
  if (FDisableStreamReadCacheRefCount > 0) --FDisableStreamReadCacheRefCount;
  if (FDisableStreamReadCacheRefCount == 0) {
    ForgetCache();  // the file may have changed underneath while we bypassed the cache
    FCacheServesReads = true;
  }
}

// ---------------------------------------------------------------- line reading

void TReadCachedStream::FirstLine() { GoToOffset(0); }

// LastAddress is the offset just behind the bytes held in Buff, so the next unread byte is at
// LastAddress - (Buff.size() - BuffPos). Buff is emptied here to keep that true. FPosition is not
// touched.
void TReadCachedStream::GoToOffset(qint64 offset) {
  Buff.clear();
  BuffPos = 0;
  LastAddress = qBound<qint64>(0, offset, Size());
  LineOffset = LastAddress;
  UpdateEof();
}

bool TReadCachedStream::EnsureBuffered() {
  if (BuffPos < Buff.size()) return true;
  if (LastAddress >= Size()) return false;
  const qint64 chunk = qMin<qint64>(MaxLineLength > 0 ? MaxLineLength : 2097152, Size() - LastAddress);
  // FPosition is borrowed for loading and then put back, so line reading does not disturb reads by
  // position.
  const qint64 keep = FPosition;
  Seek(LastAddress, soBeginning);
  Buff.resize(qsizetype(chunk));
  const qint64 got = Read(Buff.data(), chunk);
  Seek(keep, soBeginning);
  Buff.truncate(qMax<qint64>(got, 0));
  BuffPos = 0;
  if (got <= 0) {
    LastAddress = Size();  // a read error ends the text like its end would
    return false;
  }
  LastAddress += got;
  return true;
}

// Blank lines after a line are swallowed with its line end: "a\r\n\r\nb" gives "a" and "b". Call
// it only while Eof is false.
QByteArray TReadCachedStream::ReadLine() {
  KX_ASSERT(!Eof, QStringLiteral("Trying to read beyond EOF!"));
  QByteArray line;
  // With LastAddress 100 and 30 of 100 buffered bytes used, the line starts at offset 30.
  LineOffset = LastAddress - (Buff.size() - BuffPos);
  // A line may span several buffers, so pieces are appended until a line end or the end of the
  // text.
  while (EnsureBuffered()) {
    const char* data = Buff.constData();
    qint32 i = BuffPos;
    while (i < Buff.size() && data[i] != '\r' && data[i] != '\n') ++i;
    line.append(data + BuffPos, i - BuffPos);
    BuffPos = i;
    if (i < Buff.size()) break;
  }
  // Skip the whole run of CR and LF after the line.
  while (EnsureBuffered() && (Buff[BuffPos] == '\r' || Buff[BuffPos] == '\n')) ++BuffPos;
  UpdateEof();
  return line;
}

// Unlike ReadLine() this keeps blank lines: "a\r\n\r\nb" gives "a", an empty line and "b". Only a
// CR ends a line here; a lone LF stays in the text.
QByteArray TReadCachedStream::ReadEachLine() {
  KX_ASSERT(!Eof, QStringLiteral("Trying to read beyond EOF!"));
  QByteArray line;
  LineOffset = LastAddress - (Buff.size() - BuffPos);
  bool endedAtCr = false;
  while (EnsureBuffered()) {
    const char* data = Buff.constData();
    qint32 i = BuffPos;
    while (i < Buff.size() && data[i] != '\r') ++i;
    line.append(data + BuffPos, i - BuffPos);
    BuffPos = i;
    if (i < Buff.size()) {
      ++BuffPos;
      endedAtCr = true;
      break;
    }
  }
  // The CR may have been the last byte in the buffer, so the next part is loaded before looking
  // for its LF.
  if (endedAtCr && EnsureBuffered() && Buff[BuffPos] == '\n') ++BuffPos;
  UpdateEof();
  return line;
}

QByteArray TReadCachedStream::ReadLines(char stopChar) {
  // Joins lines until one ends with stopChar (or the text ends).
  QByteArray joined;
  while (!Eof) {
    // With ';' as stopChar, "a\r\nb;\r\nc" gives "a\r\nb;" and leaves "c" for the next call.
    const QByteArray line = ReadLine();
    if (!joined.isEmpty()) joined += "\r\n";
    joined += line;
    if (line.endsWith(stopChar)) break;
  }
  return joined;
}

// Counts what ReadLine() returns, so blank lines between others are left out. The line position
// ends at the start, wherever it was before.
qint64 TReadCachedStream::CountLines() {
  FirstLine();
  qint64 count = 0;
  while (!Eof) {
    ReadLine();
    ++count;
  }
  FirstLine();
  return count;
}

qint64 TReadCachedStream::CountAppearance(char c) {
  FirstLine();
  qint64 count = 0;
  while (EnsureBuffered()) {
    count += std::count(Buff.constData() + BuffPos, Buff.constData() + Buff.size(), c);
    // Marks the buffer as used up, which makes EnsureBuffered() load the next part.
    BuffPos = qint32(Buff.size());
  }
  FirstLine();
  return count;
}

// ---------------------------------------------------------------- writer

TWriteCachedStream::TWriteCachedStream(const QString& fileName, int cacheSize, int readStreamCacheSize,
                                       bool readStreamUseAlignedCache, bool createNew)
    : TBaseCachedFileStream(fileName, cacheSize, NoFileHandle),
      FReadStreamCacheSize(readStreamCacheSize),
      FReadStreamUseAlignedCache(readStreamUseAlignedCache) {
  // The base was given no handle, so it owns this one and closes it in its destructor.
  FHandle = CreateForWriting(fileName, createNew);
  if (FHandle == NoFileHandle) {
    FLastError = LastOsError();
    RaiseOsError(QStringLiteral("Cannot create %1."));
  }
  FCacheTakesWrites = true;
}

TWriteCachedStream::~TWriteCachedStream() {
  // A destructor must not throw; callers that need to know call Flush() first.
  try {
    Flush();
  } catch (const EStreamError&) {
  }
  // The inner reader borrows FHandle, so it goes before the base destructor closes it.
  FReadStream.reset();
}

// The bytes from FCacheStart to FCacheEnd are the ones not yet written. Afterwards the cache is
// empty and starts at FPosition.
void TWriteCachedStream::Flush() {
  if (FCacheEnd > FCacheStart) {
    const qint64 count = FCacheEnd - FCacheStart;
    const qint64 put = OsWrite(FCacheStart, FCache.get(), count);
    if (put != count) {
      // A short write without an error code is reported as a full disk.
      FLastError = put < 0 ? LastOsError() : quint32(ENOSPC);
      // The waiting bytes are dropped before the throw, so a later Flush(), including the
      // destructor's, does not try them again.
      FCacheStart = FCacheEnd = FPosition;
      RaiseOsError(QStringLiteral("FileWrite failed for %1."));
    }
    // The inner reader may still hold the old content of the part just written.
    if (FReadStream) FReadStream->ForgetCache();
  }
  FCacheStart = FCacheEnd = FPosition;
}

// Flush() only hands the bytes to the system, so it has to come before the call that forces them
// to the disk.
void TWriteCachedStream::FlushToDisk() {
  Flush();
#ifdef _WIN32
  const bool ok = FlushFileBuffers(FHandle);
#else
  const bool ok = ::fsync(FHandle) == 0;
#endif
  if (!ok) {
    FLastError = LastOsError();
    RaiseOsError(QStringLiteral("FileWrite failed for %1."));
  }
}

qint64 TWriteCachedStream::Write(const void* buffer, qint64 count) {
  const char* in = static_cast<const char*>(buffer);
  qint64 left = count;
  while (left > 0) {
    // The block must stay one unbroken run, so a position before it or beyond its end forces a
    // flush, as does a full block. Writing exactly at FCacheEnd extends it. With a cache of 4
    // bytes, 10 bytes from position 0 go in as 4, 4 and 2, and the last 2 stay in the cache.
    if (FPosition < FCacheStart || FPosition > FCacheEnd || FCacheEnd - FCacheStart == FCacheSize) Flush();
    const qint64 n = qMin(left, FCacheSize - (FPosition - FCacheStart));
    std::memcpy(FCache.get() + (FPosition - FCacheStart), in, size_t(n));
    in += n;
    left -= n;
    FPosition += n;
    if (FPosition > FCacheEnd) FCacheEnd = FPosition;
  }
  // FFileSize includes cached bytes, so it can run ahead of the real file until Flush().
  if (FPosition > FFileSize) FFileSize = FPosition;
  return count;
}

// Made at the first need. Since it receives an open handle, it does not own it.
TReadCachedStream& TWriteCachedStream::InnerReadStream() {
  if (!FReadStream) {
    FReadStream = std::make_unique<TReadCachedStream>(FFileName, FReadStreamCacheSize, FHandle);
    FReadStream->SetUseAlignedCache(FReadStreamUseAlignedCache);
  }
  return *FReadStream;
}

qint64 TWriteCachedStream::Read(void* buffer, qint64 count) {
  // The flush comes first: SetViewWindow() checks FFileSize against the real file, and the reader
  // sees only what was written there. The position is set after it because the new window resets
  // it to 0.
  Flush();
  TReadCachedStream& reader = InnerReadStream();
  reader.SetViewWindow(0, FFileSize);
  reader.SetPosition(FPosition);
  const qint64 got = reader.Read(buffer, count);
  FPosition += got;
  FCacheStart = FCacheEnd = FPosition;
  return got;
}

void TWriteCachedStream::SetSize(qint64 newSize) {
  // Waiting bytes go out first; written after the cut, they could make the file longer again.
  Flush();
#ifdef _WIN32
  LARGE_INTEGER li;
  li.QuadPart = newSize;
  const bool ok = SetFilePointerEx(FHandle, li, nullptr, FILE_BEGIN) && SetEndOfFile(FHandle);
#else
  const bool ok = ::ftruncate(FHandle, off_t(newSize)) == 0;
#endif
  if (!ok) {
    FLastError = LastOsError();
    RaiseOsError(QStringLiteral("SetEndOfFile for %1."));
  }
  // FPosition stays as it was and may now lie beyond the end.
  FFileSize = newSize;
}

// Creates the inner reader if needed, so that the request is already counted when the first Read()
// comes.
void TWriteCachedStream::DisableStreamReadCache() { InnerReadStream().DisableStreamReadCache(); }
void TWriteCachedStream::EnableStreamReadCache() {
  if (FReadStream) FReadStream->EnableStreamReadCache();
}
