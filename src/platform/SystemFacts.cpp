/*
 * Collects facts about the computer, its user and its network address as text and numbers ready to
 * draw. On Linux the system's files are read whole and handed to parsers that take plain bytes and
 * touch no files; on Windows the registry and API calls supply the values. Facts that hold for the
 * life of the process are gathered once, behind StaticFacts, while ReadSystemFacts adds the
 * changing ones at each call. The domain name is left to ReadDomainName, since its lookup can wait
 * on the network.
 */
#include "platform/SystemFacts.h"

#include <QFile>
#include <QLatin1StringView>
#include <cmath>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>
#endif

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {
// Small files of the system only; anything larger is not what we look for.
QByteArray ReadSmallFile(const QString& name, qint64 limit = 1 << 20) {
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(limit);
}
}  // namespace

// The key must match the whole trimmed text before the first colon, so "model" does not find
// "model name". Trimming removes the tabs that pad the keys, and later colons stay in the value.
QString CpuinfoValue(const QByteArray& cpuinfo, const char* key) {
  const QByteArray wanted(key);
  for (const QByteArray& line : cpuinfo.split('\n')) {
    const int colon = int(line.indexOf(':'));
    if (colon < 0) continue;
    if (line.left(colon).trimmed() == wanted) return QString::fromUtf8(line.mid(colon + 1).trimmed());
  }
  return {};
}

QString OsReleasePrettyName(const QByteArray& osRelease) {
  for (const QByteArray& raw : osRelease.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (!line.startsWith("PRETTY_NAME=")) continue;
    QByteArray value = line.mid(12).trimmed();
    // Quotes go only as a matching pair; the size check keeps a lone quote from counting as both
    // ends. The value "My OS" with its quotes has 7 characters, and the middle 5 remain.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    return QString::fromUtf8(value).replace(QLatin1String("\\\""), QLatin1String("\""));
  }
  return {};
}

// Column 0 is the interface, 1 the destination, 3 the flags in hex and 7 the mask. A destination
// and mask of zero match every address, which makes the route the default. Flags 0003 have bit 0
// set, so that route is up; the first such line wins.
QString DefaultRouteInterface(const QByteArray& procNetRoute) {
  const QList<QByteArray> lines = procNetRoute.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line names the columns
    const QList<QByteArray> f = lines[i].simplified().split(' ');
    if (f.size() < 8) continue;
    bool ok = false;
    const uint flags = f[3].toUInt(&ok, 16);
    const bool up = ok && (flags & 0x1u);
    if (up && f[1] == "00000000" && f[7] == "00000000") return QString::fromLatin1(f[0]);
  }
  return {};
}

// The file counts in units of 1024 bytes: "MemTotal: 16384 kB" gives 16777216. A missing,
// malformed or non-positive number gives 0, the same as unknown.
qint64 MemTotalBytes(const QByteArray& meminfo) {
  for (const QByteArray& line : meminfo.split('\n')) {
    if (!line.startsWith("MemTotal:")) continue;
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 2) return 0;
    bool ok = false;
    const qint64 kb = f[1].toLongLong(&ok);
    return ok && kb > 0 ? kb * 1024 : 0;
  }
  return 0;
}

QString CpuidVendor() {
#if defined(__i386__) || defined(__x86_64__)
  // Leaf 0 returns the vendor's twelve letters in the order EBX, EDX, ECX, so the copies must not
  // follow the alphabet. The thirteenth byte ends the string.
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return {};
  char vendor[13];
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  vendor[12] = 0;
  return QString::fromLatin1(vendor);
#else
  return {};
#endif
}

// Each read is capped, so one huge line cannot fill the memory. The part of an overlong line that
// was read counts as one line, and its tail is dropped rather than returned as further lines.
// Empty lines are kept and count towards maxLines.
QStringList ReadFirstLines(const QString& file, int maxLines) {
  QStringList lines;
  if (maxLines <= 0) return lines;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
  constexpr qint64 kLongestLine = 4096;  // a line can never be wider than a screen anyway
  while (lines.size() < maxLines && !f.atEnd()) {
    QByteArray line = f.readLine(kLongestLine);
    // Nothing read before the end means a read error; without this the loop would not advance.
    if (line.isEmpty() && !f.atEnd()) break;
    if (line.endsWith('\n')) line.chop(1);
    else if (line.size() >= kLongestLine - 1) {
      // Skip the rest of an overlong line.
      while (!f.atEnd()) {
        const QByteArray rest = f.readLine(kLongestLine);
        if (rest.endsWith('\n')) break;
      }
    }
    if (line.endsWith('\r')) line.chop(1);
    lines << QString::fromUtf8(line);
  }
  return lines;
}

