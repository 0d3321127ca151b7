/*
 * Turns texts into one-line INI values and back, finds translation files by name, and reshapes
 * file text for translators. A language name passes through TranslationTargetName, which refuses
 * what is not a plain file name, before LanguageFile looks in the user's folder and then the
 * shipped one. No folder listing is kept between calls, so a lookup sees the files as they are at
 * that moment.
 */
#include "i18n/Translation.h"

#include "common/ccAppData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QString TextFromValue(const QString& value) {
  QString text = value;
  // The blanks beside the marker go first, so "a CRLF b" becomes "aCRLFb" and then two lines
  // without stray spaces.
  text.replace(QStringLiteral("CRLF "), QStringLiteral("CRLF"));
  text.replace(QStringLiteral(" CRLF"), QStringLiteral("CRLF"));
  text.replace(QStringLiteral("CRLF"), QStringLiteral("\r\n"));
  return text;
}

QString ValueFromText(const QString& text) {
  QString value = text;
  // Pairs must become markers before single characters are dropped, or the line breaks would be
  // lost.
  value.replace(QStringLiteral("\r\n"), QStringLiteral(" CRLF "));
  value.remove(QLatin1Char('\r'));
  value.remove(QLatin1Char('\n'));
  return value;
}

QString ShippedLanguageFolder() { return SystemFolder() + QStringLiteral("Lang/"); }
QString UserLanguageFolder() { return DataFolder() + QStringLiteral("Lang/"); }
QString LanguageBackupFolder() { return UserLanguageFolder() + QStringLiteral("Backups/"); }

QStringList LanguageNames() {
  QStringList names;
  for (const QString& folder : {ShippedLanguageFolder(), UserLanguageFolder()})
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
      if (!names.contains(f.completeBaseName(), Qt::CaseInsensitive)) names << f.completeBaseName();
  // A file named like the designed language is taken out, as that name is put first after the
  // sort.
  names.removeIf([](const QString& n) { return n.compare(kDesignedLanguage, Qt::CaseInsensitive) == 0; });
  names.sort(Qt::CaseInsensitive);
  names.prepend(kDesignedLanguage);
  return names;
}

QString LanguageFile(const QString& name) {
  if (name.isEmpty() || name.compare(kDesignedLanguage, Qt::CaseInsensitive) == 0) return {};
  if (TranslationTargetName(name).isEmpty()) return {};
  const QString file = TranslationTargetName(name);
  for (const QString& folder : {UserLanguageFolder(), ShippedLanguageFolder()})
    if (QFileInfo(folder + file).isFile()) return folder + file;
  return {};
}

QString TranslationTargetName(const QString& fileNameBox) {
  QString name = fileNameBox.trimmed();
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')) ||
      !IsValidFileName(name))
    return {};
  if (!name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
    // Only the last extension is swapped: "My.Lang.txt" gives "My.Lang.ini", and "Lang" gives
    // "Lang.ini".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) name.truncate(dot);
    name += QStringLiteral(".ini");
  }
  return name;
}

QString BackupNameFor(const QString& folder, const QString& fileName) {
  const QFileInfo info(fileName);
  QString base = info.completeBaseName();
  const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  static const QRegularExpression kTrailingDigits(QStringLiteral("(\\d+)$"));
  const QRegularExpressionMatch m = kTrailingDigits.match(base);
  qint64 n = 1;
  int width = 3;
  // "Lang007" gives n = 8 and width 3, so the search starts at "Lang008"; the width is a minimum,
  // so 999 is followed by 1000. A run of more than nine digits stays in the name and 001 is added
  // after it.
  if (m.hasMatch() && m.captured(1).size() <= 9) {
    n = m.captured(1).toLongLong() + 1;
    width = int(m.captured(1).size());
    base.chop(m.captured(1).size());
  }
  for (;; ++n) {
    const QString name = base + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) + ext;
    if (!QFileInfo::exists(folder + name)) return name;
  }
}

QString ValuesOnly(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    const bool cr = line.endsWith(QLatin1Char('\r'));
    if (cr) line.chop(1);
    // Lines without "=", such as section headers, stay whole; "a=b=c" gives "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) line = line.mid(eq + 1);
    if (cr) line += QLatin1Char('\r');
  }
  return lines.join(QLatin1Char('\n'));
}

QString SpacedSections(const QString& text) {
  // Where a header already has an empty line above it, nothing is added.
  static const QRegularExpression kHeader(QStringLiteral("([^\r\n])(\r?\n)\\["));
  QString out = text;
  // The line break found is written twice, so CRLF and LF texts keep their style. A header at the
  // very start has no character before it and does not match.
  out.replace(kHeader, QStringLiteral("\\1\\2\\2["));
  return out;
}

