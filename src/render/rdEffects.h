#pragma once
// Per-wallpaper effects (tone, half mirror, smoothing) and the automatic background that
// fills the part of a monitor a centred picture leaves empty.

#include "common/ccColors.h"

#include <QImage>
#include <QString>

class TIniFile;

enum TEffectShape : quint8 { esRectangles, esTriangles, esOneColor };
enum TEffectColor : quint8 { ecAutoDetBorder, ecImageAverage, ecUserColor };
enum TBorderFillType : quint8 { ftSolid, ftFade };

struct BkgClrRec {
  TBorderFillType FillType = ftSolid;
  TEffectShape EffectShape = esOneColor;
  TEffectColor EffectColor = ecImageAverage;
  double FadeSpeed = 2.0;
  quint8 EdgeSmear = 0;
  double NeighborWeight = 1.0;
  int NeighborDist = 2;
  int Tolerance = 8;
  TColor Color = 2199362;

  void Reset() { *this = BkgClrRec(); }
  // The nine "Border." keys of a monitor's section; missing keys give the key defaults.
  void Load(const TIniFile& ini, const QString& section);
  void Save(TIniFile& ini, const QString& section) const;
  bool operator==(const BkgClrRec&) const = default;
};

struct TBands {
  bool Top = false, Bottom = false, Left = false, Right = false;
};

void AdjustContrast(QImage& bitmap, int amount);
void AdjustBrightness(QImage& bitmap, int amount);
void AdjustDarkness(QImage& bitmap, int amount);
void AdjustSaturation(QImage& bitmap, int amount);
void MirrorHalf(QImage& bitmap);
void SmoothBitmap(QImage& bitmap);
// One pass of the diagonal blur at distance n, in place from the top row down: each pixel
// becomes the mean of the four pixels n columns left and right in the rows n above and n below
// (rows already blurred above, not yet below). Above the top the own row is used, left of the
// first column the own column; past the bottom row (height − row), past the last column
// (width − column), and the own row or column where even that lies outside.
void DiagonalBlur(QImage& bitmap, int distance = 1);

enum TEdge { edTop, edBottom, edLeft, edRight };
// The most frequent colour of one edge (0x00BBGGRR), or -1 for pictures under 4 pixels.
qint64 DominantEdgeColor(const QImage& picture, TEdge side, int tolerance);
TColor AverageColor(const QImage& picture);
bool HasBlackBorder(const QImage& picture, int limit);

// Centres the picture on the monitor bitmap and fills the rest by the settings.
void PlaceOnBackground(QImage picture, QImage& monitor, const BkgClrRec& settings);
// The same into a new monitor-sized bitmap; a picture that already covers the monitor is
// the result itself when no fill would show, saving a whole-monitor copy.
QImage PictureOnBackground(QImage picture, QSize monitor, const BkgClrRec& settings);
void FadeBorder(const QImage& picture, QImage& monitor, const TBands& bands, const BkgClrRec& settings);
