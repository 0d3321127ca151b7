#pragma once
// The benchmarks' pictures: a 24-megapixel photo (grain over broad gradients, so it
// compresses and decodes like a camera's JPEG) and a patterned bitmap.

#include "render/rdBitmap.h"

#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstring>

inline void MakePhoto(const QString& path) {
  QImage image(6000, 4000, QImage::Format_RGB32);
  QRandomGenerator rng(7);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(rng.bounded(24));
      line[x] = qRgb(qBound(0, (x / 24) % 200 + grain, 255), qBound(0, (y / 16) % 200 + grain, 255), (x + y) / 40 % 255);
    }
  }
  SaveBitmapAsJpeg(image, path, 90);
}

// A patterned bitmap, for the kernels that work on a finished picture.
inline QImage PatternImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) line[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, (y * 3) & 255);
  }
  return image;
}

// One plain copy of the bitmap per iteration: the baseline the kernels are held against.
inline void CopyEachIteration(benchmark::State& state, const QImage& source) {
  QImage target(source.size(), source.format());
  for (auto _ : state) {
    std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
    benchmark::DoNotOptimize(target.bits());
  }
}
