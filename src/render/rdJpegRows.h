#pragma once
// A large JPEG decoded on several cores, in bands of rows. A baseline JPEG is one stream of
// variable-length codes, so a decoder cannot start in the middle: each reads past the rows
// above its band (only the codes, no transform or colour work, about half the cost) and
// decodes its band while the others do theirs. The pixels are the same as one TurboJPEG
// decode with its fast transform into BGRX.

#include <QImage>

// Decodes `data` reduced by num/denom into `out`, which must already have the scaled size (32
// bits per pixel). False when the file is not a single-scan JPEG of that size, or when either
// decoder met any warning or error: the caller decodes it the usual way, which reports why.
bool DecodeJpegOnCores(const uchar* data, size_t size, int num, int denom, QImage& out, int decoders);

// How many decoders a picture of this many output pixels is worth on this machine (1: not
// worth sharing).
int DecodersFor(qint64 outputPixels);
