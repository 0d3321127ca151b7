#pragma once
// Pictures take tens of megabytes each, and touching that memory for the first time in 4 KB
// pages is a large share of a wallpaper change (far more on virtual machines). Our own large
// pictures live in memory that asks the kernel for huge pages. The toolkit's pictures (the
// resampler's output) come from malloc: UseHugePagesForLargeAllocations makes malloc serve
// every block from the heap and advises a large stretch of it for huge pages. Measured: 0.2 s
// of a 0.6 s 4K change is page faults without it.

#include <QImage>
#include <cstddef>

// Call first in main(), before any thread starts. `reserve` is address space, not memory:
// only what is used becomes resident. False when the system offers nothing of the kind.
bool UseHugePagesForLargeAllocations(size_t reserve = size_t(1) << 30);

// Gives freed blocks inside the heap back to the kernel (the running program between changes).
void ReleaseFreeMemory();

// A picture of that size, uninitialised; from huge-page memory when it is large and the
// system offers transparent huge pages, else an ordinary QImage. Null when memory is short.
QImage NewLargeImage(int width, int height, QImage::Format format);
