// The text lines over a wallpaper: where each line goes in both styles, which photos get a
// date line, and the record's settings.
#include "common/ccErrors.h"
#include "common/ccIniFile.h"
#include "modes/mdOverlayText.h"
#include "render/rdText.h"
#include "support/TestSupport.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {
class OverlayTextTest : public ::testing::Test {
protected:
  static QString F(const char* name) { return ImageFixture(name); }
  TTestDir dir;
};

const QRgb kWall = qRgb(30, 90, 140);

// The box of the pixels that differ from the wall in rows [top, bottom).
QRect Ink(const QImage& bmp, int top, int bottom) {
  QRect box;
  for (int y = qMax(0, top); y < qMin(bottom, bmp.height()); ++y)
    for (int x = 0; x < bmp.width(); ++x)
      if (bmp.pixel(x, y) != kWall) box |= QRect(x, y, 1, 1);
  return box;
}

QImage Wall(int w, int h) {
  QImage bmp(w, h, QImage::Format_RGB32);
  bmp.fill(kWall);
  return bmp;
}
}  // namespace

TEST_F(OverlayTextTest, ThreeLinesWithShadowsStackDownTheMonitor) {
  ROverlayText t;
  t.ShowWallName = true;
  t.CustomText = QStringLiteral("Go buy milk");
  t.ShowExifDate = true;
  QImage bmp = Wall(1920, 300);
  const QString photo = F("taken20190704.jpg");
  t.ShowTextOverlays(bmp, photo);

  const QFontMetrics name(FileNameFont()), custom(CustomTextFont()), date(DateLineFont());
  const int nameH = name.height(), customTop = nameH + 5, dateTop = customTop + custom.height() + 5;
  const QRect nameInk = Ink(bmp, 0, customTop), customInk = Ink(bmp, customTop, dateTop), dateInk = Ink(bmp, dateTop, 300);
  ASSERT_FALSE(nameInk.isEmpty());
  ASSERT_FALSE(customInk.isEmpty());
  ASSERT_FALSE(dateInk.isEmpty());
  // The name and the text centred (the shadow two pixels right), the date 40 from the right.
  EXPECT_NEAR(nameInk.center().x(), 960 + 1, 3);
  EXPECT_NEAR(customInk.center().x(), 960 + 1, 3);
  EXPECT_NEAR(dateInk.right(), 1920 - 40 + 2, 2);
  EXPECT_NEAR(dateInk.width(), date.horizontalAdvance(QStringLiteral("2019/07/04")) + 2, 3);
  EXPECT_LT(nameInk.top(), 4);
  EXPECT_LE(dateInk.bottom(), dateTop + date.height() + 2);
  // White text over a gray shadow, the date line too.
  int white = 0, gray = 0;
  for (int y = dateInk.top(); y <= dateInk.bottom(); ++y)
    for (int x = dateInk.left(); x <= dateInk.right(); ++x) {
      white += bmp.pixel(x, y) == qRgb(255, 255, 255);
      gray += bmp.pixel(x, y) == qRgb(128, 128, 128);
      EXPECT_EQ(qRed(bmp.pixel(x, y)) == 240 && qGreen(bmp.pixel(x, y)) == 168, false);
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(gray, 5);

  // Left and right positions move only the name.
  t.CustomText.clear();
  t.ShowExifDate = false;
  t.OverlayPos = opLeft;
  QImage left = Wall(1920, 60);
  t.ShowTextOverlays(left, photo);
  EXPECT_NEAR(Ink(left, 0, 60).left(), 80, 2);
  t.OverlayPos = opRight;
  QImage right = Wall(1920, 60);
  t.ShowTextOverlays(right, photo);
  EXPECT_NEAR(Ink(right, 0, 60).right(), 1920 - 80 + 2, 3);
}

TEST_F(OverlayTextTest, BandStyleStacksOneDarkenedBandPerLine) {
  ROverlayText t;
  t.UseShadowText = false;
  t.ShowWallName = true;
  t.CustomText = QStringLiteral("Go buy milk");
  QImage bmp = Wall(600, 120);
  t.ShowTextOverlays(bmp, F("quarters.png"));
  const int nameH = QFontMetrics(FileNameFont()).height(), customH = QFontMetrics(CustomTextFont()).height();
  auto darker = [&](int y) { return qBlue(bmp.pixel(3, y)) < qBlue(kWall); };
  EXPECT_TRUE(darker(1));
  EXPECT_TRUE(darker(nameH - 1));
  EXPECT_FALSE(darker(nameH + 2));  // the gap between the bands
  EXPECT_TRUE(darker(nameH + 5 + 1));
  EXPECT_TRUE(darker(nameH + 5 + customH - 1));
  EXPECT_FALSE(darker(nameH + 5 + customH + 1));
  // 20 of 255 darker, exactly, where no text glows.
  EXPECT_EQ(bmp.pixel(3, 1), qRgb((30 * 235 + 127) / 255, (90 * 235 + 127) / 255, (140 * 235 + 127) / 255));
  // Each band's text is centred.
  const QRect custom = Ink(bmp, nameH + 5, nameH + 5 + customH);
  QImage plain = Wall(600, customH);
  DrawTextOnBand(plain, CustomTextFont(), Qt::white, QStringLiteral("Go buy milk"), true, 2, 20, OverlayGray);
  EXPECT_EQ(bmp.copy(0, nameH + 5, 600, customH), plain);
  EXPECT_TRUE(custom.isValid());
}

TEST_F(OverlayTextTest, OnlyJpegPhotosWithADateGetTheDateLine) {
  const struct {
    const char* File;
    QString Line;
  } cases[] = {
      {"taken20190704.jpg", QStringLiteral("2019/07/04")},
      {"quarters.jpg", QString()},   // no EXIF at all
      {"zerodate.JPEG", QString()},  // a date of zeros
      {"badexif.jpg", QString()},    // a damaged block
      {"quarters.png", QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(ExifDateLine(F(c.File)), c.Line) << c.File;
  // A PNG copy of the dated photo's bytes under a PNG name is not read for EXIF.
  const QString renamed = dir.Path(QStringLiteral("taken.png"));
  QFile::copy(F("taken20190704.jpg"), renamed);
  EXPECT_EQ(ExifDateLine(renamed), QString());

  // A damaged EXIF block costs the date line only.
  ROverlayText t;
  t.ShowExifDate = true;
  t.ShowWallName = true;
  QImage bmp = Wall(400, 80);
  EXPECT_NO_THROW(t.ShowTextOverlays(bmp, F("badexif.jpg")));
  EXPECT_TRUE(Ink(bmp, 0, 80).isValid());
}

TEST(OverlayText, PositionsAndSettings) {
  EXPECT_EQ(FileNameLineX(opLeft, 1920, 100), 80);
  EXPECT_EQ(FileNameLineX(opCenter, 1920, 101), 909);
  EXPECT_EQ(FileNameLineX(opRight, 1920, 100), 1740);
  EXPECT_THROW(FileNameLineX(TOverlayPos(3), 1920, 100), EKorvexError);

  TTestDir dir;
  TIniFile ini(dir.Path(QStringLiteral("settings.ini")));
  ROverlayText t;
  t.CustomText = QStringLiteral("Hello = world; [x]");
  t.ShowWallName = true;
  t.UseShadowText = false;
  t.OverlayPos = opRight;
  t.Save(ini, QStringLiteral("MON1"));
  ROverlayText back;
  back.Load(ini, QStringLiteral("MON1"));
  EXPECT_EQ(back.CustomText, t.CustomText);
  EXPECT_TRUE(back.ShowWallName);
  EXPECT_FALSE(back.UseShadowText);
  EXPECT_EQ(back.OverlayPos, opRight);
  // A position the program never writes keeps the one the record had.
  ini.WriteInteger(QStringLiteral("MON1"), QStringLiteral("OverlayText OverlayPos"), 7);
  back.Load(ini, QStringLiteral("MON1"));
  EXPECT_EQ(back.OverlayPos, opRight);
  // A section without the keys: the defaults when read (the left position among them).
  ROverlayText fresh;
  fresh.Load(ini, QStringLiteral("MON2"));
  EXPECT_EQ(fresh.OverlayPos, opLeft);
  EXPECT_TRUE(fresh.UseShadowText);
  EXPECT_FALSE(fresh.ShowWallName);
}
