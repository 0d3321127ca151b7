/*
 * Checks that decoding one JPEG with several decoders at once gives the same pixels as a single
 * TurboJPEG decode. A synthetic photo is compressed in memory, decoded both ways and compared
 * exactly, over samplings, scales and decoder counts. A second test hands over input the shared
 * decode must decline by returning false.
 */
#include "render/rdJpegRows.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <vector>

namespace {
// Noise over gradients: every block has detail, so the transform and colour work are real.
QImage Photo(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  QRandomGenerator random(7);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The mask wraps bright values round: 254 + 39 = 293 becomes 37, which adds hard edges to the
    // gradients.
    for (int x = 0; x < w; ++x)
      line[x] = qRgb((x * 255 / w + int(random.bounded(40))) & 255, (y * 255 / h + int(random.bounded(40))) & 255,
                     ((x + y) & 255) ^ int(random.bounded(16)));
  }
  return image;
}

std::vector<uchar> Compress(const QImage& image, int subsampling, int flags) {
  tjhandle tj = tjInitCompress();
  // A null buffer makes TurboJPEG allocate the output itself, so it must be released with tjFree,
  // after the bytes are copied. A failed compression returns an empty vector.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(), TJPF_BGRX,
                             &out, &size, subsampling, 88, flags);
  std::vector<uchar> bytes;
  if (rc == 0) bytes.assign(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

// What one TurboJPEG decode makes of it, as the loader decodes.
QImage OneDecoder(const std::vector<uchar>& jpeg, tjscalingfactor f, int w, int h) {
  // TJSCALED rounds up: 701 x 5 / 8 = 438.1 becomes 439. The output must have exactly this size.
  QImage out(TJSCALED(w, f), TJSCALED(h, f), QImage::Format_RGB32);
  tjhandle tj = tjInitDecompress();
  const int rc = tjDecompress2(tj, jpeg.data(), jpeg.size(), out.bits(), out.width(), int(out.bytesPerLine()), out.height(),
                               TJPF_BGRX, TJFLAG_FASTDCT);
  tjDestroy(tj);
  return rc == 0 ? out : QImage();
}

QImage InBands(const std::vector<uchar>& jpeg, tjscalingfactor f, int w, int h, bool* ok, int decoders = 2) {
  QImage out(TJSCALED(w, f), TJSCALED(h, f), QImage::Format_RGB32);
  out.fill(Qt::magenta);  // any row left out shows
  *ok = DecodeJpegOnCores(jpeg.data(), jpeg.size(), f.num, f.denom, out, decoders);
  return out;
}
}  // namespace

// Odd sizes put the splits inside block rows and leave partial blocks at the edges.
TEST(JpegOnCores, SamePixelsAsOneDecoderForEverySamplingScaleAndBandCount) {
  const int w = 701, h = 517;
  const QImage photo = Photo(w, h);
  struct TRow {
    int Subsampling;
    const char* Name;
  };
  for (const TRow row : {TRow{TJSAMP_420, "4:2:0"}, TRow{TJSAMP_422, "4:2:2"}, TRow{TJSAMP_444, "4:4:4"},
                         TRow{TJSAMP_440, "4:4:0"}, TRow{TJSAMP_GRAY, "grey"}}) {
    const std::vector<uchar> jpeg = Compress(photo, row.Subsampling, 0);
    ASSERT_FALSE(jpeg.empty()) << row.Name;
    for (const tjscalingfactor f : {tjscalingfactor{1, 1}, tjscalingfactor{5, 8}, tjscalingfactor{3, 4},
                                    tjscalingfactor{1, 2}, tjscalingfactor{3, 8}, tjscalingfactor{1, 8}}) {
      SCOPED_TRACE(testing::Message() << row.Name << " at " << f.num << "/" << f.denom);
      const QImage expected = OneDecoder(jpeg, f, w, h);
      ASSERT_FALSE(expected.isNull());
      for (const int decoders : {2, 3, 4}) {
        bool ok = false;
        const QImage got = InBands(jpeg, f, w, h, &ok, decoders);
        // Of the scales tried only 1/8 falls under the limit, since 517 rows become 65; at 3/8
        // there are still 194.
        if (got.height() < 128) {  // too few rows to share: left to one decoder
          EXPECT_FALSE(ok);
          continue;
        }
        ASSERT_TRUE(ok) << decoders << " decoders";
        // Equality has to be exact, so a seam between bands or a row left magenta fails.
        EXPECT_TRUE(got == expected) << decoders << " decoders";
      }
    }
  }
}

// Whatever the fast path cannot take as it is goes back to the usual decoder, which reports it.
TEST(JpegOnCores, LeavesEverythingUnusualToTheUsualDecoder) {
  const int w = 320, h = 240;
  const QImage photo = Photo(w, h);
  const std::vector<uchar> baseline = Compress(photo, TJSAMP_420, 0);
  ASSERT_FALSE(baseline.empty());
  // Starts as true, so the first refusal has to be written by the call.
  bool ok = true;

  InBands(Compress(photo, TJSAMP_420, TJFLAG_PROGRESSIVE), {1, 1}, w, h, &ok);
  EXPECT_FALSE(ok) << "progressive: every scan holds every row";

  std::vector<uchar> truncated(baseline.begin(), baseline.begin() + baseline.size() * 3 / 4);
  InBands(truncated, {1, 1}, w, h, &ok);
  EXPECT_FALSE(ok) << "truncated";

  std::vector<uchar> garbage(baseline.size(), 0x5A);
  InBands(garbage, {1, 1}, w, h, &ok);
  EXPECT_FALSE(ok) << "not a JPEG";

  // Half the width but all 240 rows, so the refusal comes from the size mismatch and not from too
  // few rows.
  QImage wrongSize(w / 2, h, QImage::Format_RGB32);
  EXPECT_FALSE(DecodeJpegOnCores(baseline.data(), baseline.size(), 1, 1, wrongSize, 2));

  InBands(baseline, {1, 8}, w, h, &ok);
  EXPECT_FALSE(ok) << "30 rows: too few to share";
}
