/*
 * Pins the picture effects and the filling of the space around a picture to exact pixel values.
 * Small images are built pixel by pixel, run through one function and compared with numbers worked
 * out by hand. For the fade, a plain reference version computes the expected image instead. Many
 * effects work in place, so pixels already changed feed into later ones, and the expected values
 * depend on the order of the walk. Rounding matters as well: a result that is off by one fails.
 */
#include "support/TestSupport.h"

#include "common/ccErrors.h"
#include "common/ccIniFile.h"
#include "render/rdEffects.h"

#include <vector>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Builds an image one pixel high with equal red, green and blue, so each number in the list
// becomes one column.
QImage Row(std::initializer_list<int> greys) {
  QImage image(int(greys.size()), 1, QImage::Format_RGB32);
  int x = 0;
  for (int g : greys) image.setPixel(x++, 0, qRgb(g, g, g));
  return image;
}

// Reads red alone, which is enough only while the three channels are equal.
int Grey(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)); }
}  // namespace

TEST(Effects, ToneEffectsChannelByChannel) {
  // The contrast numbers fit a stretch around 127 with the fraction cut off: 200 is 73 above, 73 *
  // 128 / 255 = 36, so 236, or 164 for -128. For 50 it is 77 * 128 / 255 = 38 below, so 12.
  // Brightness moves by a share of the distance to 255: 155 * 100 / 255 = 60, so 160 or 40.
  // Darkness takes a share of the value itself: 200 * 100 / 255 = 78, so 122.
  const struct {
    const char* name;
    void (*effect)(QImage&, int);
    int amount, in, out;
  } cases[] = {
      {"contrast mid-grey", AdjustContrast, 128, 127, 127}, {"contrast light", AdjustContrast, 128, 200, 236},
      {"contrast dark", AdjustContrast, 128, 50, 12},       {"contrast less", AdjustContrast, -128, 200, 164},
      {"contrast clamp", AdjustContrast, 255, 250, 255},    {"brightness", AdjustBrightness, 100, 100, 160},
      {"brightness less", AdjustBrightness, -100, 100, 40}, {"darkness", AdjustDarkness, 100, 200, 122},
      {"darkness zero", AdjustDarkness, 0, 200, 200},
  };
  for (const auto& c : cases) {
    QImage image = Row({c.in});
    c.effect(image, c.amount);
    EXPECT_EQ(Grey(image, 0, 0), c.out) << c.name;
  }
  // Saturation mixes each channel with the mean (100) by amount / 255.
  for (const auto& [amount, out] : {std::pair{128, qRgb(150, 100, 50)}, std::pair{0, qRgb(100, 100, 100)},
                                    std::pair{255, qRgb(200, 100, 0)}}) {
    QImage colour(1, 1, QImage::Format_RGB32);
    // The mean is (200 + 100 + 0) / 3 = 100. At 128 red keeps about half of its distance: 100 +
    // 100 * 128 / 255 = 150. At 0 only the mean is left, and 255 changes nothing.
    colour.setPixel(0, 0, qRgb(200, 100, 0));
    AdjustSaturation(colour, amount);
    EXPECT_EQ(colour.pixel(0, 0), out) << amount;
  }
}

