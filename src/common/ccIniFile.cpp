#include "common/ccIniFile.h"

#include "common/ccAtomicFile.h"
#include "common/ccFileLock.h"
#include "common/ccText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QStringDecoder>

namespace {
// A value, key or section name must stay on its line, or it would write other keys.
QString OneLine(const QString& text) {
  QString clean = text;
  for (QChar& c : clean)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) c = QLatin1Char(' ');
  return clean;
}

// A key as the file can hold it: one line, no "=", no blanks around it, and not starting
// like a comment (";") or a section ("["), which the next reading would take it for.
QString CleanKey(const QString& key) {
  QString clean = OneLine(key).trimmed();
  clean.replace(QLatin1Char('='), QLatin1Char('_'));
  if (clean.startsWith(QLatin1Char(';')) || clean.startsWith(QLatin1Char('['))) clean[0] = QLatin1Char('_');
  return clean;
}
}  // namespace

struct TIniEntry {
  QString Key;  // empty for a line kept as it was (comment, blank, unparsable)
  QString Value;
};

struct TIniSection {
  QString Name;
  QVector<TIniEntry> Entries;
  QHash<QString, int> Index;  // lower-case key -> first entry with it

  int Find(const QString& key) const { return Index.value(CleanKey(key).toLower(), -1); }
};

struct TIniDocument {
  QVector<TIniSection> Sections;  // the first one, unnamed, holds lines before any section
  QHash<QString, int> Index;      // lower-case name -> section
  bool Legacy = false;            // read as Windows-1252: the bytes were not UTF-8

  int Find(const QString& name) const { return Index.value(name.toLower(), -1); }

  TIniSection& Add(const QString& name) {
    Index.insert(name.toLower(), int(Sections.size()));
    Sections.push_back({name, {}, {}});
    return Sections.last();
  }
};

namespace {

struct TStamp {
  qint64 Size = -1;
  qint64 ModifiedMs = -1;
  bool operator==(const TStamp&) const = default;
};

struct TCached {
  TStamp Stamp;
  std::shared_ptr<TIniDocument> Doc;
};

QMutex gCacheLock;
QHash<QString, TCached> gCache;

TStamp StampOf(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) return {};
  return {info.size(), info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()};
}

QString DecodeText(const QByteArray& bytes, bool& legacy) {
  // Files written on Windows may be UTF-16 with a byte-order mark, or in its code page;
  // ours are UTF-8.
  const auto marked = QStringConverter::encodingForData(bytes);
  QStringDecoder decoder(marked.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  legacy = !marked && decoder.hasError();
  if (legacy) return DecodeWindows1252(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

std::shared_ptr<TIniDocument> Parse(const QString& fileName, qint64 size) {
  auto doc = std::make_shared<TIniDocument>();
  TIniSection* current = &doc->Add(QString());
  if (size <= 0 || size > TIniFile::MaxFileSize) return doc;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return doc;
  const QString text = DecodeText(file.readAll(), doc->Legacy);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    QStringView line = QStringView(text).mid(start, end - start);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    start = end + 1;
    const QStringView trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
      const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
      if (close > 0) {
        const QString name = trimmed.mid(1, close - 1).trimmed().toString();
        const int existing = doc->Find(name);
        current = existing >= 0 ? &doc->Sections[existing] : &doc->Add(name);
        continue;
      }
    }
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
      const QString key = trimmed.left(eq).trimmed().toString();
      if (!key.isEmpty()) {
        if (current->Find(key) < 0) current->Index.insert(key.toLower(), int(current->Entries.size()));
        current->Entries.push_back({key, trimmed.mid(eq + 1).trimmed().toString()});
        continue;
      }
    }
    current->Entries.push_back({QString(), line.toString()});
  }
  return doc;
}

// A value as the file holds it, so reading it back (in this run or the next) gives what was
// written: blanks at its ends or a pair of quotes around it would be lost, so such a value
// is put in quotes, which reading takes off.
QString StoredValue(const QString& value) {
  const QString line = OneLine(value);
  const bool padded = line != line.trimmed();
  const bool quoted = line.size() >= 2 && (line.front() == QLatin1Char('"') || line.front() == QLatin1Char('\'')) &&
                      line.back() == line.front();
  return padded || quoted ? QLatin1Char('"') + line + QLatin1Char('"') : line;
}

QString ShortDateFormat() {
  return QLocale().dateFormat(QLocale::ShortFormat);
}

}  // namespace

// Test hook: called after the new file was written and before it replaces the old one.
void (*gIniBeforeCommit)(const QString& fileName) = nullptr;

void ForgetIniCache() {
  QMutexLocker lock(&gCacheLock);
  gCache.clear();
}

