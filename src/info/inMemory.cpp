/*
 * Turns memory figures into display texts: a list for the labels of a page and a sentence on the
 * program's share of the RAM. A negative figure means unknown and becomes "n/a", or "?" in the
 * sentence, while zero is an ordinary value.
 */
#include "info/inMemory.h"

#include "common/ccText.h"

namespace {
const QString kNa = QStringLiteral("n/a");

QString Size(qint64 bytes) { return bytes < 0 ? kNa : FileSizeText(bytes); }
// Integer division drops the remainder: 1,572,864 bytes give "1MB", and anything below 1,048,576
// gives "0MB".
QString Megabytes(qint64 bytes) { return bytes < 0 ? kNa : QString::number(bytes / (1024 * 1024)) + QStringLiteral("MB"); }
// Yields -1 for an unknown share, and the test on the whole also prevents a division by zero. 1
// GiB of 8 GiB gives 12.5.
double Share(qint64 part, qint64 whole) { return whole > 0 && part >= 0 ? 100.0 * double(part) / double(whole) : -1; }
}  // namespace

QStringList MemoryLabels(const TMemoryFigures& f) {
  const QString gb = f.TotalPhys < 0 ? kNa : QString::number(double(f.TotalPhys) / (1024.0 * 1024 * 1024), 'f', 2) + QStringLiteral(" GB");
  const double share = Share(f.WorkingSet, f.TotalPhys);
  QString working = Size(f.WorkingSet);
  if (share >= 0) working += QStringLiteral(" (") + QString::number(share, 'f', 1) + QStringLiteral("%)");
  // The information window pairs these texts with its label names by position, so a text added or
  // moved here needs the same change in kMemoryLabels.
  return {
      QStringLiteral("Physical mem (RAM): ") + gb,
      QStringLiteral("Available mem (RAM): ") + Size(f.AvailPhys),
      QStringLiteral("Total virtual: ") + Size(f.TotalVirtual),
      QStringLiteral("Available virtual: ") + Size(f.AvailVirtual),
      QStringLiteral("Total page file: ") + Size(f.TotalPage),
      QStringLiteral("Avail page file: ") + Size(f.AvailPage),
      QStringLiteral("Memory load: ") + (f.Load < 0 ? kNa : QString::number(f.Load) + QLatin1Char('%')),
      QStringLiteral("Current used memory: ") + working,
      QStringLiteral("Max used memory (ever): ") + Size(f.PeakWorkingSet),
      QStringLiteral("Pagefile allocated space: ") + Megabytes(f.PageFileUsage),
      QStringLiteral("Pagefile peak allocated: ") + Megabytes(f.PeakPageFileUsage),
      QStringLiteral("Nonpaged pool usage: ") + Megabytes(f.NonPagedPool),
      QStringLiteral("Paged pool usage: ") + Megabytes(f.PagedPool),
      QStringLiteral("Page faults: ") + (f.PageFaults < 0 ? kNa : QString::number(f.PageFaults)),
  };
}

QString ResourceHogText(const TMemoryFigures& f) {
  const double share = Share(f.WorkingSet, f.TotalPhys);
  return QStringLiteral("Right now Korvex uses less than ") + (share < 0 ? QStringLiteral("?") : QString::number(share, 'f', 2)) +
         QStringLiteral("% of your computer memory. When minimized it takes even less.");
}
