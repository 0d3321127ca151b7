#pragma once
// File streams with one cache block each, and the typed little-endian values of our
// binary files. Small typed reads and writes are copied through the cache; the
// operating system sees one call per block.

#include "common/ccErrors.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstring>
#include <memory>

#ifdef _WIN32
using TFileHandle = void*;
inline const TFileHandle NoFileHandle = nullptr;
#else
using TFileHandle = int;
constexpr TFileHandle NoFileHandle = -1;
#endif

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

constexpr int DefaultCacheSize = 32768;
constexpr quint32 ErrorHandleEof = 38;  // the system's "reached the end of the file"

// Days since 30 December 1899 with the time as the fraction, as our files store dates.
double DateTimeToDays(const QDateTime& dt);
// Outside years 1 … 9999 (or not a number) the result is invalid.
QDateTime DaysToDateTime(double days);

class TBaseCachedFileStream {
public:
  virtual ~TBaseCachedFileStream();
  TBaseCachedFileStream(const TBaseCachedFileStream&) = delete;
  TBaseCachedFileStream& operator=(const TBaseCachedFileStream&) = delete;

  virtual qint64 Read(void* buffer, qint64 count);
  virtual qint64 Write(const void* buffer, qint64 count);
  virtual qint64 Seek(qint64 offset, TSeekOrigin origin);
  virtual qint64 Size() = 0;
  virtual void SetSize(qint64 newSize);

  qint64 Position() const { return FPosition; }
  void SetPosition(qint64 position) { Seek(position, soBeginning); }
  const QString& FileName() const { return FFileName; }
  quint32 LastError() const { return FLastError; }

  QByteArray MagicNo;

  // Typed reads. Like the writer's twins they do not check how many bytes arrived:
  // a value cut by the end of the file keeps zeros in its missing bytes.
  quint8 ReadByte() { return ReadValue<quint8>(); }
  qint8 ReadShortInt() { return ReadValue<qint8>(); }
  bool ReadBoolean() { return ReadValue<quint8>() != 0; }
  quint16 ReadWord() { return ReadValue<quint16>(); }
  qint16 ReadSmallInt() { return ReadValue<qint16>(); }
  quint16 ReadWordSwap() { const quint16 w = ReadValue<quint16>(); return quint16((w >> 8) | (w << 8)); }
  qint32 ReadInteger() { return ReadValue<qint32>(); }
  quint32 ReadCardinal() { return ReadValue<quint32>(); }
  float ReadSingle() { return ReadValue<float>(); }
  double ReadDate() { return ReadValue<double>(); }
  quint16 ReadEnter() { return ReadValue<quint16>(); }
  QString ReadStringU();
  // A file name: bytes that are not UTF-8 come back as they were written.
  QString ReadFileNameU();
  QByteArray ReadStringA();
  QByteArray ReadStringA(qint64 length);
  QByteArray ReadChars(qint64 count);
  QStringList ReadStrings();
  QByteArray ReadBytes();
  void ReadPadding(qint64 bytes);
  bool ReadMagicNo(const QByteArray& magic);
  quint16 ReadMagicVer();

  void WriteByte(quint8 v) { WriteValue(v); }
  void WriteShortInt(qint8 v) { WriteValue(v); }
  void WriteBoolean(bool v) { WriteValue(quint8(v ? 0xFF : 0x00)); }
  void WriteWord(quint16 v) { WriteValue(v); }
  void WriteSmallInt(qint16 v) { WriteValue(v); }
  void WriteInteger(qint32 v) { WriteValue(v); }
  void WriteCardinal(quint32 v) { WriteValue(v); }
  void WriteSingle(float v) { WriteValue(v); }
  void WriteDate(double v) { WriteValue(v); }
  void WriteEnter() { WriteValue(quint16(3338)); }
  void WriteStringU(const QString& text);
  void WriteFileNameU(const QString& name);
  void WriteStringA(const QByteArray& text);
  void WriteChars(const QByteArray& text);
  void WriteStrings(const QStringList& lines);
  void WriteBytes(const QByteArray& bytes);
  void WritePadding(qint64 bytes);
  void WriteText(const QByteArray& text);
  void WriteTextLn(const QByteArray& text);
  void WriteMagicNo(const QByteArray& magic);
  void WriteMagicVer(quint16 version);

protected:
  TBaseCachedFileStream(const QString& fileName, int cacheSize, TFileHandle handle);

  [[noreturn]] void RaiseOsError(const QString& operation);
  qint64 OsRead(qint64 filePos, void* buffer, qint64 count);
  qint64 OsWrite(qint64 filePos, const void* buffer, qint64 count);
  qint64 OsFileSize();
  void CheckCountedSize(qint64 count);

