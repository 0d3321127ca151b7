#include "support/TestSupport.h"

#include "info/inMemory.h"

#include <gtest/gtest.h>

TEST(MemoryPage, FiguresFromProcTextsAndTheirLabels) {
  TTestDir proc;
  // 8 GiB, 3 GiB available; swap 2 GiB, 1.5 free; commit limit 6 GiB, 2 GiB committed.
  proc.Write(QStringLiteral("meminfo"),
             "MemTotal:        8388608 kB\nMemFree:         1048576 kB\nMemAvailable:    3145728 kB\n"
             "SwapTotal:       2097152 kB\nSwapFree:        1572864 kB\nCommitLimit:     6291456 kB\n"
             "Committed_AS:    2097152 kB\n");
  proc.Write(QStringLiteral("self/status"), "Name:\tkorvex\nVmHWM:\t  204800 kB\nVmRSS:\t  102400 kB\nVmSwap:\t    3072 kB\n");
  // A name with blanks and a parenthesis: the fields are counted from the last ')'.
  proc.Write(QStringLiteral("self/stat"), "4242 (my (odd) name) S 1 4242 4242 0 -1 4194560 1500 0 25 0 10 5\n");
  const TMemoryFigures f = ReadMemoryFigures(proc.Path());
  EXPECT_EQ(f.Load, 62);  // 5 of 8 GiB in use
  EXPECT_EQ(f.AvailVirtual, 4LL << 30);
  EXPECT_EQ(f.PageFaults, 1525);
  const QStringList expected{
      QStringLiteral("Physical mem (RAM): 8.00 GB"),
      QStringLiteral("Available mem (RAM): 3 GB"),
      QStringLiteral("Total virtual: 6 GB"),
      QStringLiteral("Available virtual: 4 GB"),
      QStringLiteral("Total page file: 2 GB"),
      QStringLiteral("Avail page file: 1.5 GB"),
      QStringLiteral("Memory load: 62%"),
      QStringLiteral("Current used memory: 100 MB (1.2%)"),  // 100 MiB of 8 GiB
      QStringLiteral("Max used memory (ever): 200 MB"),
      QStringLiteral("Pagefile allocated space: 3MB"),
      QStringLiteral("Pagefile peak allocated: n/a"),
      QStringLiteral("Nonpaged pool usage: n/a"),
      QStringLiteral("Paged pool usage: n/a"),
      QStringLiteral("Page faults: 1525"),
  };
  EXPECT_EQ(MemoryLabels(f), expected);
  EXPECT_EQ(ResourceHogText(f),
            QStringLiteral("Right now Korvex uses less than 1.22% of your computer memory. When minimized it takes even less."));

  // Nothing readable: every figure says so, nothing is made up.
  const TMemoryFigures none = ReadMemoryFigures(proc.Path(QStringLiteral("missing")));
  for (const QString& line : MemoryLabels(none)) EXPECT_TRUE(line.endsWith(QStringLiteral("n/a"))) << line.toStdString();
  EXPECT_TRUE(ResourceHogText(none).contains(QStringLiteral("less than ?%")));
}
