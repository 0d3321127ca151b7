#pragma once
// What the program reads from a photo's EXIF data, and turning pictures upright.

#include <QDateTime>
#include <QImage>
#include <QString>

struct TExifData {
  int Orientation = 0;  // 0 when absent
  QDateTime DateTaken;  // invalid when absent
};

TExifData LoadExifData(const QString& fileName);
TExifData ExifFromBytes(const QByteArray& bytes);
// The clockwise turn of an orientation, after the mirror that ExifMirrored tells:
// 6, 7 → 90°; 3, 4 → 180°; 5, 8 → 270°; others 0.
int ExifAngle(int orientation);
// Orientations 2, 4, 5 and 7 are mirrored left to right before the turn.
bool ExifMirrored(int orientation);
// The "Exif" APP1 segment of JPEG bytes (from its "Exif\0\0" on), found among the segments
// before the scan whatever comes first; empty when there is none.
QByteArray ExifSegment(const QByteArray& jpeg);
void RotateExif(QImage& bitmap, const TExifData& exif);
// Turns the picture clockwise by `angle` degrees; quarter turns swap the sides.
void RotateBitmap(QImage& bitmap, double angle);
