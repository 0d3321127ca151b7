#include "common/ccHugePages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void RestartWithHugePages(char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
  if (std::getenv("KORVEX_RESTARTED")) {
    // The tunable took effect at our start; the environment goes back to the user's.
    const char* old = std::getenv("KORVEX_OLD_TUNABLES");
    if (old && *old) setenv("GLIBC_TUNABLES", old, 1);
    else unsetenv("GLIBC_TUNABLES");
    unsetenv("KORVEX_OLD_TUNABLES");
    unsetenv("KORVEX_RESTARTED");
    return;
  }
  if (const char* no = std::getenv("KORVEX_NO_RESTART"); no && *no) return;
  std::string mode;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
  // "always" gives huge pages without asking; "never" refuses them.
  if (mode.find("[madvise]") == std::string::npos) return;
  const char* old = std::getenv("GLIBC_TUNABLES");
  if (old && std::strstr(old, "glibc.malloc.hugetlb")) return;
  const std::string previous = old ? old : "";
  const std::string tunables = previous.empty() ? "glibc.malloc.hugetlb=1" : previous + ":glibc.malloc.hugetlb=1";
  if (!previous.empty()) setenv("KORVEX_OLD_TUNABLES", previous.c_str(), 1);
  setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  setenv("KORVEX_RESTARTED", "1", 1);
  execv("/proc/self/exe", argv);
  // Could not restart: carry on with ordinary pages and the environment as it was.
  if (previous.empty()) unsetenv("GLIBC_TUNABLES");
  else setenv("GLIBC_TUNABLES", previous.c_str(), 1);
  unsetenv("KORVEX_OLD_TUNABLES");
  unsetenv("KORVEX_RESTARTED");
#else
  (void)argv;
#endif
}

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
