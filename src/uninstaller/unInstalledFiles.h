#pragma once
// The list of installed files (prefix/share/korvex/installed-files) and the removal of what it
// names. The build writes one line per file, "SHA256 SIZE PATH" (hex digest, bytes, the path
// relative to the prefix); a line of an older list is the path alone. In a shared prefix
// (~/.local, /usr/local) a damaged list must not cost the user a file: a listed file goes only
// when it really lies in the prefix, reached through no linked folder, and is the file that was
// installed (same size and digest), or, on an older line, when its name is one this program
// installs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TInstalledFile {
  QString Relative;    // clean, below the prefix
  qint64 Size = -1;    // -1: a line without size and digest
  QByteArray Sha256;   // lower-case hex; empty on such a line
};

// The installation's files from its list. Lines that reach out of the prefix are left out and
// named in *outside. Empty with *why when there is no list.
QList<TInstalledFile> ManifestFiles(const QString& prefix, QString* why, QStringList* outside = nullptr);

// A name this program installs (the programs, our folders below lib/ and share/, the menu
// entry, the file type, the icons): what an older line may remove.
bool IsOurInstalledName(const QString& relative);

enum class TRemoval {
  Removed,
  Missing,      // nothing there (gone already)
  ThroughLink,  // a folder on its way is a link: never followed
  Changed,      // not the file that was installed (size, digest or kind)
  NotOurs,      // an older line naming a file this program does not install
  Failed,       // it would not go (permissions, a busy file system)
};
// Removes one listed file of the prefix; a listed link goes as a link, never its target.
TRemoval RemoveInstalledFile(const QString& prefix, const TInstalledFile& file);
// Removes prefix/relative when it is an empty folder reached through no link.
bool RemoveEmptyFolder(const QString& prefix, const QString& relative);
