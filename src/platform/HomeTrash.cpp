/*
 * Puts a file or folder into a trash folder as two parts with one name: the item itself and an
 * info file saying where it came from. MoveToHomeTrash makes the folders, claims a free name by
 * creating the info file, and only then renames the item into place. When a step after the claim
 * fails, the info file is taken away again. HomeTrashFolder only works out a path and creates
 * nothing.
 */
#include "platform/HomeTrash.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// As a URL path: unreserved bytes and "/" kept, every other byte %XX.
std::string PercentEncoded(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // At worst every byte becomes three characters.
  out.reserve(path.size() * 3);
  // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F: the UTF-8 bytes C3 A9
  // become %C3%A9.
  for (const unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

// The info file's line, in local time, as the desktop's trash tools write it.
std::string DeletionDate() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  char text[32] = "";
  if (::localtime_r(&now, &local)) ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}
}  // namespace

std::string HomeTrashFolder() {
  const char* data = ::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  std::string home;
  if (const char* h = ::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.local/share/Trash";
}

THomeTrashResult MoveToHomeTrash(const std::string& trash, const std::string& absolutePath) {
  if (trash.empty()) return THomeTrashResult::CannotWriteTrash;
  // The trash's parents as the desktop's tools make them; the trash itself is the owner's only.
  for (size_t slash = trash.find('/', 1); slash != std::string::npos; slash = trash.find('/', slash + 1))
    if (!MakeFolder(trash.substr(0, slash))) return THomeTrashResult::CannotWriteTrash;
  if (!MakeFolder(trash) || ::chmod(trash.c_str(), 0700) != 0 || !MakeFolder(trash + "/files") || !MakeFolder(trash + "/info"))
    return THomeTrashResult::CannotWriteTrash;
  const std::string base = absolutePath.substr(absolutePath.rfind('/') + 1);
  const std::string info = "[Trash Info]\nPath=" + PercentEncoded(absolutePath) + "\nDeletionDate=" + DeletionDate() + '\n';
  // The first try keeps the plain name, later ones add a number: notes.txt, notes.txt.2, and so on
  // up to notes.txt.999.
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? base : base + '.' + std::to_string(n);
    const std::string infoFile = trash + "/info/" + name + ".trashinfo";
    // The info file is claimed first: whoever creates it owns the name.
    const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return THomeTrashResult::CannotWriteTrash;
    }
    const bool written = ::write(fd, info.data(), info.size()) == ssize_t(info.size());
    // A statement of its own, so the descriptor is closed after a short write too.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlink(infoFile.c_str());
      return THomeTrashResult::CannotWriteTrash;
    }
    if (::rename(absolutePath.c_str(), (trash + "/files/" + name).c_str()) != 0) {
      // Read before unlink, which may set errno itself.
      const bool elsewhere = errno == EXDEV;
      ::unlink(infoFile.c_str());
      return elsewhere ? THomeTrashResult::OtherDisk : THomeTrashResult::CannotMove;
    }
    return THomeTrashResult::Moved;
  }
  return THomeTrashResult::NoFreeName;
}