bool ParseIniInteger(const QString& text, int& value) {
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t.remove(0, 1);
  }
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t.replace(0, 2, QLatin1Char('$'));
  bool ok = false;
  if (t.startsWith(QLatin1Char('$'))) {
    const QString digits = t.mid(1);
    if (digits.isEmpty() || digits.size() > 8) return false;
    const quint32 u = digits.toUInt(&ok, 16);
    if (!ok) return false;
    value = negative ? -qint32(u) : qint32(u);
    return true;
  }
  if (t.isEmpty() || !t[0].isDigit()) return false;
  const qint64 v = t.toLongLong(&ok, 10);
  if (!ok) return false;
  const qint64 signedValue = negative ? -v : v;
  if (signedValue < INT_MIN || signedValue > INT_MAX) return false;
  value = int(signedValue);
  return true;
}

TIniFile::TIniFile(const QString& fileName)
    : FFileName(fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath()) {}

TIniFile::~TIniFile() {
  if (FUpdateDepth > 0 && FDirty) {
    try {
      Save();
    } catch (const EIniFileError&) {
      // Nothing to tell from a destructor; the caller's EndUpdate would have thrown.
    }
  }
}

bool TIniFile::ReadAsLegacyEncoding() const { return Document()->Legacy; }

std::shared_ptr<TIniDocument> TIniFile::Document() const {
  if (FPinned) return FPinned;
  const TStamp stamp = StampOf(FFileName);
  QMutexLocker lock(&gCacheLock);
  auto it = gCache.find(FFileName);
  if (it != gCache.end() && it->Stamp == stamp) return it->Doc;
  auto doc = Parse(FFileName, stamp.Size);
  gCache.insert(FFileName, {stamp, doc});
  return doc;
}

void TIniFile::BeginUpdate() {
  if (FUpdateDepth++ == 0) {
    FPinned = Document();
    FDirty = false;
  }
}

void TIniFile::EndUpdate() {
  if (FUpdateDepth == 0) return;
  if (--FUpdateDepth > 0) return;
  const bool dirty = FDirty;
  FDirty = false;
  if (dirty) {
    try {
      Save();
    } catch (...) {
      FPinned.reset();
      throw;
    }
  }
  FPinned.reset();
}

void TIniFile::Apply(TChange change) {
  const auto doc = FPinned ? FPinned : Document();
  if (FChanges.empty() || FBase != doc) {
    // The file this document came from, to tell at saving time whether someone wrote since.
    FChanges.clear();
    FBase = doc;
    QMutexLocker lock(&gCacheLock);
    const auto it = gCache.find(FFileName);
    const TStamp stamp = it != gCache.end() && it->Doc == doc ? it->Stamp : TStamp{-2, -2};
    FBaseSize = stamp.Size;
    FBaseTime = stamp.ModifiedMs;
  }
  const bool changed = change(*doc);
  FChanges.push_back(std::move(change));
  if (!changed && FUpdateDepth > 0) return;
  Modified();
}

void TIniFile::Modified() {
  if (FUpdateDepth > 0) FDirty = true;
  else Save();
}

namespace {
QSet<QString> gFrozen;  // guarded by gCacheLock
}

void FreezeIniFile(const QString& file) {
  QMutexLocker lock(&gCacheLock);
  gFrozen.insert(QFileInfo(file).absoluteFilePath());
}

