#pragma once
// A large JPEG decoded on two cores. A baseline JPEG is one stream of variable-length codes,
// so the second decoder cannot start in the middle: it reads past the top part (only the
// codes, no transform or colour work, about half the cost) and decodes the rest while the
// first decoder does the top. The pixels are the same as one TurboJPEG decode with its fast
// transform into BGRX.

#include <QImage>

// Decodes `data` reduced by num/denom into `out`, which must already have the scaled size (32
// bits per pixel). False when the file is not a single-scan JPEG of that size, or when either
// decoder met any warning or error: the caller decodes it the usual way, which reports why.
bool DecodeJpegOnTwoCores(const uchar* data, size_t size, int num, int denom, QImage& out);

// Worth it: a picture of this many output pixels on a machine with more than one core.
bool WorthTwoCores(qint64 outputPixels);
