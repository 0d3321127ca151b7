#pragma once
// Pictures take tens of megabytes each, and touching that memory for the first time in 4 KB
// pages is a large share of a wallpaper change (far more on virtual machines). Large pictures
// therefore live in memory of their own that asks the kernel for huge pages; the process never
// needs special settings or a restart for it.

#include <QImage>

// A picture of that size, uninitialised; from huge-page memory when it is large and the
// system offers transparent huge pages, else an ordinary QImage. Null when memory is short.
QImage NewLargeImage(int width, int height, QImage::Format format);
