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
// 2, 6 → 90°; 3, 7 → 180°; 4, 8 → 270°; 0, 1, 5 unchanged.
int ExifAngle(int orientation);
void RotateExif(QImage& bitmap, const TExifData& exif);
// Turns the picture clockwise by `angle` degrees; quarter turns swap the sides.
void RotateBitmap(QImage& bitmap, double angle);
