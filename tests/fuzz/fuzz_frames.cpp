// Any bytes from a peer of the instance channel: taking frames off them must neither crash
// nor hang, never take more than the limit, and a text framed again reads back the same.

#include "platform/InstanceChannel.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));
  for (;;) {
    const qsizetype before = buffer.size();
    QString text;
    bool bad = false;
    if (!TakeFrame(buffer, &text, &bad)) {
      if (buffer.size() != before) __builtin_trap();
      break;
    }
    if (buffer.size() >= before || before - buffer.size() > 4 + kMaxInstanceMessage) __builtin_trap();
    QByteArray framed = FrameMessage(text);
    QString back;
    if (!TakeFrame(framed, &back, &bad) || back != text || !framed.isEmpty()) __builtin_trap();
  }
  return 0;
}
