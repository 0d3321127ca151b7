#pragma once
// Pictures take tens of megabytes each, and touching that memory for the first time in 4 KB
// pages is a large share of a wallpaper change (far more on virtual machines). Our own large
// pictures live in memory that asks the kernel for huge pages. The resampler's and the
// toolkit's buffers come from malloc, which gives huge pages only when GLIBC_TUNABLES asks at
// start-up: the picture commands restart once with that setting (measured: 0.2 s of a 0.6 s
// 4K change is page faults without it). KORVEX_NO_RESTART=1 turns the restart off.

#include <QImage>

// Call first in main(); returns only when no restart happened. The restarted process puts
// the environment back as it was, so no program it starts inherits the setting.
void RestartWithHugePages(char** argv);

// A picture of that size, uninitialised; from huge-page memory when it is large and the
// system offers transparent huge pages, else an ordinary QImage. Null when memory is short.
QImage NewLargeImage(int width, int height, QImage::Format format);