namespace {
// Facts taken once per process. A text that could not be read stays empty, and PhysicalMemory
// stays 0.
struct TStaticFacts {
  QString OsVersion, CpuIdentifier, CpuVendor, CpuMHz, UserName, ComputerName;
  qint64 PhysicalMemory = 0;
};

#ifndef _WIN32
TStaticFacts ReadStaticFacts() {
  TStaticFacts s;
  struct utsname u {};
  const bool haveUname = uname(&u) == 0;
  // The copy in /etc comes first; /usr/lib holds the fallback. With neither, the system name from
  // uname takes the place of the distribution's name.
  QByteArray osRelease = ReadSmallFile(QStringLiteral("/etc/os-release"));
  if (osRelease.isEmpty()) osRelease = ReadSmallFile(QStringLiteral("/usr/lib/os-release"));
  s.OsVersion = OsReleasePrettyName(osRelease);
  if (haveUname) {
    if (s.OsVersion.isEmpty()) s.OsVersion = QString::fromUtf8(u.sysname);
    s.OsVersion += QStringLiteral(", Linux ") + QString::fromUtf8(u.release);
    s.ComputerName = QString::fromUtf8(u.nodename);
  }
  // The first processor's block is enough, so the read stops at 256 KiB even on machines with very
  // many cores.
  const QByteArray cpuinfo = ReadSmallFile(QStringLiteral("/proc/cpuinfo"), 256 * 1024);
  s.CpuIdentifier = CpuinfoValue(cpuinfo, "model name");
  s.CpuVendor = CpuidVendor();
  if (s.CpuVendor.isEmpty()) s.CpuVendor = CpuinfoValue(cpuinfo, "vendor_id");
  if (s.CpuVendor.isEmpty()) s.CpuVendor = QStringLiteral("Unknown CPU vendor");
  // The nominal clock; without cpufreq, the current one.
  bool ok = false;
  // This file counts in kHz, so 3600000 becomes 3600. The fallback from cpuinfo is already in MHz
  // with decimals, and 2399.998 is rounded to 2400.
  const qint64 khz = ReadSmallFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")).trimmed().toLongLong(&ok);
  if (ok && khz > 0) s.CpuMHz = QString::number(khz / 1000);
  else {
    const double mhz = CpuinfoValue(cpuinfo, "cpu MHz").toDouble(&ok);
    if (ok && mhz > 0) s.CpuMHz = QString::number(std::lround(mhz));
  }
  s.PhysicalMemory = MemTotalBytes(ReadSmallFile(QStringLiteral("/proc/meminfo")));
  // The effective user may have no entry in the user database; getpwuid then returns null and the
  // name stays empty.
  if (const passwd* pw = getpwuid(geteuid())) s.UserName = QString::fromUtf8(pw->pw_name);
  return s;
}

// Anything but AF_INET is read as IPv6, so callers must pass one of these two families only. The
// buffer has the IPv6 length, which also fits IPv4.
QString AddressText(const sockaddr* a) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a->sa_family == AF_INET) inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
  else inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
  return QString::fromLatin1(text);
}

bool GlobalIPv6(const sockaddr* a) {
  const in6_addr& x = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
  if (IN6_IS_ADDR_LOOPBACK(&x) || IN6_IS_ADDR_LINKLOCAL(&x) || IN6_IS_ADDR_UNSPECIFIED(&x)) return false;
  // The mask drops the lowest bit, so first bytes 0xFC and 0xFD both count as unique local, while
  // 0x20 passes.
  return (x.s6_addr[0] & 0xFE) != 0xFC;  // unique local addresses are not global
}

// The IPv4 address of the default route's interface, else any working IPv4 that is not the
// loopback, else a global IPv6 (the host name's own lookup gives 127.0.1.1 on Debian).
QString ReadLocalIP() {
  const QString routeIf = DefaultRouteInterface(ReadSmallFile(QStringLiteral("/proc/net/route")));
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return QStringLiteral("No IP Address");
  QString onRoute, anyV4, anyV6;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface can be listed without an address, so the null check must come before the family
    // is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (i->ifa_addr->sa_family == AF_INET) {
      if (onRoute.isEmpty() && !routeIf.isEmpty() && routeIf == QString::fromUtf8(i->ifa_name)) onRoute = AddressText(i->ifa_addr);
      if (anyV4.isEmpty()) anyV4 = AddressText(i->ifa_addr);
    } else if (i->ifa_addr->sa_family == AF_INET6 && anyV6.isEmpty() && GlobalIPv6(i->ifa_addr)) {
      anyV6 = AddressText(i->ifa_addr);
    }
  }
  // The list can go now because the candidates were copied into strings.
  freeifaddrs(list);
  if (!onRoute.isEmpty()) return onRoute;
  if (!anyV4.isEmpty()) return anyV4;
  if (!anyV6.isEmpty()) return anyV6;
  return QStringLiteral("No IP Address");
}
#else
QString RegistryText(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t buffer[256] = {};
  // One character is held back so that the zeroed buffer keeps its end mark. A longer value makes
  // the call fail and gives an empty text.
  DWORD size = sizeof buffer - sizeof(wchar_t);
  if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return {};
  return QString::fromWCharArray(buffer).trimmed();
}

