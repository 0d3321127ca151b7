/*
 * Draws overlay text onto images with QPainter. Font sizes are set in pixels, so they don't depend
 * on the screen's DPI. Callers give the top of a text cell while drawText wants a baseline, so
 * both drawing functions add the font's ascent. The band version darkens and blurs a copy of its
 * strip, puts that back, and draws the sharp text last.
 */
#include "render/rdText.h"

#include "render/rdBitmap.h"
#include "render/rdEffects.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

int PointsToPixels(int points) { return int(std::lround(points * 96.0 / 72.0)); }

QFont OverlayFont(const QString& family, int points, bool bold) {
  QFont font(family);
  // Qt refuses a pixel size below 1, so 0 points still gives a one pixel font.
  font.setPixelSize(qMax(1, PointsToPixels(points)));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void ShadowTextOut(QPainter& painter, const QString& text, int x, int y, int depth, const QColor& shadow,
                   const QColor& color) {
  const QPen pen = painter.pen();
  const int baseline = y + painter.fontMetrics().ascent();
  painter.setPen(shadow);
  painter.drawText(x + depth, baseline + depth, text);
  painter.setPen(color);
  painter.drawText(x, baseline, text);
  painter.setPen(pen);
}

int DrawTextOnBand(QImage& bitmap, const QFont& font, const QColor& color, const QString& text, bool atTop,
                   int blurPasses, int opacity, const QColor& glow, int top) {
  if (bitmap.isNull() || text.isEmpty()) return 0;
  if (bitmap.format() != WorkingFormat) bitmap.convertTo(WorkingFormat);
  const QFontMetrics metrics(font);
  const int w = metrics.horizontalAdvance(text), h = metrics.height();
  // In a bitmap 1080 high, with top 10 and a text height of 20, the lower band starts at 1080 - 10
  // - 20 = 1050.
  const int bandTop = atTop ? top : bitmap.height() - top - h;
  const QRect band = QRect(0, bandTop, bitmap.width(), h).intersected(bitmap.rect());
  if (band.isEmpty()) return h;
  const int x = (bitmap.width() - w) / 2;

  // The band darkened by the opacity (black blended over it), with the text's glow blurred in.
  QImage scratch = bitmap.copy(band);
  // Opacity 128 keeps 127 parts of 255. The 127 added in dim rounds to the nearest value: a
  // channel of 200 gives (25400 + 127) / 255 = 100.
  const int keep = 255 - qBound(0, opacity, 255);
  for (int y = 0; y < scratch.height(); ++y) {
    auto* row = reinterpret_cast<quint32*>(scratch.scanLine(y));
    for (int i = 0; i < scratch.width(); ++i) {
      const QRgb p = row[i];
      auto dim = [keep](int c) { return (c * keep + 127) / 255; };
      row[i] = qRgb(dim(qRed(p)), dim(qGreen(p)), dim(qBlue(p)));
    }
  }
  const int ascent = metrics.ascent();
  const int textTop = bandTop - band.top();  // the band may be clipped at the top
  {
    // The block ends this painter before the blur works on the same image.
    QPainter p(&scratch);
    p.setFont(font);
    p.setPen(glow);
    p.drawText(x, textTop + ascent, text);
  }
  for (int i = 0; i < blurPasses; ++i) DiagonalBlur(scratch, 1);
  QPainter p(&bitmap);
  p.drawImage(band.topLeft(), scratch);
  p.setFont(font);
  p.setPen(color);
  p.drawText(x, bandTop + ascent, text);
  return h;
}
