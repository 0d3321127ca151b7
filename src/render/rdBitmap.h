#pragma once
// The working bitmap and the utilities every rendering step uses. Working bitmaps are
// QImage::Format_RGB32; the desktop file is still written as a 24-bit BMP.

#include <QColor>
#include <QImage>
#include <QString>

constexpr QImage::Format WorkingFormat = QImage::Format_RGB32;
constexpr int MaxSide = 32768;  // the size window of an accepted picture: 1 … 32768 per side

inline bool InSizeWindow(QSize s) { return s.width() >= 1 && s.height() >= 1 && s.width() <= MaxSide && s.height() <= MaxSide; }

// Bytes a bitmap of that size takes (width × height × bytes per pixel of its format).
qint64 BitmapRamSize(const QImage& bitmap, int width, int height);
// Resizes (and clears) the bitmap. Warns above 536,870,911 bytes and still tries; raises
// EKorvexError when the memory cannot be had.
void SetLargeSize(QImage& bitmap, int width, int height);
// The checks of SetLargeSize without allocating: raises for sizes below 1, warns above
// 536,870,911 bytes.
void CheckLargeSize(const QImage& bitmap, int width, int height);
// "Cannot set bitmap size to: …" for a bitmap that could not be had.
[[noreturn]] void RaiseCannotSetSize(const QImage& bitmap, int width, int height);
QImage CreateBitmap(int width, int height, QImage::Format format = WorkingFormat);
// Filled with the colour; a non-empty text is written once, centred, Verdana 8 pt lime.
QImage CreateTextBitmap(int width, int height, const QString& text, const QColor& color);
void FillBitmap(QImage& bitmap, const QColor& color);

// JPEG bytes of the bitmap, quality 1..100; empty when the conversion fails.
QByteArray BitmapToJpeg(const QImage& bitmap, int quality);
// Creates the folder first ("Cannot create output folder!" when it cannot); the file is
// replaced atomically. False when writing failed.
bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& fileName, int quality);
// At the default quality (75), into an existing folder only.
bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& fileName);

// Writes the bitmap as a 24-bit Windows BMP through a temporary file renamed over the target,
// so a failed write leaves the previous file. False when the file cannot be created; a failure
// while writing raises EStreamError.
bool SaveBitmapAsBmp24(const QImage& bitmap, const QString& fileName);
