#pragma once
// The program's entry in the applications menu, with its quick actions, a copy on the desktop
// when the user has a desktop folder, and the playlist file type that opens with it.

#include <QString>

// "korvex.desktop": the name other tools know us by.
QString DesktopEntryName();
// The applications menu's entry; the desktop folder's copy (created when missing).
bool CreateStartMenuShortcut(const QString& programPath, QString* why = nullptr);
bool CreateDesktopShortcut(const QString& programPath, QString* why = nullptr);
// The menu entry an installation of this program ships (prefix/share/applications/).
QString InstalledDesktopEntry(const QString& programPath);
// Menu entry (none when the installation has its own) plus desktop copy. False (with the
// reason) when the menu entry cannot be written.
bool CreateProgramShortcuts(const QString& programPath, QString* why = nullptr);
// The ".Korvex" type (glob and magic) and us as its default program; runs the desktop's
// database tools. False with the reason when one of them is missing or fails.
bool AssociatePlaylistFiles(QString* why = nullptr);
