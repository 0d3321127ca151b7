/*
 * Changes pictures in place and lays a picture on a monitor-sized background. The colour
 * adjustments work out a lookup table first and run it over the pixels in parallel through
 * ForEachPixel; the smoothing and the blur run serially because they read pixels they have already
 * changed. For backgrounds, PictureOnBackground creates the canvas and calls PlaceOnBackground,
 * which chooses the bands, trims a black frame and calls FadeBorder. That one picks the colours,
 * paints the base, draws the picture and last lets FadeBand work outward from its edges.
 */
#include "render/rdEffects.h"

#include "common/ccErrors.h"
#include "common/ccIniFile.h"
#include "render/rdBitmap.h"
#include "render/rdFit.h"
#include "render/rdParallel.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// Working bitmaps are 32-bit B, G, R, X in memory; the effects touch the first three bytes.
void Prepare(QImage& bitmap) {
  if (bitmap.format() != WorkingFormat) bitmap = bitmap.convertToFormat(WorkingFormat);
}

// Runs f on every pixel's bytes, the rows shared between the cores.
template <typename F>
void ForEachPixel(QImage& bitmap, F f) {
  Prepare(bitmap);
  uchar* bits = bitmap.bits();  // detach once, before the threads share the rows
  const qsizetype stride = bitmap.bytesPerLine();
  const int width = bitmap.width();
  ParallelRanges(bitmap.height(), 64, [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (uchar *p = bits + y * stride, *end = p + qsizetype(width) * 4; p < end; p += 4) f(p);
  });
}

void ApplyTable(QImage& bitmap, const std::array<quint8, 256>& table) {
  ForEachPixel(bitmap, [&table](uchar* p) {
    p[0] = table[p[0]];
    p[1] = table[p[1]];
    p[2] = table[p[2]];
  });
}

template <typename F>
std::array<quint8, 256> Table(F f) {
  std::array<quint8, 256> t{};
  for (int c = 0; c < 256; ++c) t[size_t(c)] = quint8(qBound(0, f(c), 255));
  return t;
}

}  // namespace

void BkgClrRec::Load(const TIniFile& ini, const QString& s) {
  // Numbers from the file are clipped before the cast, so an edited value stays in the range used
  // here: 7 is read as 1, -3 as 0.
  FillType = TBorderFillType(qBound(0, ini.ReadInteger(s, QStringLiteral("Border.FillType"), 0), 1));
  EffectShape = TEffectShape(qBound(0, ini.ReadInteger(s, QStringLiteral("Border.EffectShape"), 0), 2));
  EffectColor = TEffectColor(qBound(0, ini.ReadInteger(s, QStringLiteral("Border.EffectColor"), 0), 2));
  FadeSpeed = ini.ReadFloat(s, QStringLiteral("Border.FadeSpd"), 2);
  EdgeSmear = quint8(qBound(0, ini.ReadInteger(s, QStringLiteral("Border.EdgeSmear"), 0), 255));
  NeighborWeight = ini.ReadFloat(s, QStringLiteral("Border.NeighborWeigt"), 1);
  NeighborDist = qBound(0, ini.ReadInteger(s, QStringLiteral("Border.NeighborDist"), 2), 64);
  Tolerance = ini.ReadInteger(s, QStringLiteral("Border.Tolerance"), 8);
  Color = TColor(ini.ReadInteger(s, QStringLiteral("Border.Color"), 2199362));
}

void BkgClrRec::Save(TIniFile& ini, const QString& s) const {
  ini.BeginUpdate();
  ini.WriteInteger(s, QStringLiteral("Border.FillType"), FillType);
  ini.WriteInteger(s, QStringLiteral("Border.EffectShape"), EffectShape);
  ini.WriteInteger(s, QStringLiteral("Border.EffectColor"), EffectColor);
  ini.WriteFloat(s, QStringLiteral("Border.FadeSpd"), FadeSpeed);
  ini.WriteInteger(s, QStringLiteral("Border.EdgeSmear"), EdgeSmear);
  ini.WriteFloat(s, QStringLiteral("Border.NeighborWeigt"), NeighborWeight);
  ini.WriteInteger(s, QStringLiteral("Border.NeighborDist"), NeighborDist);
  ini.WriteInteger(s, QStringLiteral("Border.Tolerance"), Tolerance);
  ini.WriteInteger(s, QStringLiteral("Border.Color"), int(Color));
  ini.EndUpdate();
}

