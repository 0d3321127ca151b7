/*
 * Maps the three priority steps onto the platform's own scale: priority classes on Windows, nice
 * values elsewhere. Setting ends by reading the priority back through ProcessPriority, so a
 * refused change yields the level still in force.
 */
#include "platform/ProcessPriority.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#endif

QString PriorityLevelName(TPriorityLevel level) {
  switch (level) {
    case plIdle: return QStringLiteral("idle");
    case plHigh: return QStringLiteral("high");
    default: return QStringLiteral("normal");
  }
}

#ifdef _WIN32
TPriorityLevel ProcessPriority() {
  switch (GetPriorityClass(GetCurrentProcess())) {
    case IDLE_PRIORITY_CLASS: return plIdle;
    case HIGH_PRIORITY_CLASS: return plHigh;
    default: return plNormal;
  }
}

TPriorityLevel SetProcessPriority(TPriorityLevel level, QString* why) {
  const DWORD cls = level == plIdle ? IDLE_PRIORITY_CLASS : level == plHigh ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS;
  if (!SetPriorityClass(GetCurrentProcess(), cls) && why) *why = QStringLiteral("the system refused");
  return ProcessPriority();
}
#else
namespace {
// nice values: idle is the lowest the system has, high a clear step above normal.
int NiceOf(TPriorityLevel level) { return level == plIdle ? 19 : level == plHigh ? -10 : 0; }
}  // namespace

TPriorityLevel ProcessPriority() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  // Other tools can set in-between nice values, so ranges are mapped: 19 or 10 reads as idle, 5 as
  // normal, -10 or -1 as high. The values NiceOf hands out must stay inside their own range.
  if (nice >= 10) return plIdle;
  if (nice < 0) return plHigh;
  return plNormal;
}

TPriorityLevel SetProcessPriority(TPriorityLevel level, QString* why) {
  if (setpriority(PRIO_PROCESS, 0, NiceOf(level)) != 0 && why) *why = QString::fromLocal8Bit(strerror(errno));
  return ProcessPriority();
}
#endif