TEST(Effects, HalfMirrorAndInPlaceSmoothing) {
  // The left half is mirrored onto the right; an odd middle column stays.
  for (const auto& [in, out] : {std::pair{std::vector<int>{1, 2, 3, 4, 5}, std::vector<int>{1, 2, 3, 2, 1}},
                                std::pair{std::vector<int>{1, 2, 3, 4}, std::vector<int>{1, 2, 2, 1}}}) {
    QImage row(int(in.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < row.width(); ++x) row.setPixel(x, 0, qRgb(in[size_t(x)], in[size_t(x)], in[size_t(x)]));
    MirrorHalf(row);
    std::vector<int> got;
    for (int x = 0; x < row.width(); ++x) got.push_back(Grey(row, x, 0));
    EXPECT_EQ(got, out);
  }

  // 4 x 4, worked by hand: (1,1) = (up 10 + down 90 + left 40 + right 60) / 4 = 50; then
  // (2,1) uses the new left 50: (20 + 100 + 50 + 70) / 4 = 60; row 2 uses the smoothed row 1.
  const int v[4][4] = {{0, 10, 20, 30}, {40, 200, 60, 70}, {80, 90, 100, 110}, {120, 130, 140, 150}};
  QImage s(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.setPixel(x, y, qRgb(v[y][x], v[y][x], v[y][x]));
  // Works in place, row by row from the left, so the upper and left neighbours are already
  // smoothed while the lower and right ones are not.
  SmoothBitmap(s);
  // The pixel's own value, 200, has no part in the result; only its four neighbours count.
  EXPECT_EQ(Grey(s, 1, 1), 50);
  EXPECT_EQ(Grey(s, 2, 1), (20 + 100 + 50 + 70) / 4);
  // 360 / 4 = 90. The 50 above is the smoothed value, not the original 200.
  EXPECT_EQ(Grey(s, 1, 2), (50 + 130 + 80 + 100) / 4);
  // All in all 60 + 140 + 90 + 110 = 400, so 100.
  EXPECT_EQ(Grey(s, 2, 2), (60 + 140 + (50 + 130 + 80 + 100) / 4 + 110) / 4);
  EXPECT_EQ(Grey(s, 0, 0), 0);   // the outer frame stays
  EXPECT_EQ(Grey(s, 3, 2), 110);
}

TEST(Effects, EdgeColoursAndAverages) {
  QImage alt(20, 6, QImage::Format_RGB32);
  alt.fill(Qt::white);
  for (int x = 0; x < 20; ++x) alt.setPixel(x, 0, x % 2 ? qRgb(15, 15, 15) : qRgb(10, 10, 10));
  // At tolerance 8 the greys 10 and 15 fall together. The answer is the colour met first, not a
  // mean of the two.
  EXPECT_EQ(DominantEdgeColor(alt, edTop, 8), 0x0A0A0A);  // one colour, counted 20 times
  // At tolerance 5 they stay apart with 10 pixels each.
  EXPECT_EQ(DominantEdgeColor(alt, edTop, 5), 0x0A0A0A);  // two colours tie: the earliest wins
  EXPECT_EQ(DominantEdgeColor(alt, edBottom, 8), 0xFFFFFF);
  // A picture of 3 x 10 gives no edge colour although it is plain red. The -1 lies outside the
  // range 0 to 0xFFFFFF, so callers can tell it from a colour.
  EXPECT_EQ(DominantEdgeColor(SolidImage(3, 10, Qt::red), edLeft, 8), -1);
  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, qRgb(255, 0, 0));
  two.setPixel(1, 0, qRgb(0, 0, 255));
  // Red and blue each average 127.5, which is cut to 127, or 0x7F.
  EXPECT_EQ(AverageColor(two), TColor(0x007F007F));  // red in the low byte
}

TEST(Effects, BlackFramesAreCroppedBeforePlacing) {
  QImage framed = SolidImage(40, 30, QColor(200, 200, 200));
  // The frame is one pixel wide on all four sides, which leaves 38 x 28 of picture.
  for (int x = 0; x < 40; ++x) framed.setPixel(x, 0, 0), framed.setPixel(x, 29, 0);
  for (int y = 0; y < 30; ++y) framed.setPixel(0, y, 0), framed.setPixel(39, y, 0);
  EXPECT_TRUE(HasBlackBorder(framed, 6));
  // A frame needs something lighter inside it, so a picture that is black throughout is not
  // cropped.
  EXPECT_FALSE(HasBlackBorder(SolidImage(40, 30, Qt::black), 6));  // row 3 is dark too
  // A frame line averaging 6.4 is not dark at limit 6 (the averages are real numbers):
  // red 7, green 6, blue 7 on every fifth pixel (6.2 on average): (7 + 6 + 6.2) / 3 = 6.4.
  QImage greyish = framed;
  // Averages cut to whole numbers would come to 6 here, and the line would wrongly pass as black.
  for (int x = 0; x < 40; ++x) greyish.setPixel(x, 0, qRgb(7, 6, (x % 5 == 0) ? 7 : 6));
  EXPECT_FALSE(HasBlackBorder(greyish, 6));
  BkgClrRec s;
  s.EffectColor = ecUserColor;
  s.Color = 0x0000FF;  // red
  QImage monitor = SolidImage(100, 60, Qt::white);
  PlaceOnBackground(framed, monitor, s);
  // 38 x 28 after the crop, centred at (31, 16).
  EXPECT_EQ(monitor.pixel(31, 16), qRgb(200, 200, 200));
  EXPECT_EQ(monitor.pixel(30, 16), qRgb(255, 0, 0));
  // The last picture pixel is at 31 + 38 - 1 = 68 and 16 + 28 - 1 = 43; one column further the
  // fill begins.
  EXPECT_EQ(monitor.pixel(68, 43), qRgb(200, 200, 200));
  EXPECT_EQ(monitor.pixel(69, 43), qRgb(255, 0, 0));
}

TEST(Effects, DetectedColoursFillTheirSideOfTheMonitor) {
  // 40 x 60 fills the monitor's height and leaves 30 columns free on each side. The picture's left
  // edge is red and its right edge blue, so each band must take the colour of its own side.
  QImage picture(40, 60, QImage::Format_RGB32);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 40; ++x) picture.setPixel(x, y, x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  BkgClrRec s;
  s.EffectColor = ecAutoDetBorder;
  s.EffectShape = esRectangles;
  QImage monitor = SolidImage(100, 60, Qt::white);
  PlaceOnBackground(picture, monitor, s);
  EXPECT_EQ(monitor.pixel(5, 30), qRgb(255, 0, 0));
  EXPECT_EQ(monitor.pixel(95, 30), qRgb(0, 0, 255));
  EXPECT_EQ(monitor.pixel(0, 0), qRgb(0, 0, 0));      // the rectangles' one-pixel outline
  EXPECT_EQ(monitor.pixel(99, 59), qRgb(0, 0, 0));
  EXPECT_EQ(monitor.pixel(1, 1), qRgb(255, 0, 0));
  // The picture covers columns 30 to 69, so monitor column 40 is its column 10, in the red half,
  // and 65 is its column 35, in the blue half.
  EXPECT_EQ(monitor.pixel(40, 30), qRgb(255, 0, 0));  // the picture covers the middle
  EXPECT_EQ(monitor.pixel(65, 30), qRgb(0, 0, 255));

  // 1584 x 1080 on 1920 x 1080: bands of 168 pixels left and right.
  BkgClrRec user;
  user.EffectColor = ecUserColor;
  QImage wide = SolidImage(1920, 1080, Qt::white);
  PlaceOnBackground(SolidImage(1584, 1080, QColor(1, 2, 3)), wide, user);
  // The picture runs from column 168 to 168 + 1584 - 1 = 1751. Both sides of each border are read,
  // so a shift by one pixel shows.
  EXPECT_EQ(wide.pixel(167, 500), TColorToQColor(user.Color).rgb());
  EXPECT_EQ(wide.pixel(168, 500), qRgb(1, 2, 3));
  EXPECT_EQ(wide.pixel(1751, 500), qRgb(1, 2, 3));
  EXPECT_EQ(wide.pixel(1752, 500), TColorToQColor(user.Color).rgb());
}

TEST(Effects, TrianglesMeetThePicturesCorners) {
  BkgClrRec s;
  s.EffectColor = ecAutoDetBorder;
  s.EffectShape = esTriangles;
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  for (int k = 0; k < 20; ++k) {
    picture.setPixel(k, 0, qRgb(255, 0, 0));      // top edge red
    picture.setPixel(k, 19, qRgb(0, 255, 0));     // bottom green
  }
  // Runs from 1 to 18 so that the corners keep the colours of the top and bottom edges. Blue and
  // yellow still hold 18 of the 20 pixels in their columns.
  for (int k = 1; k < 19; ++k) {
    picture.setPixel(0, k, qRgb(0, 0, 255));      // left blue
    picture.setPixel(19, k, qRgb(255, 255, 0));   // right yellow
  }
  QImage monitor = SolidImage(60, 60, Qt::white);
  PlaceOnBackground(picture, monitor, s);
  // The picture sits at 20 to 39 both ways, so these four points lie in the middle of each band,
  // well away from the slanted borders.
  EXPECT_EQ(monitor.pixel(30, 5), qRgb(255, 0, 0));
  EXPECT_EQ(monitor.pixel(30, 55), qRgb(0, 255, 0));
  EXPECT_EQ(monitor.pixel(5, 30), qRgb(0, 0, 255));
  EXPECT_EQ(monitor.pixel(55, 30), qRgb(255, 255, 0));
}

TEST(Effects, FadeStepsTowardTheFillColour) {
  BkgClrRec s;
  s.EffectColor = ecUserColor;
  s.Color = 0;  // black, far from the picture's grey
  s.FillType = ftFade;
  s.FadeSpeed = 2;
  // With no smear window, each value that is not yet the fill colour moves by the full FadeSpeed.
  s.EdgeSmear = 0;
  QImage monitor = SolidImage(40, 40, Qt::white);
  PlaceOnBackground(SolidImage(40, 20, QColor(200, 200, 200)), monitor, s);  // top and bottom bands, iTop 10
  // Each row is made from the one below it. The first step reads row 11 and writes row 10, giving
  // 198; row 0 comes after eleven steps and holds 178.
  for (int row = 10; row >= 0; --row) EXPECT_EQ(Grey(monitor, 20, row), 200 - 2 * (11 - row)) << row;
  // The bottom band starts below the picture's last row (the top one rewrites its first row).
  EXPECT_EQ(Grey(monitor, 20, 29), 200);
  EXPECT_EQ(Grey(monitor, 20, 30), 198);
  EXPECT_EQ(Grey(monitor, 20, 39), 180);
  // Column 1 has no neighbour two columns to its left, so the fade leaves it out.
  EXPECT_EQ(Grey(monitor, 1, 5), 0);       // corners stay with the base fill (NeighborDist 2)
  // Inside the smear window the fade only blurs.
  s.EdgeSmear = 255;
  QImage smeared = SolidImage(40, 40, Qt::white);
  PlaceOnBackground(SolidImage(40, 20, QColor(200, 200, 200)), smeared, s);
  EXPECT_EQ(Grey(smeared, 20, 0), 200);
}

TEST(Effects, BackgroundSettingsLiveInTheMonitorsSection) {
  TTestDir dir;
  TIniFile ini(dir.Path(QStringLiteral("s.ini")));
  BkgClrRec fresh;
  EXPECT_EQ(fresh.EffectShape, esOneColor);
  EXPECT_EQ(fresh.EffectColor, ecImageAverage);
  BkgClrRec fromEmpty;
  // Nothing is stored yet, so each field takes the default of its key, not the value a new record
  // has.
  fromEmpty.Load(ini, QStringLiteral("MONITOR1"));
  EXPECT_EQ(fromEmpty.EffectShape, esRectangles);  // the key defaults differ from Reset
  EXPECT_EQ(fromEmpty.EffectColor, ecAutoDetBorder);
  EXPECT_EQ(fromEmpty.Color, TColor(2199362));
  BkgClrRec custom;
  custom.FillType = ftFade;
  custom.EffectShape = esTriangles;
  custom.FadeSpeed = 2.7;
  custom.NeighborWeight = -0.25;
  custom.EdgeSmear = 9;
  custom.Tolerance = 30;
  custom.Color = 0x123456;
  custom.Save(ini, QStringLiteral("MONITOR1"));
  BkgClrRec back;
  // Another letter case in the section name must find the same values.
  back.Load(ini, QStringLiteral("monitor1"));
  EXPECT_EQ(back, custom);
  // The key's spelling is part of the stored format: a changed name would no longer find saved
  // settings. The number is written with a point.
  EXPECT_EQ(ini.ReadString(QStringLiteral("MONITOR1"), QStringLiteral("Border.NeighborWeigt"), QString()),
            QStringLiteral("-0.25"));
}

namespace {
// The fade exactly as written, one channel at a time with doubles, for comparison.
void ReferenceFade(QImage& m, QImage picture, const BkgClrRec& s) {
  // The picture is centred: iTop and iLeft are its first row and column, iBottom and iRight lie
  // one past its last. The image m must already hold the fill with the picture on it.
  const int W = m.width(), H = m.height(), w = picture.width(), h = picture.height(), d = s.NeighborDist;
  const int iTop = (H - h) / 2, iLeft = (W - w) / 2, iBottom = iTop + h, iRight = iLeft + w;
  const int target[3] = {qRed(TColorToQColor(s.Color).rgb()), qGreen(TColorToQColor(s.Color).rgb()),
                         qBlue(TColorToQColor(s.Color).rgb())};
  auto channel = [](QRgb c, int i) { return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : qBlue(c); };
  auto pixel = [&](QRgb l, QRgb c, QRgb r) {
    int out[3];
    for (int i = 0; i < 3; ++i) {
      // The sum is divided by 3 whatever the weight, so only weight 1 gives a true mean; 2
      // brightens and a negative one darkens. Hence the limit to 0 and 255. nearbyint rounds
      // halves to the even number by default.
      const double v = qBound(0.0, std::nearbyint((channel(l, i) * s.NeighborWeight + channel(c, i) +
                                                   channel(r, i) * s.NeighborWeight) / 3.0), 255.0);
      double x = v;
      const int lo = qMax(0, target[i] - s.EdgeSmear), hi = qMin(255, target[i] + s.EdgeSmear);
      // The step is taken only outside the window around the target, and it may overshoot. With
      // target 96, smear 0 and speed 2, 97 becomes 95 and the next line goes back to 97.
      if (v < lo || v > hi) x = target[i] < v ? v - s.FadeSpeed : v + s.FadeSpeed;
      // Broken speeds are rounded here on each line: 99 - 1.5 = 97.5 becomes 98, and 98 - 1.5 =
      // 96.5 becomes 96.
      out[i] = int(qBound(0.0, std::nearbyint(x), 255.0));
    }
    return qRgb(out[0], out[1], out[2]);
  };
  // Walks outward, because each row is computed from the row just written. It begins one row
  // inside the picture, so the picture's first row is rewritten too. Keeping x at least d inside
  // the picture's sides keeps x - d and x + d over the picture's columns.
  for (int src = iTop + 1; src >= 1; --src)
    for (int x = iLeft + d; x <= iRight - d - 1; ++x) m.setPixel(x, src - 1, pixel(m.pixel(x - d, src), m.pixel(x, src), m.pixel(x + d, src)));
  // Starts from the last picture row and writes below it, so this side leaves the picture itself
  // alone.
  for (int src = iBottom - 1; src <= H - 2; ++src)
    for (int x = iLeft + d; x <= iRight - d - 1; ++x) m.setPixel(x, src + 1, pixel(m.pixel(x - d, src), m.pixel(x, src), m.pixel(x + d, src)));
  // Has to follow the top pass: with d = 0 that pass has already changed the corner pixel in
  // column iLeft, which is read here.
  for (int src = iLeft; src >= 1; --src)
    for (int y = iTop + d; y <= iBottom - d - 1; ++y) m.setPixel(src - 1, y, pixel(m.pixel(src, y - d), m.pixel(src, y), m.pixel(src, y + d)));
  for (int src = iRight - 1; src <= W - 2; ++src)
    for (int y = iTop + d; y <= iBottom - d - 1; ++y) m.setPixel(src + 1, y, pixel(m.pixel(src, y - d), m.pixel(src, y), m.pixel(src, y + d)));
}
}  // namespace

TEST(Effects, FadeMatchesTheLineByLineRuleForAnySettings) {
  QImage picture(20, 16, QImage::Format_RGB32);
  // The three formulas differ, so neighbouring pixels and channels differ as well, and a mixed-up
  // channel or a wrong neighbour changes the result.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) picture.setPixel(x, y, qRgb((x * 53 + y * 7) % 256, (x * 11 + y * 97) % 256, (x * y * 13) % 256));
  const struct {
    double weight, speed;
    int smear, dist;
  } cases[] = {{1, 2, 0, 2}, {1, 2, 20, 1}, {2, 3, 5, 1}, {-1, 1, 0, 2}, {0.75, 1.5, 3, 1}, {0.3, 2.5, 40, 3}, {1, 2, 0, 0}};
  for (const auto& c : cases) {
    BkgClrRec s;
    s.EffectColor = ecUserColor;
    s.EffectShape = esOneColor;
    s.FillType = ftFade;
    // Red is 0x80, green 0x60 and blue 0x40, so each channel heads for a different target.
    s.Color = 0x406080;
    s.NeighborWeight = c.weight;
    s.FadeSpeed = c.speed;
    s.EdgeSmear = quint8(c.smear);
    s.NeighborDist = c.dist;
    QImage expected(40, 30, QImage::Format_RGB32);
    expected.fill(TColorToQColor(s.Color));
    {
      QPainter p(&expected);
      // The place has to match the centring in ReferenceFade: (40 - 20) / 2 = 10 and (30 - 16) / 2
      // = 7. The block ends the painter before the pixels are changed directly.
      p.drawImage(10, 7, picture);
    }
    ReferenceFade(expected, picture, s);
    // Left unfilled on purpose of the comparison: FadeBorder must write all 40 x 30 pixels itself.
    QImage actual(40, 30, QImage::Format_RGB32);
    FadeBorder(picture, actual, TBands{true, true, true, true}, s);
    // Counting gives one message per case instead of up to 1200.
    int differences = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) differences += actual.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differences, 0) << "weight " << c.weight << " speed " << c.speed << " smear " << c.smear << " dist " << c.dist;
  }
}