// Integer division truncates toward zero in all four, as C++ does.
void AdjustContrast(QImage& bitmap, int a) {
  if (a == 0) return;
  ApplyTable(bitmap, Table([a](int c) {
               // Values move away from 127 in proportion to their distance, or towards it for a
               // negative a: with a = 128, 200 gives d = 36 and becomes 236, while 100 gives d =
               // 13 and becomes 87.
               const int d = std::abs(127 - c) * a / 255;
               return c > 127 ? c + d : c - d;
             }));
}

void AdjustBrightness(QImage& bitmap, int a) {
  if (a == 0) return;
  // Closes part of the gap to 255, so white stays white: a = 51 takes 100 to 100 + 31 = 131.
  ApplyTable(bitmap, Table([a](int c) { return c + (255 - c) * a / 255; }));
}

void AdjustDarkness(QImage& bitmap, int a) {
  if (a == 0) return;
  ApplyTable(bitmap, Table([a](int c) { return c - c * a / 255; }));
}

void AdjustSaturation(QImage& bitmap, int a) {
  // 255 is the neutral amount here, not 0: at 0 the channels fall to the pixel's mean and the
  // picture turns grey.
  if (a == 255) return;
  // One table for every (mean, channel) pair keeps the exact integer rule and leaves three
  // lookups per pixel.
  std::vector<quint8> table(256 * 256);
  // Rows are means, columns channel values. For the bytes 200, 100 and 60 the mean is 120, and a =
  // 128 gives 160, 110 and 90.
  for (int l = 0; l < 256; ++l)
    for (int c = 0; c < 256; ++c) table[size_t(l * 256 + c)] = quint8(qBound(0, l + (c - l) * a / 255, 255));
  ForEachPixel(bitmap, [&table](uchar* p) {
    // (sum × 43691) >> 17 is sum / 3 for every sum of three bytes.
    const quint8* row = table.data() + (((p[0] + p[1] + p[2]) * 43691u) >> 17) * 256;
    p[0] = row[p[0]];
    p[1] = row[p[1]];
    p[2] = row[p[2]];
  });
}

void MirrorHalf(QImage& bitmap) {
  Prepare(bitmap);
  const int w = bitmap.width();
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    // Copies the left half over the right in reverse. With w = 4 the last step writes line[1] from
    // line[2], which already holds its copy, so nothing is lost.
    for (int i = 0; i <= w / 2 && i < w; ++i) line[w - 1 - i] = line[i];
  }
}

void SmoothBitmap(QImage& bitmap) {
  Prepare(bitmap);
  const int w = bitmap.width(), h = bitmap.height();
  // The outermost rows and columns lack a neighbour and stay as they are. Each result feeds the
  // next pixels, so the rows must run in this order and cannot be shared between threads.
  for (int y = 1; y < h - 1; ++y) {
    uchar* up = bitmap.scanLine(y - 1);
    uchar* row = bitmap.scanLine(y);
    uchar* down = bitmap.scanLine(y + 1);
    for (int x = 1; x < w - 1; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int i = x * 4 + c;
        // up and left were smoothed already in this pass; down and right not yet
        row[i] = uchar((up[i] + down[i] + row[i - 4] + row[i + 4]) / 4);
      }
    }
  }
}

// Groups the colours along one edge and returns the fullest group's as a TColor. FadeBorder reads
// a negative result as no colour.
qint64 DominantEdgeColor(const QImage& picture, TEdge side, int tolerance) {
  if (picture.width() < 4 || picture.height() < 4) return -1;
  struct TCount {
    QRgb Colour;
    int Count;
  };
  QVector<TCount> colours;
  colours.reserve(100);
  const bool row = side == edTop || side == edBottom;
  const int n = row ? picture.width() : picture.height();
  const int fixed = side == edTop || side == edLeft ? 0 : (row ? picture.height() - 1 : picture.width() - 1);
  for (int k = 0; k < n; ++k) {
    const QRgb p = row ? picture.pixel(k, fixed) : picture.pixel(fixed, k);
    bool found = false;
    for (TCount& c : colours) {
      // The comparison is strict: with a tolerance of 8, 100 and 107 go together and 108 starts a
      // new group. A group keeps its first pixel's colour, so the result really occurs on the
      // edge.
      if (std::abs(qRed(c.Colour) - qRed(p)) < tolerance && std::abs(qGreen(c.Colour) - qGreen(p)) < tolerance &&
          std::abs(qBlue(c.Colour) - qBlue(p)) < tolerance) {
        ++c.Count;
        found = true;
        break;
      }
    }
    if (!found) colours.push_back({p, 1});
  }
  int best = 0;
  // On equal counts the group met first wins.
  for (int i = 1; i < colours.size(); ++i)
    if (colours[i].Count > colours[best].Count) best = i;
  return qint64(QColorToTColor(QColor(colours[best].Colour)));
}

