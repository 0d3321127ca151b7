// The logo at start: when it shows, and its fade.
#include "app/core/acSplash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Splash, OnlyTheShippedLogoOutsideTheFirstRunAndWithoutTheMarker) {
  TTestDir dir;
  const QString folder = dir.Path() + QLatin1Char('/');
  const QByteArray logo(1234, 'x');
  EXPECT_FALSE(SplashWanted(folder, false, 1234));  // no logo
  dir.Write(QStringLiteral("Splash.png"), logo);
  EXPECT_TRUE(SplashWanted(folder, false, 1234));
  EXPECT_FALSE(SplashWanted(folder, true, 1234));   // the first run
  EXPECT_FALSE(SplashWanted(folder, false, 1235));  // not the logo this build ships
  dir.Write(QStringLiteral("NoSplashScreen"), "");
  EXPECT_FALSE(SplashWanted(folder, false, 1234));
}

TEST(Splash, FadesInByTwentyFiveAndOutByElevenThenCloses) {
  TSplashFade fade;
  std::vector<int> seen{fade.Opacity};
  while (!fade.Done && seen.size() < 100) {
    fade.Tick();
    if (!fade.Done) seen.push_back(fade.Opacity);
  }
  ASSERT_TRUE(fade.Done);
  // 35, 60 … 235, then 255 (not 260), then down by 11 to 35 and 24, where it closes.
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{35, 60, 85, 110}));
  EXPECT_EQ(seen[8], 235);
  EXPECT_EQ(seen[9], 255);
  EXPECT_EQ(seen[10], 244);
  EXPECT_EQ(seen.back(), 35);
  EXPECT_EQ(seen.size(), 30u);  // 1.5 seconds at 50 ms a tick
}
