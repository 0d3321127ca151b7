// Any bytes as a saved log (the RTF the log window writes): reading them must neither crash
// nor hang, and every line read is one line.

#include "common/ccLog.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QVector<TLogLine> lines = ReadLogRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  qsizetype chars = 0;
  for (const TLogLine& line : lines) {
    if (line.Text.contains(QLatin1Char('\n'))) __builtin_trap();
    chars += line.Text.size();
  }
  if (chars > qsizetype(size)) __builtin_trap();
  return 0;
}
