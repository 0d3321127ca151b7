#pragma once
// How large a picture a file can plausibly hold: every decoder checks a header's claim against
// this before it allocates anything.

#include <QSize>
#include <QtGlobal>

// Every decoder refuses pictures above this many pixels: a 40000 × 40000 picture would
// otherwise take 6 GB.
constexpr qint64 MaxDecodePixels = 16384LL * 16384;
// No real compression packs more pixels than this into one byte of a file (a one-colour
// baseline JPEG manages about 130, PNG about 260, GIF's 12-bit codes at most 2731): a header
// that claims more is a bomb.
constexpr qint64 MaxPixelsPerByte = 4096;
constexpr qint64 MinPlausiblePixels = 1LL << 20;

// The picture a header claims can be in a file that size.
inline bool PlausiblePictureSize(QSize claimed, qint64 fileBytes) {
  if (!claimed.isValid()) return true;  // nothing claimed yet: the decoder's own checks hold
  const qint64 pixels = qint64(claimed.width()) * claimed.height();
  if (pixels > MaxDecodePixels) return false;
  return pixels <= qMax<qint64>(MinPlausiblePixels, qMax<qint64>(0, fileBytes) * MaxPixelsPerByte);
}
