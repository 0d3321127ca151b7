#pragma once
// Pictures take tens of megabytes each, and touching that memory for the first time in 4 KB
// pages is a large share of a wallpaper change (far more on virtual machines). glibc gives big
// blocks transparent huge pages only when GLIBC_TUNABLES asks for it at start-up, so the program
// restarts itself once with that setting. KORVEX_NO_RESTART=1 turns this off.

// Call first in main(); returns only when no restart happened.
void RestartWithHugePages(char** argv);
