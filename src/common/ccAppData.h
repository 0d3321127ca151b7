#pragma once
// Process-wide values of the program: its name, its state flags and its folders.
// Folder texts always end with a '/'.

#include <QString>
#include <QStringList>

QString AppName();
void SetAppName(const QString& name);

// Nothing is saved while start-up is in progress.
bool StartupInProgress();
void SetStartupInProgress(bool value);
bool ForcedExit();
void SetForcedExit(bool value);

QString ProgramFolder();
// Shipped pictures and files: next to the executable, or the installed share folder.
QString SystemFolder();
// The user's folders, after the XDG base directories; the AppName must be a valid file name.
// Settings: $XDG_CONFIG_HOME/<AppName>/ (the settings file and the system values).
QString ConfigFolder();
// Data: $XDG_DATA_HOME/<AppName>/ (playlists, downloads, the composed wallpaper, lists).
QString DataFolder();
// Cache: $XDG_CACHE_HOME/<AppName>/ (the thumbnails, when the internal folder is the default).
QString CacheFolder();
// Config folder + AppName + ".ini".
QString IniFilePath();
// Older versions kept everything beside the settings: moved once to the data folder (and
// "Thumbs" to the cache folder), never over what is there. Returns what could not move.
QStringList MoveToXdgFolders();
bool IsFirstRun();
bool IsDeveloperMachine();
bool IsBetaTester();
// The user's pictures folder, or empty when the desktop has none.
QString MyPicturesFolder();

// major.minor.release.build, and the short form " vmajor.minor.release".
QString ProgramVersion();
QString ProgramVersionShort();

// The folder with a trailing '/' (an empty text stays empty).
QString WithTrailingSlash(const QString& folder);

// Valid path text: not empty and none of  " * / < > ? |  (used for single names, too).
bool IsValidPathText(const QString& path);
bool IsValidFileName(const QString& name);
