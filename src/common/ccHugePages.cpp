#include "common/ccHugePages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
#if defined(__linux__)
constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kWorthIt = 4 * 1024 * 1024;  // smaller pictures stay on the ordinary heap

struct TMapping {
  void* Base;
  size_t Length;
};

void Unmap(void* info) {
  auto* m = static_cast<TMapping*>(info);
  munmap(m->Base, m->Length);
  delete m;
}
#endif
}  // namespace

QImage NewLargeImage(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return QImage();
#if defined(__linux__)
  const int depth = QImage(1, 1, format).depth();
  const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) / 32) * 4;
  const size_t bytes = size_t(bytesPerLine) * size_t(height);
  if (depth > 0 && bytes >= kWorthIt) {
    // One huge page more than needed, so the picture can start on a huge-page boundary.
    const size_t length = bytes + kHugePage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED) {
      auto* aligned = reinterpret_cast<uchar*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1));
      madvise(aligned, bytes, MADV_HUGEPAGE);  // a hint: refused, the pages are ordinary ones
      return QImage(aligned, width, height, bytesPerLine, format, Unmap, new TMapping{base, length});
    }
  }
#endif
  return QImage(width, height, format);
}