TColor AverageColor(const QImage& picture) {
  quint64 sum[3] = {0, 0, 0};
  const qint64 n = qint64(picture.width()) * picture.height();
  if (n == 0) return clBlack;
  std::mutex lock;
  ParallelRanges(picture.height(), 256, [&](int from, int to) {
    // Each range adds up privately and takes the lock once at its end. The sums need 64 bits:
    // white passes 2^32 after about 17 million pixels.
    quint64 part[3] = {0, 0, 0};
    for (int y = from; y < to; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        part[0] += qRed(line[x]);
        part[1] += qGreen(line[x]);
        part[2] += qBlue(line[x]);
      }
    }
    std::lock_guard<std::mutex> hold(lock);
    for (int c = 0; c < 3; ++c) sum[c] += part[c];
  });
  // TColor keeps red in the lowest byte, then green and blue, the reverse of QRgb. The means are
  // truncated.
  return TColor(sum[0] / n) | TColor(sum[1] / n) << 8 | TColor(sum[2] / n) << 16;
}

// The first and last rows must be dark but the rows 3 pixels further in must not, so an altogether
// dark picture does not count. The side columns are tested at the edge alone. Below 4 rows there
// is no row 3.
bool HasBlackBorder(const QImage& p, int limit) {
  const int w = p.width(), h = p.height();
  if (w < 1 || h < 4) return false;
  auto dark = [&](bool isRow, int at) {
    const int n = isRow ? w : h;
    qint64 r = 0, g = 0, b = 0;
    for (int k = 0; k < n; ++k) {
      const QRgb c = isRow ? p.pixel(k, at) : p.pixel(at, k);
      r += qRed(c), g += qGreen(c), b += qBlue(c);
    }
    return (double(r) / n + double(g) / n + double(b) / n) / 3 <= limit;  // real averages, as the rule has them
  };
  return dark(true, 0) && !dark(true, 3) && dark(true, h - 1) && !dark(true, h - 4) && dark(false, 0) && dark(false, w - 1);
}

