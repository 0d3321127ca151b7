/*
 * Derives the processor load from cumulative time counters. Sample reads the counters through
 * ReadTimes, compares them with the reading kept in FLast and returns the busy share of the
 * difference.
 */
#include "platform/CpuLoad.h"

#include "common/ccFolders.h"

#include <QFile>
#include <QList>

#ifdef _WIN32
#include <windows.h>
#endif

std::optional<TCpuTimes> ParseProcStat(const QByteArray& text) {
  // "cpu  user nice system idle iowait irq softirq steal guest guest_nice"; guest time is
  // already inside user and nice.
  const qsizetype end = text.indexOf('\n');
  // The blanks after "cpu" collapse to one, so the split yields no empty fields.
  const QByteArray line = text.left(end < 0 ? text.size() : end).simplified();
  const QList<QByteArray> fields = line.split(' ');
  if (fields.size() < 5 || fields[0] != "cpu") return std::nullopt;
  quint64 values[8] = {};
  for (int i = 1; i < fields.size() && i <= 8; ++i) {
    bool ok = false;
    values[i - 1] = fields[i].toULongLong(&ok);
    if (!ok) return std::nullopt;
  }
  // For "cpu 10 0 10 70 10" idle is 80 and the total 100, so Busy is 20.
  const quint64 idle = values[3] + values[4];
  quint64 total = 0;
  for (quint64 v : values) total += v;
  return TCpuTimes{total - idle, total};
}

TCpuLoad::TCpuLoad(const QString& statFile) : FStatFile(statFile.isEmpty() ? QStringLiteral("/proc/stat") : statFile) {}

std::optional<TCpuTimes> TCpuLoad::ReadTimes() const {
#ifdef _WIN32
  FILETIME idle, kernel, user;
  if (!GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
  auto value = [](const FILETIME& t) { return (quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  const quint64 total = value(kernel) + value(user);  // kernel time includes the idle time
  return TCpuTimes{total - value(idle), total};
#else
  const QByteArray text = ReadSmallFile(QFile::encodeName(FStatFile), 512);  // the aggregate line comes first
  if (text.isEmpty()) return std::nullopt;
  return ParseProcStat(text);
#endif
}

int TCpuLoad::Sample() {
  const std::optional<TCpuTimes> now = ReadTimes();
  const std::optional<TCpuTimes> last = FLast;
  // Replaced even by a failed reading, so the sample after a failure also gives -1.
  FLast = now;
  // Counters that stand still or run backwards give no load; unsigned subtraction would wrap. Busy
  // 20 to 50 and total 100 to 200 give 30.
  if (!now || !last || now->Total <= last->Total || now->Busy < last->Busy) return -1;
  const quint64 busy = now->Busy - last->Busy, total = now->Total - last->Total;
  return int(qMin<quint64>(100, busy * 100 / total));
}
