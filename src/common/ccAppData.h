#pragma once
// Process-wide values of the program: its name, its state flags and its folders.
// Folder texts always end with a '/'.

#include <QString>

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
// Per-user settings folder: $XDG_CONFIG_HOME/<AppName>/. The AppName must be a valid file name.
QString DataFolder();
// Data folder + AppName + ".ini".
QString IniFilePath();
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