namespace {
// Works outward line by line: each new line is blended from the one before it, three pixels d
// apart giving one, and a channel outside the window around the target steps toward it by the
// speed. The lines therefore cannot be reordered or shared between threads.
void FadeBand(uchar* bits, qsizetype stride, int W, int H, TEdge band, TColor colour, int iTop, int iBottom, int iLeft,
              int iRight, const BkgClrRec& s) {
  const int d = s.NeighborDist;
  const int target[3] = {int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)};  // B, G, R
  int lo[3], hi[3];
  for (int c = 0; c < 3; ++c) {
    // Within EdgeSmear of the target no step is taken: target 100 and smear 10 leave 90 to 110
    // alone.
    lo[c] = qMax(0, target[c] - s.EdgeSmear);
    hi[c] = qMin(255, target[c] + s.EdgeSmear);
  }
  const double weight = s.NeighborWeight, speed = s.FadeSpeed;
  auto px = [&](int x, int y) { return bits + y * stride + qsizetype(x) * 4; };
  auto round = [](double x) { return std::nearbyint(x); };  // halves to even
  auto clamp = [](double x) { return x < 0 ? 0.0 : x > 255 ? 255.0 : x; };
  // Whole-number weight and speed (the defaults) allow exact integer arithmetic: a sum of
  // integers divided by 3 is never halfway, so rounding it is floor((S + 1) / 3).
  const bool whole = weight == std::floor(weight) && speed == std::floor(speed) && std::fabs(weight) < 1e6 &&
                     std::fabs(speed) < 1e6;
  const int iWeight = whole ? int(weight) : 0, iSpeed = whole ? int(speed) : 0;
  auto blend = [&](const uchar* left, const uchar* centre, const uchar* right, uchar* out) {
    if (whole) {
      for (int c = 0; c < 3; ++c) {
        // With weight 1, the values 90, 100 and 104 give 295 / 3 = 98; if the target is 50, the
        // smear 0 and the speed 2, 96 is written.
        const int sum = (left[c] + right[c]) * iWeight + centre[c] + 1;
        // Division truncates toward zero, so the negative branch builds the floor by hand: -4
        // gives -(6 / 3) = -2.
        int v = sum >= 0 ? sum / 3 : -((-sum + 2) / 3);
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        if (v < lo[c] || v > hi[c]) v = target[c] < v ? v - iSpeed : v + iSpeed;
        out[c] = uchar(v < 0 ? 0 : v > 255 ? 255 : v);
      }
      return;
    }
    for (int c = 0; c < 3; ++c) {
      const double v = clamp(round((left[c] * weight + centre[c] + right[c] * weight) / 3.0));
      double r = v;
      if (v < lo[c] || v > hi[c]) r = target[c] < v ? v - speed : v + speed;
      out[c] = uchar(clamp(round(r)));
    }
  };
  if (band == edTop || band == edBottom) {
    // Keeps x - d and x + d on the picture's own columns, iLeft to iRight - 1. In a picture too
    // narrow for that, from exceeds to and nothing is drawn.
    const int from = iLeft + d, to = iRight - d - 1;
    auto line = [&](int src, int dst) {
      const uchar* a = px(0, src);
      uchar* out = px(0, dst);
      for (int x = from; x <= to; ++x) blend(a + (x - d) * 4, a + x * 4, a + (x + d) * 4, out + x * 4);
    };
    // The top band starts one row inside, so it also rewrites the picture's first row: for iTop =
    // 100 it writes rows 100 down to 0. The bottom band reads the last picture row and writes from
    // iBottom on.
    if (band == edTop)
      for (int src = iTop + 1; src >= 1; --src) line(src, src - 1);
    else
      for (int src = iBottom - 1; src <= H - 2; ++src) line(src, src + 1);
  } else {
    const int from = iTop + d, to = iBottom - d - 1;
    auto line = [&](int src, int dst) {
      for (int y = from; y <= to; ++y) blend(px(src, y - d), px(src, y), px(src, y + d), px(dst, y));
    };
    if (band == edLeft)
      for (int src = iLeft; src >= 1; --src) line(src, src - 1);
    else
      for (int src = iRight - 1; src <= W - 2; ++src) line(src, src + 1);
  }
  Q_UNUSED(W);
}

void OutlinedRect(QImage& m, const QRect& r, const QColor& fill) {
  if (r.isEmpty()) return;
  QPainter p(&m);
  p.fillRect(r, fill);
  p.setPen(Qt::black);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}
}  // namespace

