// The clock as wallpaper: its text, its picture, and a picture only at a new minute.
#include "modes/mdClock.h"
#include "platform/Screens.h"

#include <gtest/gtest.h>

TEST(Clock, TheTimeInBothFormats) {
  const struct {
    QTime Time;
    bool AmPm;
    const char* Text;
  } cases[] = {{QTime(14, 5), false, "14:05"}, {QTime(14, 5), true, "02:05 PM"}, {QTime(0, 30), true, "12:30 AM"},
               {QTime(12, 0), true, "12:00 PM"}, {QTime(9, 7), false, "09:07"}};
  for (const auto& c : cases) EXPECT_EQ(ClockText(c.Time, c.AmPm), QString::fromLatin1(c.Text)) << c.Text;
}

TEST(Clock, APictureAtTheStartAndThenOnlyAtANewMinute) {
  QDateTime now(QDate(2027, 1, 2), QTime(14, 5, 10));
  QList<QTime> rendered;
  TClockRunner clock;
  clock.Now = [&] { return now; };
  clock.Render = [&](QTime t) { rendered << t; };
  clock.Start();
  for (int s : {11, 30, 59}) {
    now.setTime(QTime(14, 5, s));
    EXPECT_FALSE(clock.Tick());
  }
  now.setTime(QTime(14, 6, 0));
  EXPECT_TRUE(clock.Tick());
  EXPECT_FALSE(clock.Tick());
  clock.Stop();
  now.setTime(QTime(14, 7, 0));
  EXPECT_FALSE(clock.Tick());
  EXPECT_EQ(rendered, (QList<QTime>{QTime(14, 5), QTime(14, 6)}));
}

TEST(Clock, EveryMonitorGetsItsClockOnBlack) {
  std::vector<TScreenInfo> screens(2);
  screens[0].Bounds = QRect(0, 0, 800, 600);
  screens[0].Primary = true;
  screens[1].Bounds = QRect(800, 0, 640, 480);
  const QImage desktop = ClockDesktop(screens, QStringLiteral("14:05"));
  ASSERT_EQ(desktop.size(), QSize(1440, 600));
  EXPECT_EQ(desktop.pixel(5, 5), qRgb(0, 0, 0));
  // Silver time digits on each monitor, in its middle band.
  auto silverIn = [&](QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (desktop.pixel(x, y) == qRgb(192, 192, 192)) return true;
    return false;
  };
  EXPECT_TRUE(silverIn(QRect(0, 200, 800, 200)));
  EXPECT_TRUE(silverIn(QRect(800, 160, 640, 200)));
  EXPECT_EQ(desktop.pixel(1439, 599), qRgb(0, 0, 0));  // below the second monitor's clock
}

// The maker's web address is a small line under the program's name, in its bluish gray; a
// build without one draws none.
TEST(Clock, TheMakersAddressIsDrawnOnlyWhenThereIsOne) {
  const QSize monitor(800, 600);
  // Text is smoothed against the black: its pixels are the colour's shades, blue leading.
  auto bluishIn = [](const QImage& p, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < p.width(); ++x) {
        const QRgb c = p.pixel(x, y);
        if (qBlue(c) > 40 && qBlue(c) > qRed(c) && qBlue(c) > qGreen(c)) ++n;
      }
    return n;
  };
  const int line = monitor.height() / 4 + 22;
  const QImage with = ClockPicture(monitor, QStringLiteral("14:05"), QStringLiteral("https://korvex.example/"));
  const QImage without = ClockPicture(monitor, QStringLiteral("14:05"));
  EXPECT_GT(bluishIn(with, line, line + 16), 20);
  EXPECT_EQ(bluishIn(without, line, line + 16), 0);
  EXPECT_GT(bluishIn(without, monitor.height() / 4, line), 20) << "the name stays";
}
