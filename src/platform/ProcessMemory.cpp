/*
 * Gathers memory figures for the computer and this process into one struct, from system calls on
 * Windows and from the text files of /proc elsewhere. There, ReadMemoryFigures reads the files and
 * hands the text to two parsers, which share KbValue for the "Key: n kB" lines. A figure that
 * cannot be found stays or becomes -1, so a reader must treat negative values as unknown.
 */
#include "platform/ProcessMemory.h"

#include "common/ccFolders.h"

#include <QFile>
#include <QList>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace {
// "Key:   123 kB" lines: the value of `key` in bytes, -1 when missing. No copies: the memory
// page is refreshed while the user looks at it.
qint64 KbValue(QByteArrayView text, QByteArrayView key) {
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype end = [&] {
      const qsizetype n = text.indexOf('\n', at);
      return n < 0 ? text.size() : n;
    }();
    const QByteArrayView line = text.sliced(at, end - at);
    // The colon must follow directly, so a key does not match a longer name that begins with it.
    if (line.startsWith(key) && line.size() > key.size() && line[key.size()] == ':') {
      qint64 kb = 0;
      bool digits = false;
      for (qsizetype i = key.size() + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9') {
          kb = kb * 10 + (c - '0');
          digits = true;
          // Keeps the arithmetic in range: at most 2^50 kB times 1024 is 2^60 bytes, which fits a
          // qint64.
          if (kb > (qint64(1) << 50)) return -1;
        } else if (digits) {
          break;
        } else if (c != ' ' && c != '\t') {
          return -1;
        }
      }
      return digits ? kb * 1024 : -1;
    }
    at = end + 1;
  }
  return -1;
}

}  // namespace

void ParseMeminfo(const QByteArray& text, TMemoryFigures& f) {
  f.TotalPhys = KbValue(text, "MemTotal");
  f.AvailPhys = KbValue(text, "MemAvailable");
  f.TotalPage = KbValue(text, "SwapTotal");
  f.AvailPage = KbValue(text, "SwapFree");
  f.TotalVirtual = KbValue(text, "CommitLimit");
  const qint64 committed = KbValue(text, "Committed_AS");
  // Commitments can exceed the limit, so the difference stops at 0: a limit of 8000 with 9000
  // committed gives 0, not -1000, which would read as unknown.
  f.AvailVirtual = f.TotalVirtual >= 0 && committed >= 0 ? qMax<qint64>(0, f.TotalVirtual - committed) : -1;
  // With 16000 in total and 4000 available this is 100 * 12000 / 16000 = 75. A total of 0 gives -1
  // instead of a division by zero.
  f.Load = f.TotalPhys > 0 && f.AvailPhys >= 0 ? int(100 * (f.TotalPhys - f.AvailPhys) / f.TotalPhys) : -1;
}

void ParseProcessStatus(const QByteArray& status, const QByteArray& stat, TMemoryFigures& f) {
  f.WorkingSet = KbValue(status, "VmRSS");
  f.PeakWorkingSet = KbValue(status, "VmHWM");
  f.PageFileUsage = KbValue(status, "VmSwap");
  // stat: "pid (name) state ..." — the name may hold blanks and parentheses, so count from
  // the last ')'. minflt and majflt are the 10th and 12th fields.
  const qsizetype close = stat.lastIndexOf(')');
  // An empty stat text ends here too and leaves PageFaults untouched.
  if (close < 0) return;
  // Skipping the parenthesis and the blank makes the state, field 3, index 0; so field 10 is index
  // 7 and field 12 is index 9. A missing field yields an empty text, which fails to convert.
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  bool minorOk = false, majorOk = false;
  const qint64 minor = fields.value(7).toLongLong(&minorOk), major = fields.value(9).toLongLong(&majorOk);
  if (minorOk && majorOk) f.PageFaults = minor + major;
}

TMemoryFigures ReadMemoryFigures(const QString& procFolder) {
  TMemoryFigures f;
#ifdef _WIN32
  Q_UNUSED(procFolder);
  MEMORYSTATUSEX status{};
  // The call fails unless the structure's size is filled in first.
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status)) {
    f.TotalPhys = qint64(status.ullTotalPhys);
    f.AvailPhys = qint64(status.ullAvailPhys);
    f.TotalVirtual = qint64(status.ullTotalVirtual);
    f.AvailVirtual = qint64(status.ullAvailVirtual);
    f.TotalPage = qint64(status.ullTotalPageFile);
    f.AvailPage = qint64(status.ullAvailPageFile);
    f.Load = int(status.dwMemoryLoad);
  }
  PROCESS_MEMORY_COUNTERS c{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c))) {
    f.WorkingSet = qint64(c.WorkingSetSize);
    f.PeakWorkingSet = qint64(c.PeakWorkingSetSize);
    f.PageFileUsage = qint64(c.PagefileUsage);
    f.PeakPageFileUsage = qint64(c.PeakPagefileUsage);
    f.NonPagedPool = qint64(c.QuotaNonPagedPoolUsage);
    f.PagedPool = qint64(c.QuotaPagedPoolUsage);
    f.PageFaults = qint64(c.PageFaultCount);
  }
#else
  const QByteArray root = procFolder.isEmpty() ? QByteArray("/proc/") : QFile::encodeName(procFolder) + '/';
  ParseMeminfo(ReadSmallFile(root + "meminfo", 8192), f);
  if (procFolder.isEmpty()) {
    // This process's faults without a third file.
    ParseProcessStatus(ReadSmallFile(root + "self/status", 8192), QByteArray(), f);
    rusage usage{};
    // The same sum of minor and major faults that ParseProcessStatus takes from a stat text.
    if (getrusage(RUSAGE_SELF, &usage) == 0) f.PageFaults = qint64(usage.ru_minflt) + qint64(usage.ru_majflt);
  } else {
    ParseProcessStatus(ReadSmallFile(root + "self/status", 8192), ReadSmallFile(root + "self/stat", 8192), f);
  }
#endif
  return f;
}
