#include "platform/ProcessMemory.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>

std::optional<double> ProcessMemoryShare() {
  PROCESS_MEMORY_COUNTERS counters{};
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) || !GlobalMemoryStatusEx(&status) ||
      status.ullTotalPhys == 0)
    return std::nullopt;
  return 100.0 * double(counters.WorkingSetSize) / double(status.ullTotalPhys);
}
#else
#include <QFile>
#include <QList>

#include <unistd.h>

std::optional<double> ProcessMemoryShare() {
  // statm: sizes in pages, the second is what is resident.
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return std::nullopt;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  bool ok = false;
  const double resident = fields.value(1).toDouble(&ok) * double(sysconf(_SC_PAGESIZE));
  const double total = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
  if (!ok || total <= 0) return std::nullopt;
  return 100.0 * resident / total;
}
#endif