  TFileHandle FHandle = NoFileHandle;
  bool FOwnsHandle = false;
  std::unique_ptr<char[]> FCache;
  int FCacheSize = DefaultCacheSize;
  qint64 FPosition = 0;
  qint64 FCacheStart = 0;
  qint64 FCacheEnd = 0;
  QString FFileName;
  quint32 FLastError = 0;
  // Fast paths of the typed values: a reader may serve from the cache, a writer may
  // copy into it. Cleared while the cache must be bypassed.
  bool FCacheServesReads = false;
  bool FCacheTakesWrites = false;
  qint64 FFileSize = 0;  // the writer's logical size

private:
  template <typename T>
  T ReadValue() {
    T value{};
    if (FCacheServesReads && FPosition >= FCacheStart && FPosition + qint64(sizeof(T)) <= FCacheEnd) {
      std::memcpy(&value, FCache.get() + (FPosition - FCacheStart), sizeof(T));
      FPosition += sizeof(T);
    } else {
      Read(&value, sizeof(T));
    }
    return value;
  }

  template <typename T>
  void WriteValue(T value) {
    if (FCacheTakesWrites && FPosition >= FCacheStart && FPosition <= FCacheEnd &&
        FPosition - FCacheStart + qint64(sizeof(T)) <= FCacheSize) {
      std::memcpy(FCache.get() + (FPosition - FCacheStart), &value, sizeof(T));
      FPosition += sizeof(T);
      if (FPosition > FCacheEnd) FCacheEnd = FPosition;
      if (FPosition > FFileSize) FFileSize = FPosition;
    } else {
      Write(&value, sizeof(T));
    }
  }
};

// Readers may be told to bypass their cache for a while (nested calls count).
class IDisableStreamReadCache {
public:
  virtual ~IDisableStreamReadCache() = default;
  virtual void DisableStreamReadCache() = 0;
  virtual void EnableStreamReadCache() = 0;
};

class TReadCachedStream : public TBaseCachedFileStream, public IDisableStreamReadCache {
public:
  explicit TReadCachedStream(const QString& fileName, int cacheSize = DefaultCacheSize,
                             TFileHandle handle = NoFileHandle);

  qint64 Read(void* buffer, qint64 count) override;
  qint64 Size() override { return FViewLength; }
  void SetSize(qint64 newSize) override;

  bool UseAlignedCache() const { return FUseAlignedCache; }
  void SetUseAlignedCache(bool value) { FUseAlignedCache = value; }
  void SetViewWindow(qint64 viewStart, qint64 viewLength);
  // Drops the cached range, so the next read goes to the file (the writer flushed).
  void ForgetCache() { FCacheStart = FCacheEnd = 0; }

  void DisableStreamReadCache() override;
  void EnableStreamReadCache() override;

  // Line reading for text files.
  void FirstLine();
  void GoToOffset(qint64 offset);
  QByteArray ReadLine();
  QByteArray ReadEachLine();
  QByteArray ReadLines(char stopChar);
  qint64 CountLines();
  qint64 CountAppearance(char c);

  bool Eof = true;  // set by line reading
  qint64 LineOffset = 0;
  qint32 MaxLineLength = 2097152;

private:
  // Makes sure at least one unread byte is in Buff; false when the file is used up.
  bool EnsureBuffered();
  void UpdateEof() { Eof = BuffPos >= Buff.size() && LastAddress >= Size(); }

  QByteArray Buff;
  qint32 BuffPos = 0;
  bool FUseAlignedCache = false;
  qint64 FViewStart = 0;
  qint64 FViewLength = 0;
  qint32 FDisableStreamReadCacheRefCount = 0;
  qint64 LastAddress = 0;
};

class TWriteCachedStream : public TBaseCachedFileStream, public IDisableStreamReadCache {
public:
  // createNew: the file must not exist yet (no planted file or link is followed) and is
  // private to the user until the caller says otherwise.
  explicit TWriteCachedStream(const QString& fileName, int cacheSize = DefaultCacheSize,
                              int readStreamCacheSize = DefaultCacheSize, bool readStreamUseAlignedCache = false,
                              bool createNew = false);
  ~TWriteCachedStream() override;

  qint64 Read(void* buffer, qint64 count) override;
  qint64 Write(const void* buffer, qint64 count) override;
  qint64 Size() override { return FFileSize; }
  void SetSize(qint64 newSize) override;
  void Flush();
  // Flush, then make the operating system put the bytes on the disk.
  void FlushToDisk();

  void DisableStreamReadCache() override;
  void EnableStreamReadCache() override;

private:
  TReadCachedStream& InnerReadStream();

  std::unique_ptr<TReadCachedStream> FReadStream;
  int FReadStreamCacheSize;
  bool FReadStreamUseAlignedCache;
};
