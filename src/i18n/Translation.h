#pragma once
// Translation files: INI files that give, window by window, the new text of each control's
// caption, hint and text hint. Users share and edit them, so the format stays plain:
// "[frmSettings]" then "btnOK.Caption=OK". Values are single lines; a line break is " CRLF ".

#include <QString>
#include <QStringList>

// The designed language; always offered, never a file.
inline const QString kDesignedLanguage = QStringLiteral("English");
// The authors a file without [Authors] Name= is credited to.
inline const QString kDefaultAuthors = QStringLiteral("ZenloDesign");

// A value as stored → the text it stands for ("a CRLF b" → "a\r\nb").
QString TextFromValue(const QString& value);
// A text → its one-line value (line breaks as " CRLF ", stray CR and LF dropped).
QString ValueFromText(const QString& text);

// Shipped translations (read-only when installed) and the user's own, which win on a clash.
QString ShippedLanguageFolder();
QString UserLanguageFolder();
QString LanguageBackupFolder();
// The names (without ".ini") offered: English first, then every "*.ini" of both folders.
QStringList LanguageNames();
// The file behind a name offered: the user's copy first; empty for English or none.
QString LanguageFile(const QString& name);

// A translator's "File Name": a bare name (no folder, no ".."), given the ".ini" extension.
// Empty when the name is not a plain file name.
QString TranslationTargetName(const QString& fileNameBox);
// The first free backup name for `fileName` in `folder`: "Name001.ini", "Name002.ini" …; a
// name that already ends in digits counts on from them ("Lang007.ini" → "Lang008.ini").
QString BackupNameFor(const QString& folder, const QString& fileName);
// Only what is to be translated: each line reduced to what follows its first "=".
QString ValuesOnly(const QString& text);
// An empty line before every section header but the first.
QString SpacedSections(const QString& text);
