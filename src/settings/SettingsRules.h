#pragma once
// Rules of the settings windows that need no window: the categories list, the internal
// folder, the countdown floor of "change once", the five hot-key pairs.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The categories as typed, one per line: the message to show, or the names to keep (":" and
// "\" replaced by "_", since each becomes one folder name).
struct TCategoriesCheck {
  QString Error;
  QStringList Categories;
};
TCategoriesCheck CheckCategories(const QString& text);

// The internal folder a stored path names: the path itself when it is valid, else the data
// folder. Always with a trailing separator.
QString InternalFolderFrom(const QString& stored, const QString& dataFolder);

// "Change once, then shut down" needs time to change at all: an interval under 5 seconds is
// stored as 8.
std::optional<int> ChangeOnceInterval(bool changeOnce, int intervalSecs);

enum THotKeyId { hkNextWall = 1, hkHideIcons, hkTaskBar, hkPanic, hkRestore };

struct THotKeyPair {
  THotKeyId Id;
  const char* AtomName;
  const char* Check;    // the check box that switches it on
  const char* Box;      // the shortcut box
  const char* Warning;  // logged when the key cannot be registered
};
// In the order they are applied.
const std::array<THotKeyPair, 5>& HotKeyPairs();

// A pressed hot key: the first of next wallpaper, desktop icons, taskbar and panic whose key
// it is, and independently the restore. Keys that are switched off are 0 and never match.
struct THotKeySet {
  int NextWall = 0, HideIcons = 0, TaskBar = 0, Panic = 0, Restore = 0;
};
struct THotKeyDispatch {
  std::optional<THotKeyId> Command;
  bool Restore = false;
};
THotKeyDispatch DispatchHotKey(int code, const THotKeySet& keys);
