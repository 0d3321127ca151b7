#pragma once
// Folders the uninstaller must never remove: the file system's root, the home folder, the XDG
// base and user folders, the system's folders, and every folder that holds one of them.
// Compared as canonical paths, so a symbolic link or "/usr/../" changes nothing.

#include <QString>
#include <QStringList>

// The protected folders of this user and system, canonical.
QStringList ProtectedFolders();
// Why the folder may not be removed (a text for the log); empty when it may.
QString RefusedFolderReason(const QString& folder, const QStringList& protectedFolders = ProtectedFolders());
