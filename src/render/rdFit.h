#pragma once
// Making a picture as large as a monitor: fit or fill by aspect, bounded enlargement, a
// tolerance that trades a thin border for a slight crop, tiling of tiny pictures, custom
// zoom and the centre crop. One resample per picture.

#include "library/KxWallpaper.h"

#include <QImage>
#include <climits>

// The integer part of x, plus one when its fraction is 0.5 or more.
int RoundHalfUp(double x);
// part × 100 / total; a total of 0 is an internal error.
double Percent(qint64 part, qint64 total);

class TImgResizer {
public:
  bool KeepSmallImg = false;
  TFillType FillType = ftFit;
  TResizeOpp ResizeOp = rsAutoDetect;
  int ResizeFactor = 20;
  int OutWidth = -77;
  int OutHeight = -77;
  int MaxEnlargePrc = 1000;  // INT_MAX: no limit; 0: the automatic mode never resizes
  int FitTolerance = 10;
  bool ResizePanoram = true;
  QString FileName = QStringLiteral("<FileName not set>");
  QImage InputBMP;
  bool UseWic = true;
  qint64 OrigFileSize = -77;

  bool LoadImage(const QString& fileName);
  bool LoadImageAndResize(const QString& fileName);
  void ResizeImage(QImage& bmp) const;
  // The size the automatic mode gives a W × H picture (no stretching).
  QSize AutoSize(QSize picture) const;

  static bool IsPanorama(QSize s) { return s.width() > 6000 && double(s.width()) / s.height() > 4; }
};

void FitImage(QImage& bitmap, int resizeFactor, int outWidth, int maxEnlargePrc, TFillType fillType, TResizeOpp resizeOp,
              int outHeight);
void FitToMonitor(QImage& bitmap, int monitorWidth, int monitorHeight, const RGraphProp& options);
// The least size a picture of that size may be decoded at so that the automatic mode still
// shrinks it to the same size (at least that size, and larger than the monitor on the sides
// the fit touches); invalid when it would keep, enlarge, tile or zoom it.
QSize ShrinkTargetSize(QSize picture, int monitorWidth, int monitorHeight, const RGraphProp& options);
TImageScale GetImageScale(const QImage& input, const QImage& desktopSize, const RGraphProp& options);

// Resamples in place; a source under 12 pixels on a side is left as it is, with a message.
void StretchInPlace(QImage& bitmap, int width, int height);
void ResizeByPercent(QImage& bitmap, int percent);
void ResizeToWidth(QImage& bitmap, int width);
void ResizeKeepRatio(QImage& bitmap, int width, int height);
void CropBitmap(QImage& bitmap, int x, int y, int height, int width);
void CropCentre(QImage& bitmap, int width, int height);
void CropCentreTo(QImage& bitmap, const QImage& reference);
void CropCentreTo(QImage& bitmap, QSize size);
void TileBitmap(QImage& bitmap, int width, int height, const RTileType& tileType);
void MirrorHorizontal(QImage& bitmap);
void FlipVertical(QImage& bitmap);
