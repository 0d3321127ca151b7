#include "render/rdJpegRows.h"

#include <QThread>
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cmath>
#include <thread>
#include <vector>

#include <jpeglib.h>

namespace {
struct TStopOnAnything {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

[[noreturn]] void Stop(j_common_ptr info) { std::longjmp(reinterpret_cast<TStopOnAnything*>(info->err)->Jump, 1); }

// A warning (level -1) means damaged data: this fast path gives up on it.
void StopOnWarning(j_common_ptr info, int level) {
  if (level < 0) Stop(info);
}

void Quiet(j_common_ptr) {}

constexpr int kRowsPerCall = 16;
// Past four, the codes every decoder reads above its band take more than the bands save.
constexpr int kMostDecoders = 4;

// Rows [first, last) of the scaled picture into `bits`. Only plain data between setjmp and
// longjmp: nothing here has a destructor that a jump would skip.
bool DecodeRows(const uchar* data, size_t size, int num, int denom, uchar* bits, qsizetype stride, int width,
                int height, int first, int last) {
  jpeg_decompress_struct info;
  TStopOnAnything errors;
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = Stop;
  errors.Manager.emit_message = StopOnWarning;
  errors.Manager.output_message = Quiet;
  jpeg_create_decompress(&info);
  if (setjmp(errors.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && !jpeg_has_multiple_scans(&info) &&
            info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK;
  if (ok) {
    info.out_color_space = JCS_EXT_BGRX;
    info.dct_method = JDCT_IFAST;
    info.scale_num = unsigned(num);
    info.scale_denom = unsigned(denom);
    jpeg_calc_output_dimensions(&info);
    ok = int(info.output_width) == width && int(info.output_height) == height;
  }
  if (ok) {
    jpeg_start_decompress(&info);
    if (first > 0) ok = int(jpeg_skip_scanlines(&info, JDIMENSION(first))) == first;
    JSAMPROW rows[kRowsPerCall];
    while (ok && int(info.output_scanline) < last) {
      const int at = int(info.output_scanline);
      const int n = std::min(kRowsPerCall, last - at);
      for (int r = 0; r < n; ++r) rows[r] = bits + qsizetype(at + r) * stride;
      ok = jpeg_read_scanlines(&info, rows, JDIMENSION(n)) > 0;
    }
    // The bottom part reads on to the end marker, so a damaged tail is noticed as in one decode.
    if (ok && last == height) jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return ok;
}
}  // namespace

int DecodersFor(qint64 outputPixels) {
  if (outputPixels < 2'000'000) return 1;
  return std::clamp(QThread::idealThreadCount(), 1, kMostDecoders);
}

bool DecodeJpegOnCores(const uchar* data, size_t size, int num, int denom, QImage& out, int decoders) {
  if (out.isNull() || out.depth() != 32 || !data || size == 0 || decoders < 2) return false;
  const int width = out.width(), height = out.height();
  uchar* bits = out.bits();
  const qsizetype stride = out.bytesPerLine();
  // Each decoder first reads the codes of all the rows above its own, at about half the cost
  // of decoding them (measured on photos), so each band is half the one above: then all end
  // together. Bands thinner than a few block rows are not worth a decoder.
  decoders = std::min(decoders, std::max(1, height / 64));
  if (decoders < 2) return false;
  std::vector<int> starts(size_t(decoders) + 1, height);
  const double whole = 1.0 - std::ldexp(1.0, -decoders);  // 1/2 + 1/4 + ... for `decoders` bands
  double share = 0;
  starts[0] = 0;
  for (int k = 1; k < decoders; ++k) {
    share += std::ldexp(1.0, -k) / whole;
    starts[size_t(k)] = int(share * height + 0.5);
  }
  std::vector<char> done(size_t(decoders), 0);
  std::vector<std::thread> others;
  for (int k = 1; k < decoders; ++k)
    others.emplace_back([&, k] { done[size_t(k)] = DecodeRows(data, size, num, denom, bits, stride, width, height, starts[size_t(k)], starts[size_t(k) + 1]); });
  done[0] = DecodeRows(data, size, num, denom, bits, stride, width, height, 0, starts[1]);
  for (std::thread& t : others) t.join();
  return std::all_of(done.begin(), done.end(), [](char ok) { return ok != 0; });
}
