#pragma once
// How much memory the computer has and this process holds.

#include <QByteArray>
#include <QString>

// The figures of the memory page; -1 where the system has no such figure. Linux: physical
// memory from MemTotal/MemAvailable, the page file is swap, virtual memory is the commit
// limit and what is committed; the process from VmRSS/VmHWM/VmSwap and its page faults.
struct TMemoryFigures {
  qint64 TotalPhys = -1, AvailPhys = -1;
  qint64 TotalVirtual = -1, AvailVirtual = -1;
  qint64 TotalPage = -1, AvailPage = -1;
  int Load = -1;  // percent of physical memory in use
  qint64 WorkingSet = -1, PeakWorkingSet = -1;
  qint64 PageFileUsage = -1, PeakPageFileUsage = -1;
  qint64 NonPagedPool = -1, PagedPool = -1;
  qint64 PageFaults = -1;
};

// `procFolder` (Linux): another folder laid out like /proc (tests); its "self" is the process.
TMemoryFigures ReadMemoryFigures(const QString& procFolder = QString());

// The Linux texts, parsed: /proc/meminfo into the system figures, /proc/self/status and
// /proc/self/stat into the process figures.
void ParseMeminfo(const QByteArray& text, TMemoryFigures& figures);
void ParseProcessStatus(const QByteArray& status, const QByteArray& stat, TMemoryFigures& figures);
