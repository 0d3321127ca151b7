#pragma once
// An INI file that behaves like the platform's private-profile functions: sections and keys
// compared without regard to case, one value per line, a missing key gives the default,
// every write reaches the disk before the call returns. Beyond that: a write replaces the
// file atomically (a crash or a full disk never truncates it), and between BeginUpdate and
// EndUpdate the writes are gathered and the file is rewritten once.
//
// Parsed files are shared through a process-wide cache, checked against the file's size
// and time stamp on every access, so many short-lived objects on one file stay cheap.

#include "common/ccErrors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A write of the settings file failed (disk full, no permission …).
class EIniFileError : public EKorvexError {
public:
  using EKorvexError::EKorvexError;
};

struct TIniDocument;

class TIniFile {
public:
  explicit TIniFile(const QString& fileName);
  virtual ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const QString& FileName() const { return FFileName; }
  // Whether the file's bytes were not UTF-8 (nor marked UTF-16) and were read as Windows-1252.
  bool ReadAsLegacyEncoding() const;

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  void WriteString(const QString& section, const QString& key, const QString& value);
  // Decimal, or hexadecimal with "$" or "0x"; anything else gives the default.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  void WriteInteger(const QString& section, const QString& key, int value);
  // Stored "1"/"0"; read as an integer, any non-zero value is true.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  void WriteBool(const QString& section, const QString& key, bool value);
  // The user's short date format; unparsable gives the default.
  QDate ReadDate(const QString& section, const QString& key, const QDate& def) const;
  void WriteDate(const QString& section, const QString& key, const QDate& value);
  // General format, 15 significant digits, the user's decimal separator.
  double ReadFloat(const QString& section, const QString& key, double def) const;
  void WriteFloat(const QString& section, const QString& key, double value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);

  // Writes between these two reach the disk together, at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // Files larger than this are not read (they are not settings files); they read as empty.
  static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

private:
  // One change of the document; true when it changed something. Changes are kept until they
  // are saved, so they can be made again on top of what another process wrote meanwhile.
  using TChange = std::function<bool(TIniDocument&)>;
  std::shared_ptr<TIniDocument> Document() const;
  void Apply(TChange change);
  void Modified();
  void Save();

  QString FFileName;
  int FUpdateDepth = 0;
  bool FDirty = false;
  mutable std::shared_ptr<TIniDocument> FPinned;  // held during an update
  std::vector<TChange> FChanges;                  // not yet on disk
  std::shared_ptr<TIniDocument> FBase;            // the document they were made on
  qint64 FBaseSize = -1, FBaseTime = -1;          // and the file it was read from
};

// Parses "$1F", "0x1F", "-12" …; false when the text is not a 32-bit integer.
bool ParseIniInteger(const QString& text, int& value);

// Drops the process-wide cache (tests that edit files behind the store's back in the same
// second with the same size).
void ForgetIniCache();

// From now on this process writes nothing to `file`, whatever asks: the settings were reset
// and the program is ending, and its normal shut-down must not bring the old values back.
void FreezeIniFile(const QString& file);
