#include "common/ccHugePages.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {
constexpr size_t kHugePage = 2 * 1024 * 1024;
}

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVEX_OWN_MALLOC 1  // the sanitizers bring their own allocator; nothing to tune
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVEX_OWN_MALLOC 1
#endif
#endif

bool UseHugePagesForLargeAllocations(size_t reserve) {
#if defined(__linux__) && defined(__GLIBC__) && !defined(KORVEX_OWN_MALLOC)
  // Only the kernel's "madvise" mode needs asking: "always" gives huge pages anyway, "never"
  // refuses them.
  std::string mode;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
  if (mode.find("[madvise]") == std::string::npos) return false;
  mallopt(M_MMAP_MAX, 0);  // no block of its own in fresh 4 KB pages: all from the heap
  // Freed blocks stay for the next picture instead of going back and faulting in again page by
  // page (ReleaseFreeMemory returns them once a change is done).
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  void* block = nullptr;
  for (; reserve >= (64u << 20) && !block; reserve /= 2) block = std::malloc(reserve);
  // A block above it keeps it from being given back to the kernel when freed.
  void* keep = std::malloc(128 * 1024);
  if (!block || !keep || keep < block) {
    std::free(block);
    std::free(keep);
    mallopt(M_MMAP_MAX, 65536);
    return false;
  }
  const auto start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(block) + reserve) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  std::free(block);  // untouched: address space, not memory
  return true;
#else
  (void)reserve;
  return false;
#endif
}

void ReleaseFreeMemory() {
#if defined(__linux__) && defined(__GLIBC__) && !defined(KORVEX_OWN_MALLOC)
  malloc_trim(0);  // free blocks inside the heap go back, the heap's huge-page advice stays
#endif
}

namespace {
#if defined(__linux__)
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
