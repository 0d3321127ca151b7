#pragma once
// The home trash as freedesktop.org desktops keep it, by plain system calls: the file
// under a free name in "files", where it came from in "info". No toolkit, so a small program
// can trash without loading one. Linux and other Unix systems only.

#include <string>

enum class THomeTrashResult {
  Moved,
  CannotWriteTrash,  // the trash or its info file could not be made
  OtherDisk,         // the file is on another disk than the home trash
  CannotMove,
  NoFreeName,
};

// $XDG_DATA_HOME/Trash, else ~/.local/share/Trash (an XDG_DATA_HOME that is not absolute is
// ignored, as the base directory rules say). Empty when there is no home.
std::string HomeTrashFolder();

// Moves the file or folder at `absolutePath` (its bytes, absolute and clean) into `trash`,
// which is made (owner only) when missing.
THomeTrashResult MoveToHomeTrash(const std::string& trash, const std::string& absolutePath);
