// Moves one file or folder to the trash as the uninstaller does: for bench/trash.sh.
#include "platform/Trash.h"

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: trash_folder PATH\n", stderr);
    return 2;
  }
  QString why;
  if (MoveToTrash(QString::fromLocal8Bit(argv[1]), &why)) return 0;
  std::fprintf(stderr, "trash_folder: %s\n", qPrintable(why));
  return 1;
}
