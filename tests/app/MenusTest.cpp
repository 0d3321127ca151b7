/*
 * Checks functions that turn plain values into what the menus, status bar, layout and play-mode
 * controls should show. No window is created here: the tests pass in a state, stored flags or a
 * mode and compare the returned fields or strings. Two tests walk tables of cases and stream the
 * row's name or mode into each failure, so a broken row can be told from its neighbours.
 */
#include "app/core/acMenus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(Menus, WhatIsEnabledFollowsThePlaylist) {
  const struct {
    const char* Name;
    // Filled by position in the rows below. Most of the values are bools, so reordering the
    // members of TMenuState would still compile but change what the rows mean.
    TMenuState State;
    bool Stop, Next, Previous, Wallpaper, Properties, Redownload;
  } cases[] = {
      {"empty", {0, false, false, false, false, true, {}, {}}, true, false, false, false, false, false},
      {"empty with a stale current", {0, true, false, false, false, true, {}, {}}, true, false, false, false, false, false},
      {"a picture", {3, true, false, false, false, true, {}, {}}, false, true, true, true, true, false},
      {"no history yet", {3, true, false, false, false, false, {}, {}}, false, true, false, true, true, false},
      {"no current", {3, false, false, false, false, true, {}, {}}, false, true, true, false, false, false},
      {"animated", {3, true, true, false, false, true, {}, {}}, false, true, true, true, false, false},
      {"folder lock", {3, true, false, false, true, true, {}, {}}, false, true, true, true, false, false},
      {"online", {3, true, false, true, false, true, {}, {}}, false, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    const TMenuEnabling e = ToggleMenus(c.State);
    EXPECT_EQ(e.StopCountdownAndHistory, c.Stop) << c.Name;
    EXPECT_EQ(e.Next, c.Next) << c.Name;
    // The Next column also serves these three: in the table they go with a non-empty playlist, so
    // "no current" with 3 files still expects them on.
    EXPECT_EQ(e.StartCountdown, c.Next) << c.Name;
    EXPECT_EQ(e.ApplyCurrent, c.Next) << c.Name;
    EXPECT_EQ(e.Grid, c.Next) << c.Name;
    // Needs files as well as history: "empty" has the history flag set and still expects false.
    EXPECT_EQ(e.Previous, c.Previous) << c.Name;
    EXPECT_EQ(e.WallpaperCommands, c.Wallpaper) << c.Name;
    // Stricter than the wallpaper commands: "animated" and "folder lock" keep those but lose this.
    EXPECT_EQ(e.Properties, c.Properties) << c.Name;
    EXPECT_EQ(e.Redownload, c.Redownload) << c.Name;
  }
}

TEST(Menus, TheStatusBarNamesTheItemAndCountsTheFiles) {
  TMenuState s{12, true, false, false, false, false, QStringLiteral("beach.jpg"), QSize(1920, 1080)};
  EXPECT_EQ(ToggleMenus(s).CountText, QStringLiteral("12 files"));
  EXPECT_EQ(ToggleMenus(s).ItemText, QStringLiteral("1920x1080 - beach.jpg"));
  s.ItemSize = QSize(0, 0);
  EXPECT_EQ(ToggleMenus(s).ItemText, QStringLiteral("beach.jpg"));
  s.ItemSize = QSize(234, 174);  // a film's placeholder picture
  s.ItemName = QStringLiteral("clip.mp4");
  // The size is not empty now, so the missing "234x174 - " cannot come from the empty-size case
  // above.
  s.CurrentVideo = true;
  EXPECT_EQ(ToggleMenus(s).ItemText, QStringLiteral("clip.mp4"));
  s.CurrentVideo = false;
  s.ItemName = QStringLiteral("beach.jpg");
  // Name and size stay set, so the empty text must come from this flag alone.
  s.HasCurrent = false;
  EXPECT_EQ(ToggleMenus(s).ItemText, QString());
}

TEST(Menus, TheTwoLayouts) {
  EXPECT_EQ(LayoutFromStored(false, false), gtAdvanced);
  EXPECT_EQ(LayoutFromStored(true, false), gtSimple);
  // With the first flag off, the second makes no difference to the result.
  EXPECT_EQ(LayoutFromStored(false, true), gtAdvanced);
  EXPECT_EQ(LayoutCaption(gtSimple), QStringLiteral("Simplified GUI"));
  EXPECT_EQ(LayoutCaption(gtAdvanced), QStringLiteral("Complete GUI"));
  for (const char* name : {"actApplyCurWal", "mnuMode", "tabThumbs", "tabSystem", "tabRelocate", "tabTrayIcon"})
    EXPECT_TRUE(AdvancedOnlyNames().contains(QString::fromLatin1(name))) << name;
  // "Minimize all windows" has no button of its own to hide: the command stays in the "&Desktop" menu.
  for (const char* name : {"actNexWallp", "actPrevWallp", "actPanic", "tabPlaylist", "tabStartUp", "actMinimizeAll"})
    EXPECT_FALSE(AdvancedOnlyNames().contains(QString::fromLatin1(name))) << name;
}

TEST(Menus, ThePlayModeDecidesTheCountdownAndTheGlobalProperties) {
  const struct {
    TWallType Mode;
    bool GlobalProp, CountdownPage, CountdownBar, Notice;
  } cases[] = {
      {wtSlideShow, true, true, true, false},   {wtDayNight, false, true, true, false},
      {wtTimeInFName, false, true, false, false}, {wtPhotoPile, false, true, true, false},
      {wtClockOnD, false, false, false, true},  {wtMatrix, false, true, true, false},
  };
  for (const auto& c : cases) {
    const TModeControls m = ModeControls(c.Mode);
    EXPECT_EQ(m.GlobalPropVisible, c.GlobalProp) << c.Mode;
    EXPECT_EQ(m.CountdownPageVisible, c.CountdownPage) << c.Mode;
    // Separate from the page: wtTimeInFName shows the countdown page but disables the bar.
    EXPECT_EQ(m.CountdownBarEnabled, c.CountdownBar) << c.Mode;
    // QString() compares equal to any empty string, so a null or an empty notice passes.
    EXPECT_EQ(m.Notice, c.Notice ? QStringLiteral("'Clock on desktop' mode active") : QString()) << c.Mode;
  }
  EXPECT_EQ(ClockModeHint(), QStringLiteral("Return to 'Normal mode' to access these controls"));
}
}  // namespace
