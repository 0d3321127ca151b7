#pragma once
// How busy the processors are, all programs together: the share of time not idle between two
// samples. Linux reads the aggregate "cpu" line of /proc/stat (waiting for I/O counts as
// idle); Windows asks GetSystemTimes.

#include <QString>
#include <optional>

struct TCpuTimes {
  quint64 Busy = 0;
  quint64 Total = 0;
};

// The aggregate line of a /proc/stat text; nothing when it is missing or damaged.
std::optional<TCpuTimes> ParseProcStat(const QByteArray& text);

class TCpuLoad {
public:
  // `statFile` (Linux): read this file instead of /proc/stat (tests).
  explicit TCpuLoad(const QString& statFile = QString());
  // Takes a sample; the load in whole percent since the previous one, -1 until there are two
  // (or when the times cannot be read).
  int Sample();
  // Whether the last sample could read the times (an unreadable /proc/stat is not an idle computer).
  bool Readable() const { return FLast.has_value(); }

private:
  std::optional<TCpuTimes> ReadTimes() const;
  QString FStatFile;
  std::optional<TCpuTimes> FLast;
};
