#pragma once
// The one resampler: area-averaging when shrinking, bilinear when enlarging.

#include <QImage>

QImage StretchBitmap(const QImage& source, int width, int height);
