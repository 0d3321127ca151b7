#pragma once
// File names as the file system stores them. On this system Qt reads and writes names as
// UTF-8 only, so a name in another encoding (an old Latin-1 "café.jpg" from a camera card)
// could neither be listed nor opened. Here each byte that is not part of valid UTF-8 is kept
// in the QString as the lone surrogate U+DC80 + (byte - 0x80): no valid text contains one, so
// the name comes back to the very same bytes. Such names live in playlists like any other.
//
// The file operations below take every name: names without stray bytes go to Qt as before,
// the others to the system with their bytes. On Windows names are UTF-16 and nothing changes.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>

// UTF-8 in which each stray byte stands for itself, in both directions.
QString FromUtf8KeepingStrays(QByteArrayView bytes);
QByteArray ToUtf8KeepingStrays(const QString& text);
// The same for the names the system hands us and takes (on Windows, its own encoding).
QString FileNameFromBytes(QByteArrayView bytes);
QByteArray FileNameToBytes(const QString& name);
bool HasStrayBytes(const QString& name);
// The byte kept at `i`, or -1 when the character there is text.
int StrayByteAt(const QString& name, qsizetype i);
// For messages: each stray byte as "\xNN".
QString PrintableFileName(const QString& name);
// For pattern matching, which refuses text with lone surrogates: each stray byte as U+FFFD.
QString MatchableFileName(const QString& name);

// A dropped or pasted "file:" address; its %XX bytes need not be UTF-8.
QString LocalFileFromUrl(const QUrl& url);
QUrl UrlOfLocalFile(const QString& absolutePath);

struct TFileFacts {
  bool Exists = false;
  bool IsFile = false;
  bool IsDir = false;
  qint64 Size = -1;
  QDateTime Modified;
};
TFileFacts FileFacts(const QString& name);
inline bool IsExistingFile(const QString& name) { return FileFacts(name).IsFile; }

// `file` must not be open; afterwards it reads `name` (fileName() stays empty for stray names).
bool OpenForReading(QFile& file, const QString& name);
bool RemoveFile(const QString& name);
// Never over an existing `to`.
bool RenameFile(const QString& from, const QString& to);
// Never over an existing `to`; a partial copy is removed.
bool CopyFile(const QString& from, const QString& to);

struct TFolderListing {
  QStringList Files;    // full paths
  QStringList Folders;  // full paths, links to folders included
};
// Every entry of `folder` but "." and ".."; hidden ones only when asked.
TFolderListing ListFolder(const QString& folder, bool withHidden);
// The same folder reached twice (through a link) has the same key; empty when it cannot be read.
QByteArray FolderIdentity(const QString& folder);