void FadeBorder(const QImage& picture, QImage& m, const TBands& bands, const BkgClrRec& s) {
  const int w = picture.width(), h = picture.height(), W = m.width(), H = m.height();
  // Pictures under 12 pixels a side leave m as the caller filled it, and so do sizes that do not
  // suit the chosen bands.
  if (w < 12 || h < 12) return;
  if (!((w < W || (bands.Top && bands.Bottom)) && (h < H || (bands.Left && bands.Right)))) return;
  const int iTop = (H - h) / 2, iLeft = (W - w) / 2;
  KX_ASSERT(iTop >= 0, QStringLiteral("iTop.  The wallpaper is larger than the desktop! ") + QString::number(iTop));
  KX_ASSERT(iLeft >= 0, QStringLiteral("iLeft. The wallpaper is larger than the desktop! ") + QString::number(iLeft));
  // (H - h) / 2 truncates toward zero, so a picture one pixel taller than the monitor passes the
  // assert with iTop = 0; qMin then keeps iBottom from lying past the last row.
  const int iBottom = qMin(iTop + h, H), iRight = qMin(iLeft + w, W);

  qint64 colours[4] = {0, 0, 0, 0};  // top, bottom, left, right
  switch (s.EffectColor) {
    case ecAutoDetBorder: {
      const bool present[4] = {bands.Top, bands.Bottom, bands.Left, bands.Right};
      for (int e = 0; e < 4; ++e) colours[e] = present[e] ? DominantEdgeColor(picture, TEdge(e), s.Tolerance) : 0;
      break;
    }
    case ecImageAverage: {
      const TColor avg = AverageColor(picture);
      for (qint64& c : colours) c = avg;
      break;
    }
    default:
      for (qint64& c : colours) c = s.Color;
  }
  auto q = [](qint64 c) { return c < 0 ? QColor(Qt::black) : TColorToQColor(TColor(c)); };
  switch (s.EffectShape) {
    case esRectangles:
      if (bands.Top || bands.Bottom) {
        OutlinedRect(m, QRect(QPoint(0, 0), QPoint(W - 1, H / 2 - 1)), q(colours[0]));
        OutlinedRect(m, QRect(QPoint(0, H / 2), QPoint(W - 1, H - 1)), q(colours[1]));
      } else {
        OutlinedRect(m, QRect(QPoint(0, 0), QPoint(W / 2 - 1, H - 1)), q(colours[2]));
        OutlinedRect(m, QRect(QPoint(W / 2, 0), QPoint(W - 1, H - 1)), q(colours[3]));
      }
      break;
    case esTriangles: {
      // For W = 1920 and w = 1600 the inner corners lie at columns 159 and 1758. The picture,
      // drawn later over 160 to 1759, covers the overlap, so no gap is left at its sides.
      const int l = int(std::nearbyint((W - w) / 2.0)) - 1, t = int(std::nearbyint((H - h) / 2.0)) - 1;
      const int r = l + w - 1, b = t + h - 1;
      const QPolygon quads[4] = {
          QPolygon({QPoint(0, 0), QPoint(l, t), QPoint(r, t), QPoint(W - 1, 0)}),
          QPolygon({QPoint(W - 1, H - 1), QPoint(0, H - 1), QPoint(l, b), QPoint(r, b)}),
          QPolygon({QPoint(0, H - 1), QPoint(0, 0), QPoint(l, t), QPoint(l, b)}),
          QPolygon({QPoint(W - 1, 0), QPoint(W - 1, H - 1), QPoint(r, b), QPoint(r, t)}),
      };
      QPainter p(&m);
      for (int e : {0, 3, 1, 2}) {  // top, right, bottom, left
        p.setPen(QPen(q(colours[e]), 1));
        p.setBrush(q(colours[e]));
        p.drawPolygon(quads[e]);
      }
      break;
    }
    default: m.fill(q(colours[0]));
  }
  {
    QPainter p(&m);
    p.drawImage(iLeft, iTop, picture);
  }
  if (s.FillType != ftFade) return;
  // Which bands fade: one without a colour is skipped, and a skipped left band ends the
  // right one too.
  const bool fadeTop = bands.Top && colours[0] >= 0, fadeBottom = bands.Bottom && colours[1] >= 0;
  const bool fadeLeft = bands.Left && colours[2] >= 0;
  const bool fadeRight = bands.Right && colours[3] >= 0 && !(bands.Left && colours[2] < 0);
  // Top and left touch other pixels than bottom and right (corners stay with the base fill),
  // so the two pairs run side by side. Without neighbours (distance 0) the right band reads a
  // pixel the top band writes, so the bands then run one after the other, in order.
  uchar* bits = m.bits();
  // Pointer and stride are taken once, before the work is split: bits() detaches a shared image,
  // and the bands have to write into the same memory.
  const qsizetype stride = m.bytesPerLine();
  // The top band writes row iTop up to column iRight - d - 1. At d = 0 that is iRight - 1, where
  // the right band begins; at d = 2 it stops two columns short.
  if (s.NeighborDist == 0) {
    if (fadeTop) FadeBand(bits, stride, W, H, edTop, TColor(colours[0]), iTop, iBottom, iLeft, iRight, s);
    if (fadeBottom) FadeBand(bits, stride, W, H, edBottom, TColor(colours[1]), iTop, iBottom, iLeft, iRight, s);
    if (fadeLeft) FadeBand(bits, stride, W, H, edLeft, TColor(colours[2]), iTop, iBottom, iLeft, iRight, s);
    if (fadeRight) FadeBand(bits, stride, W, H, edRight, TColor(colours[3]), iTop, iBottom, iLeft, iRight, s);
    return;
  }
  ParallelRanges(2, 1, [&](int from, int to) {
    for (int half = from; half < to; ++half) {
      if (half == 0) {
        if (fadeTop) FadeBand(bits, stride, W, H, edTop, TColor(colours[0]), iTop, iBottom, iLeft, iRight, s);
        if (fadeLeft) FadeBand(bits, stride, W, H, edLeft, TColor(colours[2]), iTop, iBottom, iLeft, iRight, s);
      } else {
        if (fadeBottom) FadeBand(bits, stride, W, H, edBottom, TColor(colours[1]), iTop, iBottom, iLeft, iRight, s);
        if (fadeRight) FadeBand(bits, stride, W, H, edRight, TColor(colours[3]), iTop, iBottom, iLeft, iRight, s);
      }
    }
  });
}