TEST(Effects, RectangleFillGoldenImage) {
  // A 12 x 12 picture on a 16 x 12 monitor: bands of two columns left and right. Worked by
  // hand: the two rectangles (0,0)-(7,11) and (8,0)-(15,11) with one-pixel black outlines,
  // the picture over columns 2 … 13. L = the left edge's colour, R = the right one's,
  // # = outline, P = picture.
  const char* expected[12] = {
      "##PPPPPPPPPPPP##", "#LPPPPPPPPPPPPR#", "#LPPPPPPPPPPPPR#", "#LPPPPPPPPPPPPR#",
      "#LPPPPPPPPPPPPR#", "#LPPPPPPPPPPPPR#", "#LPPPPPPPPPPPPR#", "#LPPPPPPPPPPPPR#",
      "#LPPPPPPPPPPPPR#", "#LPPPPPPPPPPPPR#", "#LPPPPPPPPPPPPR#", "##PPPPPPPPPPPP##"};
  QImage picture(12, 12, QImage::Format_RGB32);
  picture.fill(qRgb(90, 90, 90));
  for (int y = 0; y < 12; ++y) {
    // Only the outermost columns are coloured, so an L or R of any other colour means that the
    // wrong column was sampled.
    picture.setPixel(0, y, qRgb(200, 0, 0));
    picture.setPixel(11, y, qRgb(0, 0, 200));
  }
  BkgClrRec s;
  s.EffectColor = ecAutoDetBorder;
  s.EffectShape = esRectangles;
  QImage monitor(16, 12, QImage::Format_RGB32);
  monitor.fill(Qt::white);
  // The last two flags stand for the left and right bands, the only ones here.
  FadeBorder(picture, monitor, TBands{false, false, true, true}, s);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      QRgb want = 0;
      switch (expected[y][x]) {
        case '#': want = qRgb(0, 0, 0); break;
        case 'L': want = qRgb(200, 0, 0); break;
        case 'R': want = qRgb(0, 0, 200); break;
        // The picture starts at column (16 - 12) / 2 = 2.
        default: want = picture.pixel(x - 2, y); break;
      }
      EXPECT_EQ(monitor.pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(Background, APictureCoveringTheMonitorIsTheResultWhateverTheFill) {
  QImage plain(64, 48, QImage::Format_RGB32);
  // The factors keep the values within a byte, 63 * 4 = 252 and 47 * 5 = 235. Blue 90 keeps the
  // edges from being taken for a black frame.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) plain.setPixel(x, y, qRgb(x * 4, y * 5, 90));
  QImage framed = plain;  // a black frame is trimmed, so the fill shows after all
  {
    QPainter p(&framed);
    p.setPen(Qt::black);
    // With a one-pixel pen drawRect reaches one pixel past the given size, so 63 x 47 frames the
    // full 64 x 48.
    p.drawRect(0, 0, 63, 47);
  }
  BkgClrRec fade;
  fade.FillType = ftFade;
  BkgClrRec shapes;
  shapes.EffectShape = esTriangles;
  shapes.EffectColor = ecUserColor;
  // Six pairs in all: PictureOnBackground has to agree with the full drawing both where nothing of
  // the fill shows and where the trimmed frame uncovers it.
  for (const QImage& picture : {plain, framed})
    for (const BkgClrRec& s : {BkgClrRec(), fade, shapes}) {
      QImage expected(picture.size(), QImage::Format_RGB32);
      expected.fill(Qt::white);
      PlaceOnBackground(picture, expected, s);
      EXPECT_TRUE(PictureOnBackground(picture, picture.size(), s) == expected);
    }
  // Equal addresses mean shared pixel data. constBits is needed, since bits would detach the image
  // and make a copy.
  EXPECT_EQ(PictureOnBackground(plain, plain.size(), BkgClrRec()).constBits(), plain.constBits());  // no copy
}

// Worked out by hand: in place from the top, so row 0 reads its own left neighbour already
// blurred, and the bottom row takes its lower neighbours from row 1.
TEST(Effects, DiagonalBlurInPlace) {
  const int before[3][4] = {{0, 40, 80, 120}, {40, 80, 120, 160}, {80, 120, 160, 200}};
  // Each value is the mean of the four diagonal neighbours, cut to a whole number. At the top and
  // left the own row or column stands in: (0 + 40 + 40 + 80) / 4 = 40, then (40 + 80 + 40 + 120) /
  // 4 = 70. The last column takes column 1 as its right neighbour: (107 + 70 + 120 + 80) / 4 = 94.
  // The bottom row likewise uses row 1 as its lower one: (77 + 96 + 77 + 96) / 4 = 86.
  const int after[3][4] = {{40, 70, 107, 94}, {77, 96, 121, 114}, {86, 99, 105, 108}};
  QImage grid(4, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) grid.setPixel(x, y, qRgb(before[y][x], before[y][x], before[y][x]));
  DiagonalBlur(grid);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const QRgb p = grid.pixel(x, y);
      EXPECT_EQ(qRed(p), after[y][x]) << x << "," << y;
      EXPECT_EQ(qGreen(p), after[y][x]) << x << "," << y;
      EXPECT_EQ(qBlue(p), after[y][x]) << x << "," << y;
    }

  // One pixel high: the row below would be row 1, outside; the own row stands in. Channels
  // stay apart.
  QImage line(3, 1, QImage::Format_RGB32);
  const int red[] = {10, 20, 40}, green[] = {200, 100, 0};
  for (int x = 0; x < 3; ++x) line.setPixel(x, 0, qRgb(red[x], green[x], 255));
  DiagonalBlur(line);
  // With one row, the upper and lower neighbours are the same pixels. Red gives (10 + 20) / 2 =
  // 15, then (15 + 40) / 2 = 27; the last pixel finds column 1 on both sides and so also gets 27.
  const int redAfter[] = {15, 27, 27}, greenAfter[] = {150, 75, 75};
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(qRed(line.pixel(x, 0)), redAfter[x]) << x;
    EXPECT_EQ(qGreen(line.pixel(x, 0)), greenAfter[x]) << x;
    EXPECT_EQ(qBlue(line.pixel(x, 0)), 255) << x;
  }
  // One pixel wide, the same numbers down the column.
  QImage column(1, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y) column.setPixel(0, y, qRgb(red[y], red[y], red[y]));
  DiagonalBlur(column);
  // Rows now play the part of columns: the bottom pixel takes row 1 both above and below, which
  // again gives 27.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(qRed(column.pixel(0, y)), redAfter[y]) << y;
}
