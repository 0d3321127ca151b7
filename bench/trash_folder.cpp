// Moves one file or folder to the home trash as the uninstaller does (the same code, without
// the toolkit around it, as `gio trash` has none of ours): for bench/trash.sh.
#include "platform/HomeTrash.h"

#include <climits>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
  if (argc != 2 || !argv[1][0]) {
    std::fputs("usage: trash_folder PATH\n", stderr);
    return 2;
  }
  std::string path = argv[1];
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return 1;
    path = std::string(cwd) + '/' + path;
  }
  const THomeTrashResult result = MoveToHomeTrash(HomeTrashFolder(), path);
  if (result == THomeTrashResult::Moved) return 0;
  std::fprintf(stderr, "trash_folder: cannot trash %s (%d)\n", argv[1], int(result));
  return 1;
}
