#pragma once
// Image files into working bitmaps: the decoder chosen by the first bytes (and by the
// extension for JPEG 2000 and WB1), sane sizes only, photos turned upright, cheap probes of
// the resolution and cheap thumbnails.

#include "common/ccPictureBounds.h"

#include <QImage>
#include <QString>
#include <functional>

enum TGraphFormat { gfUnreadable = -1, gfUnknown = 0, gfBmp = 1, gfPng = 2, gfGif = 3, gfJpeg = 4, gfJpeg2000 = 5, gfWb1 = 6 };

enum TJpegResult { JPEG_EOF, JPEG_OUTOFMEM, JPEG_SUCCESS, JPEG_CPUNOTSUPPORTED, JPEG_BADFILE, JPEG_FORMATNOTSUPPORTED };

QString GraphFormatName(int code);
int DetectGraphFormat(const QString& fileName);

QImage LoadGraph(const QString& fileName, bool exifRotate = true, bool useWic = true);
// The same, but a JPEG is decoded only as large as `atLeastFor` asks, given the picture's size
// as shown (after the EXIF turn); an invalid answer decodes it all. The decoder reduces in the
// DCT, far cheaper than decoding everything and resampling.
QImage LoadGraphAtLeast(const QString& fileName, bool exifRotate, const std::function<QSize(QSize)>& atLeastFor);
// The size (as shown) LoadGraphAtLeast gives a JPEG shown at `shown` when asked for at least
// `atLeast`: `shown` itself when atLeast is invalid.
QSize JpegDecodedSize(QSize shown, QSize atLeast);
// A photo `width` pixels wide, upright, its aspect kept: a JPEG reduced in the decoder first,
// an animation's middle frame. Null when it cannot be read.
QImage LoadPhotoAtWidth(const QString& fileName, int width);
// The middle frame of an animated GIF (the only one of a still GIF).
QImage LoadGifMiddleFrame(const QString& fileName);
// The general decoder: any format Qt's readers know; bounded in memory, no size window.
QImage LoadGraphWic(const QString& fileName);
QImage LoadBmpFile(const QString& fileName);
QImage LoadPngFile(const QString& fileName);
QImage LoadGifFile(const QString& fileName, int& frameCount);
// scale: 1, 2, 4 or 8 (the decoder's own reduction).
QImage LoadJpegFile(const QString& fileName, int scale = 1);
QImage LoadJpeg2000File(const QString& fileName);
QImage LoadWb1File(const QString& fileName);
// TurboJPEG; `failure` receives the text of the outcome when it is not JPEG_SUCCESS.
QImage LoadJpegFast(const QString& fileName, TJpegResult* result = nullptr, QString* failure = nullptr);

// Header probe, no decoding: -1, -1 when unknown.
void GetImageResolution(const QString& fileName, int& width, int& height);
// The decoder's reduction (1, 2, 4 or 8) for a thumbnail box of a picture that size.
int JpegThumbScale(int width, int height, int thumbWidth, int thumbHeight);
QImage ExtractThumbnailJpg(const QString& fileName, int thumbWidth, int thumbHeight, int& width, int& height);
QImage LoadThumbnail(const QString& fileName, int thumbWidth, int& width, int& height, int& frameCount);
bool IsValidGraph(const QString& fileName);
// About the most memory LoadThumbnail takes for that file, from its header alone.
qint64 ThumbnailBytes(const QString& fileName, int thumbWidth);
// Frames in a GIF (1 for other files that decode, 0 when unknown).
int FrameCountOf(const QString& fileName);

