// The playlist's cursor and the history of shown wallpapers.
#include "common/ccErrors.h"
#include "library/KxPlayList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(PlayList, TheCursorMovesOnlyToRecordsOfTheList) {
  TWallpaperListIO list;
  TPlayList playlist(list);
  EXPECT_THROW(playlist.CursorPosition(), EAssertionFailed);  // an empty grid has no cursor
  EXPECT_EQ(playlist.CurrentWallpaper(), nullptr);
  TTestDir dir;
  QStringList names{dir.Write(QStringLiteral("a.jpg"), "a"), dir.Write(QStringLiteral("b.jpg"), "b")};
  list.FileThreshSmall = 0;
  list.AcquireImageRes = false;
  list.AppendFiles(names, false);
  ASSERT_EQ(list.Count(), 2);
  int changes = 0;
  playlist.OnCurPosChanged = [&changes] { ++changes; };
  playlist.MoveCursorTo(list.Items(1));
  EXPECT_EQ(playlist.CursorPosition(), 1);
  EXPECT_EQ(playlist.CurrentWallpaper(), list.Items(1));
  RWallpaper stranger;
  playlist.MoveCursorTo(&stranger);
  EXPECT_EQ(playlist.CursorPosition(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(playlist.SetCursorPosition(-1), EAssertionFailed);
  playlist.SetCursorPosition(5);  // past the end: no current record
  EXPECT_EQ(playlist.CurrentWallpaper(), nullptr);
}

TEST(RecentStack, PreviousIsNotRecordedAgainWhenShown) {
  RWallpaper a, b;
  TRecentStack stack;
  int changes = 0;
  stack.OnChange = [&changes] { ++changes; };
  stack.AddWall(&a);
  stack.AddWall(&b);
  EXPECT_EQ(stack.ExtractPrevWall(), &b);
  stack.AddWall(&b);  // showing the previous one again: not a new history entry
  EXPECT_EQ(stack.Count(), 1);
  stack.AddWall(&b);
  EXPECT_EQ(stack.Count(), 2);
  stack.DeleteItem(&b);
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stack.Last(), &a);
  EXPECT_EQ(changes, 6);
  stack.Clear();
  EXPECT_THROW(stack.ExtractPrevWall(), EAssertionFailed);
}
