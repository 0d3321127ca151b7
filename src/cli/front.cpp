// korvexctl's front: the version at once, everything else in the commands' library, loaded
// only then (the window system, image and toolkit libraries take most of a start).
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {
const char kCommands[] = "libkorvexctl-commands.so";

// Beside the program (a build), else in the installation's library folder. Plain C: no C++
// runtime to load either.
bool FindCommands(char* path, size_t size) {
  const ssize_t n = readlink("/proc/self/exe", path, size - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (!slash) return false;
  const size_t dir = size_t(slash + 1 - path);
  static const char* const kPlaces[] = {"", "../lib/korvex/korvexctl/"};
  for (const char* relative : kPlaces) {
    if (dir + std::strlen(relative) + sizeof kCommands > size) return false;
    std::snprintf(path + dir, size - dir, "%s%s", relative, kCommands);
    if (access(path, R_OK) == 0) return true;
  }
  std::snprintf(path + dir, size - dir, "%s", kCommands);
  return true;
}
}  // namespace

int main(int argc, char* argv[]) {
  // Scripts ask for the version often.
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
    std::printf("korvexctl %s\n", KORVEX_VERSION_TEXT);
    return 0;
  }
  char library[4096];
  if (!FindCommands(library, sizeof library)) {
    std::fputs("korvexctl: cannot find its own folder\n", stderr);
    return 1;
  }
  void* commands = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
  if (!commands) {
    std::fprintf(stderr, "korvexctl: cannot load its commands (%s): %s\n", library, dlerror());
    return 1;
  }
  using TMain = int (*)(int, char**);
  const auto run = reinterpret_cast<TMain>(dlsym(commands, "KorvexctlMain"));
  if (!run) {
    std::fprintf(stderr, "korvexctl: %s is not korvexctl's commands\n", library);
    return 1;
  }
  return run(argc, argv);
}
