#pragma once
// The memory page's texts, from the figures the system gives.

#include "platform/ProcessMemory.h"

#include <QStringList>

// One text per label of the memory page, in its order: physical, available, total and
// available virtual, total and available page file, load, the program's working set and its
// peak, page file and peak, the two pools, page faults. "n/a" where the system has no figure.
QStringList MemoryLabels(const TMemoryFigures& figures);
// "Right now Korvex uses less than N% of your computer memory. …" ("?" when unknown).
QString ResourceHogText(const TMemoryFigures& figures);