void PlaceOnBackground(QImage picture, QImage& monitor, const BkgClrRec& settings) {
  Prepare(picture);
  Prepare(monitor);
  const int w = picture.width(), h = picture.height(), W = monitor.width(), H = monitor.height();
  TBands bands;
  // On a monitor of 1920 x 1080, a picture of 1920 x 800 gets top and bottom, 1440 x 1080 gets the
  // sides, and one smaller both ways gets all four.
  if (h < H && w >= W) bands.Top = bands.Bottom = true;
  else if (w < W && h >= H) bands.Left = bands.Right = true;
  else bands.Top = bands.Bottom = bands.Left = bands.Right = true;
  // The bands are already chosen, so trimming a frame from a picture of full width does not add
  // side bands. The picture came by value, so the caller's copy keeps its frame.
  if (HasBlackBorder(picture, 6)) CropBitmap(picture, 1, 1, h - 2, w - 2);
  FadeBorder(picture, monitor, bands, settings);
}

QImage PictureOnBackground(QImage picture, QSize monitor, const BkgClrRec& settings) {
  // (The fade also works the picture's outer rows, so it always takes the long way.)
  if (picture.size() == monitor && settings.FillType != ftFade && !HasBlackBorder(picture, 6)) {
    Prepare(picture);
    return picture;
  }
  QImage out = CreateBitmap(monitor.width(), monitor.height());
  PlaceOnBackground(std::move(picture), out, settings);
  return out;
}

// Replaces each pixel by the mean of four others, away from the edges those diagonally n away. It
// works in place, so from row n on the upper pair is already blurred and the rows must run in
// order.
void DiagonalBlur(QImage& bitmap, int distance) {
  if (bitmap.isNull() || distance < 1) return;
  Prepare(bitmap);
  const int w = bitmap.width(), h = bitmap.height(), n = distance;
  auto rowAbove = [n](int y) { return y - n < 0 ? y : y - n; };
  auto rowBelow = [n, h](int y) { return y + n < h ? y + n : (h - y < h ? h - y : y); };
  auto colLeft = [n](int x) { return x - n < 0 ? x : x - n; };
  auto colRight = [n, w](int x) { return x + n < w ? x + n : (w - x < w ? w - x : x); };
  std::vector<int> left(static_cast<size_t>(w)), right(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    left[size_t(x)] = colLeft(x);
    right[size_t(x)] = colRight(x);
  }
  for (int y = 0; y < h; ++y) {
    quint32* row = reinterpret_cast<quint32*>(bitmap.scanLine(y));
    const quint32* up = reinterpret_cast<const quint32*>(bitmap.constScanLine(rowAbove(y)));
    const quint32* down = reinterpret_cast<const quint32*>(bitmap.constScanLine(rowBelow(y)));
    for (int x = 0; x < w; ++x) {
      const quint32 a = up[left[size_t(x)]], b = up[right[size_t(x)]], c = down[left[size_t(x)]],
                    d = down[right[size_t(x)]];
      // Blue and red in one word, green in another: four 8-bit values add up within 10 bits.
      const quint32 br = (a & 0xFF00FFu) + (b & 0xFF00FFu) + (c & 0xFF00FFu) + (d & 0xFF00FFu);
      const quint32 g = (a & 0xFF00u) + (b & 0xFF00u) + (c & 0xFF00u) + (d & 0xFF00u);
      // Shifting by 2 divides each sum by four, and the masks drop the remainder bits that slide
      // out of red and green: 10, 20, 30 and 41 give 101 >> 2 = 25. The unused top byte is set to
      // 0xFF, as Qt has it for RGB32.
      row[x] = 0xFF000000u | ((br >> 2) & 0xFF00FFu) | ((g >> 2) & 0xFF00u);
    }
  }
}