TStaticFacts ReadStaticFacts() {
  TStaticFacts s;
  const wchar_t* cpuKey = L"Hardware\\Description\\System\\CentralProcessor\\0";
  s.CpuIdentifier = RegistryText(HKEY_LOCAL_MACHINE, cpuKey, L"Identifier");
  DWORD mhz = 0, size = sizeof mhz;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, cpuKey, L"~MHz", RRF_RT_REG_DWORD, nullptr, &mhz, &size) == ERROR_SUCCESS)
    s.CpuMHz = QString::number(mhz);
  s.CpuVendor = CpuidVendor();
  if (s.CpuVendor.isEmpty()) s.CpuVendor = QStringLiteral("Unknown CPU vendor");
  s.OsVersion = RegistryText(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
  MEMORYSTATUSEX mem{};
  // The call fails unless the structure's size is set first.
  mem.dwLength = sizeof mem;
  if (GlobalMemoryStatusEx(&mem)) s.PhysicalMemory = qint64(mem.ullTotalPhys);
  wchar_t name[256] = {};
  DWORD n = 255;
  if (GetUserNameW(name, &n)) s.UserName = QString::fromWCharArray(name);
  // GetUserNameW has overwritten n with its own count, so the buffer size is set again.
  n = 255;
  if (GetComputerNameW(name, &n)) s.ComputerName = QString::fromWCharArray(name, int(n));
  return s;
}

QString ReadLocalIP() {
  WSADATA data;
  // Winsock must be started before the name calls, and each successful start needs the WSACleanup
  // below. That is why the later failures fall through instead of returning.
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return QStringLiteral("No IP Address");
  QString ip = QStringLiteral("No IP Address");
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) == 0 && result) {
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr, text, sizeof text);
      ip = QString::fromLatin1(text);
      freeaddrinfo(result);
    }
  }
  WSACleanup();
  return ip;
}
#endif

// The local static is filled on the first call, even when several threads arrive together. Later
// changes, such as a new host name, do not show until the program restarts.
const TStaticFacts& StaticFacts() {
  static const TStaticFacts facts = ReadStaticFacts();
  return facts;
}
}  // namespace

TSystemFacts ReadSystemFacts() {
  TSystemFacts f;
  const TStaticFacts& s = StaticFacts();
  f.OsVersion = s.OsVersion;
  f.CpuIdentifier = s.CpuIdentifier;
  f.CpuVendor = s.CpuVendor;
  f.CpuMHz = s.CpuMHz;
  f.PhysicalMemory = s.PhysicalMemory;
  f.UserName = s.UserName;
  f.ComputerName = s.ComputerName;
  f.LocalIP = ReadLocalIP();
#ifdef _WIN32
  f.FreeSpaceLabel = QStringLiteral("C:\\ free space: ");
  f.UpTimeLabel = QStringLiteral("Windows up time: ");
  f.VersionLabel = QStringLiteral("Windows version: ");
  ULARGE_INTEGER free{};
  if (GetDiskFreeSpaceExW(L"C:\\", &free, nullptr, nullptr)) f.FreeSpace = qint64(free.QuadPart);
  f.UpTimeMs = qint64(GetTickCount64());
#else
  f.FreeSpaceLabel = QStringLiteral("/ free space: ");
  f.UpTimeLabel = QStringLiteral("Up time: ");
  f.VersionLabel = QStringLiteral("OS version: ");
  struct statvfs v {};
  // f_bavail leaves out the blocks reserved for root, and f_frsize is its unit. Widening both
  // before multiplying keeps large disks from overflowing.
  if (statvfs("/", &v) == 0) f.FreeSpace = qint64(v.f_bavail) * qint64(v.f_frsize);
  timespec t{};
  // CLOCK_BOOTTIME also counts time spent asleep. 12 s and 345678901 ns give 12345 ms.
  if (clock_gettime(CLOCK_BOOTTIME, &t) == 0) f.UpTimeMs = qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#endif
  return f;
}

QString ReadDomainName() {
#ifdef _WIN32
  wchar_t name[256] = {};
  DWORD n = 255;
  if (!GetComputerNameExW(ComputerNameDnsDomain, name, &n)) return {};
  return QString::fromWCharArray(name, int(n));
#else
  struct utsname u {};
  if (uname(&u) != 0) return {};
  addrinfo hints{};
  hints.ai_flags = AI_CANONNAME;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(u.nodename, nullptr, &hints, &result) != 0 || !result) return {};
  QString canonical = result->ai_canonname ? QString::fromUtf8(result->ai_canonname) : QString();
  freeaddrinfo(result);
  const int dot = int(canonical.indexOf(QLatin1Char('.')));
  // Everything after the first dot is the domain: "pc.office.lan" gives "office.lan". No dot, a
  // leading dot or nothing after it gives an empty text.
  return dot > 0 && dot + 1 < canonical.size() ? canonical.mid(dot + 1) : QString();
#endif
}