void TIniFile::Save() {
  {
    QMutexLocker lock(&gCacheLock);
    if (gFrozen.contains(QFileInfo(FFileName).absoluteFilePath())) {
      FChanges.clear();  // kept in memory only: the file stays as it is (or gone)
      return;
    }
  }
  const auto fail = [this](const QString& why) {
    FChanges.clear();
    FBase.reset();
    {
      QMutexLocker lock(&gCacheLock);
      gCache.remove(FFileName);  // the disk still holds the old text; read it again next time
    }
    throw EIniFileError(QStringLiteral("Cannot save INI file to disk: ") + FFileName + QLatin1Char('\n') + why);
  };
  QDir().mkpath(QFileInfo(FFileName).absolutePath());
  // Our other processes (the program, korvexctl) may change the same file: the file is read
  // again under its lock and our changes made on top of what is there, so no change is lost.
  TFileLock writing(FFileName);
  QString busy;
  if (!writing.Acquire(10000, &busy)) fail(busy);
  auto doc = FPinned ? FPinned : FBase ? FBase : Document();
  const TStamp now = StampOf(FFileName);
  if (FBase && !(now == TStamp{FBaseSize, FBaseTime})) {
    doc = Parse(FFileName, now.Size);
    for (const TChange& change : FChanges) change(*doc);
    if (FPinned) FPinned = doc;
  }
  QString text;
  for (const TIniSection& section : doc->Sections) {
    if (!section.Name.isEmpty() || &section != &doc->Sections.first())
      text += QLatin1Char('[') + section.Name + QStringLiteral("]\n");
    for (const TIniEntry& e : section.Entries)
      text += e.Key.isEmpty() ? e.Value + QLatin1Char('\n') : e.Key + QLatin1Char('=') + e.Value + QLatin1Char('\n');
  }
  TAtomicFile file(FFileName);
  if (!file.Open()) fail(file.ErrorText());
  if (!file.Write(text.toUtf8())) fail(file.ErrorText());
  if (gIniBeforeCommit) {
    try {
      gIniBeforeCommit(FFileName);
    } catch (const std::exception& e) {
      fail(QString::fromUtf8(e.what()));
    }
  }
  if (!file.Commit()) fail(file.ErrorText());
  FChanges.clear();
  FBase.reset();
  QMutexLocker lock(&gCacheLock);
  gCache.insert(FFileName, {StampOf(FFileName), doc});
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const auto doc = Document();
  const int s = doc->Find(section);
  if (s < 0) return def;
  const int k = doc->Sections[s].Find(key);
  if (k < 0) return def;
  const QString& value = doc->Sections[s].Entries[k].Value;
  // As the platform's functions do: matching quotes around a value are not part of it.
  if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
      value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Apply([cleanSection = OneLine(section).trimmed(), cleanKey = CleanKey(key), cleanValue = StoredValue(value)](TIniDocument& doc) {
    const int s = doc.Find(cleanSection);
    TIniSection& sec = s >= 0 ? doc.Sections[s] : doc.Add(cleanSection);
    const int k = sec.Find(cleanKey);
    if (k >= 0) {
      if (sec.Entries[k].Value == cleanValue) return false;
      sec.Entries[k].Value = cleanValue;
      return true;
    }
    // New keys go after the section's last key, before trailing blank or comment lines.
    int at = int(sec.Entries.size());
    while (at > 0 && sec.Entries[at - 1].Key.isEmpty()) --at;
    sec.Entries.insert(at, {cleanKey, cleanValue});
    sec.Index.clear();
    for (int i = 0; i < sec.Entries.size(); ++i)
      if (!sec.Entries[i].Key.isEmpty() && !sec.Index.contains(sec.Entries[i].Key.toLower()))
        sec.Index.insert(sec.Entries[i].Key.toLower(), i);
    return true;
  });
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  int value = def;
  return ParseIniInteger(ReadString(section, key, QString()), value) ? value : def;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QDate TIniFile::ReadDate(const QString& section, const QString& key, const QDate& def) const {
  const QString text = ReadString(section, key, QString()).trimmed();
  if (text.isEmpty()) return def;
  const QString format = ShortDateFormat();
  QDate date = QLocale().toDate(text, format);
  if (!date.isValid()) return def;
  // Two-digit years: 1950-2049, like the platform's century window.
  if (!format.contains(QStringLiteral("yyyy")) && date.year() < 1950) date = date.addYears(100);
  return date;
}

void TIniFile::WriteDate(const QString& section, const QString& key, const QDate& value) {
  WriteString(section, key, QLocale().toString(value, ShortDateFormat()));
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  const QString text = ReadString(section, key, QString()).trimmed();
  bool ok = false;
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  const double value = locale.toDouble(text, &ok);
  return ok ? value : def;
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  WriteString(section, key, locale.toString(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString& section) const {
  const auto doc = Document();
  const int s = doc->Find(section);
  if (s < 0) return false;
  for (const TIniEntry& e : doc->Sections[s].Entries)
    if (!e.Key.isEmpty()) return true;
  return false;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  const auto doc = Document();
  const int s = doc->Find(section);
  return s >= 0 && doc->Sections[s].Find(key) >= 0;
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  for (const TIniSection& s : Document()->Sections)
    if (!s.Name.isEmpty()) names << s.Name;
  return names;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  const auto doc = Document();
  const int s = doc->Find(section);
  QStringList keys;
  if (s < 0) return keys;
  for (const TIniEntry& e : doc->Sections[s].Entries)
    if (!e.Key.isEmpty()) keys << e.Key;
  return keys;
}

void TIniFile::EraseSection(const QString& section) {
  const auto doc = FPinned ? FPinned : Document();
  if (doc->Find(section) <= 0) return;
  Apply([section](TIniDocument& d) {
    const int s = d.Find(section);
    if (s <= 0) return false;
    d.Sections.removeAt(s);
    d.Index.clear();
    for (int i = 0; i < d.Sections.size(); ++i) d.Index.insert(d.Sections[i].Name.toLower(), i);
    return true;
  });
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  const auto doc = FPinned ? FPinned : Document();
  const int found = doc->Find(section);
  if (found < 0 || doc->Sections[found].Find(key) < 0) return;
  Apply([section, cleanKey = CleanKey(key)](TIniDocument& d) {
    const int s = d.Find(section);
    if (s < 0) return false;
    TIniSection& sec = d.Sections[s];
    bool removed = false;
    for (int i = int(sec.Entries.size()) - 1; i >= 0; --i) {
      if (!sec.Entries[i].Key.isEmpty() && sec.Entries[i].Key.compare(cleanKey, Qt::CaseInsensitive) == 0) {
        sec.Entries.removeAt(i);
        removed = true;
      }
    }
    if (!removed) return false;
    sec.Index.clear();
    for (int i = 0; i < sec.Entries.size(); ++i)
      if (!sec.Entries[i].Key.isEmpty() && !sec.Index.contains(sec.Entries[i].Key.toLower()))
        sec.Index.insert(sec.Entries[i].Key.toLower(), i);
    return true;
  });
}
