#include "common/ccHugePages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

void RestartWithHugePages(char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
  if (const char* no = std::getenv("KORVEX_NO_RESTART"); no && *no) return;
  std::string mode;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
  // "always" gives huge pages without asking; "never" refuses them.
  if (mode.find("[madvise]") == std::string::npos) return;
  const char* old = std::getenv("GLIBC_TUNABLES");
  if (old && std::strstr(old, "glibc.malloc.hugetlb")) return;
  std::string tunables = old && *old ? std::string(old) + ":" : std::string();
  tunables += "glibc.malloc.hugetlb=1";
  setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  setenv("KORVEX_NO_RESTART", "1", 1);  // once is enough, also for the programs we start
  execv("/proc/self/exe", argv);
  // Could not restart: carry on with ordinary pages.
  unsetenv("KORVEX_NO_RESTART");
#else
  (void)argv;
#endif
}
