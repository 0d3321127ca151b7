#pragma once
// Text drawn onto wallpapers: with a drop shadow, or on a darkened band with a soft glow.
// Positions are the top-left corner of the text cell, as the overlays lay their lines out.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

// The shadows' and glows' gray (128, 128, 128; Qt's own gray is lighter).
inline const QColor OverlayGray{128, 128, 128};

// Point sizes as the overlays give them become pixels at 96 DPI (8 → 11, 10 → 13, 12 → 16),
// so a wallpaper looks the same whatever the screen's DPI setting.
int PointsToPixels(int points);
// "Arial" (Liberation Sans here) or another family, at `points` at 96 DPI.
QFont OverlayFont(const QString& family, int points, bool bold);

// The text at (x, y), first offset by (depth, depth) in `shadow`, then in `color`, with no
// background. The painter's pen is restored afterwards.
void ShadowTextOut(QPainter& painter, const QString& text, int x, int y, int depth, const QColor& shadow,
                   const QColor& color);

// The text centred on a full-width band `top` pixels from the top of the bitmap (or that far
// from its bottom when atTop is false), one text height tall: the band is darkened by `opacity`
// (0..255), the text glows in `glow` blurred `blurPasses` times, and is drawn over it in
// `color`. Returns the band's height.
int DrawTextOnBand(QImage& bitmap, const QFont& font, const QColor& color, const QString& text, bool atTop,
                   int blurPasses, int opacity, const QColor& glow, int top = 0);
