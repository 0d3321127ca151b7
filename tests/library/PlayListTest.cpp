// The playlist's cursor and the history of shown wallpapers.
#include "common/ccErrors.h"
#include "library/KxPlayList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include <gtest/gtest.h>

// A record is recognised by its address in the list. A negative position is an error, but one past
// the end is accepted and means that there is no current record.
TEST(PlayList, TheCursorMovesOnlyToRecordsOfTheList) {
  TWallpaperListIO list;
  TPlayList playlist(list);
  EXPECT_THROW(playlist.CursorPosition(), EAssertionFailed);  // an empty grid has no cursor
  EXPECT_EQ(playlist.CurrentWallpaper(), nullptr);
  TTestDir dir;
  QStringList names{dir.Write(QStringLiteral("a.jpg"), "a"), dir.Write(QStringLiteral("b.jpg"), "b")};
  // The files are one byte long and hold no picture, so they join only with the threshold at 0 and
  // the reading of dimensions off.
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
  // One change for two calls: the move to a record outside the list must not call the handler.
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(playlist.SetCursorPosition(-1), EAssertionFailed);
  playlist.SetCursorPosition(5);  // past the end: no current record
  EXPECT_EQ(playlist.CurrentWallpaper(), nullptr);
}

// After ExtractPrevWall has taken b out, the next AddWall of b is swallowed once and the count
// stays 1. The one after that is recorded as usual and makes it 2.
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
  // Six calls so far and six changes: four times AddWall, with the swallowed one among them, one
  // extraction and one deletion.
  EXPECT_EQ(changes, 6);
  stack.Clear();
  EXPECT_EQ(changes, 7) << "emptied is a change too: \"Previous\" follows it";
  EXPECT_THROW(stack.ExtractPrevWall(), EAssertionFailed);
}

namespace {
// A list of real (tiny) files, thresholds off, no pictures decoded.
struct TSmallList {
  // Playlist refers to List, so List has to come first and is destroyed last of the two.
  TTestDir Dir;
  TWallpaperListIO List;
  TPlayList Playlist{List};
  explicit TSmallList(const QStringList& names) {
    List.FileThreshSmall = 0;
    List.AcquireImageRes = false;
    QStringList files;
    for (const QString& n : names) {
      QDir().mkpath(QFileInfo(Dir.Path(n)).path());
      // A file's content is its own relative name, so after a rename or a move a test can tell
      // which file ended up where.
      files << Dir.Write(n, n.toUtf8());
    }
    if (!files.isEmpty()) List.AppendFiles(files, false);
  }
  // Names the file under the cursor, or gives an empty string when there is no current record.
  QString Current() const { return Playlist.CurrentWallpaper() ? QFileInfo(Playlist.CurrentWallpaper()->LocalFile).fileName() : QString(); }
};
}  // namespace

TEST(PlayList, GridGeometry) {
  const struct {
    // The column count is the width divided by the column width, rounded to the nearest: 300 / 192
    // is 1.56 and gives 2, 480 / 192 is 2.5 and gives 3. Rows are rounded up, so 5 items in 2
    // columns need 3, and no items need 0.
    int Width, Column, Items, Cols, Rows;
  } cases[] = {{400, 192, 5, 2, 3}, {300, 192, 5, 2, 3}, {480, 192, 5, 3, 2}, {100, 192, 5, 1, 5}, {400, 192, 0, 2, 0}, {384, 192, 4, 2, 2}};
  for (const auto& c : cases) {
    QStringList names;
    for (int i = 0; i < c.Items; ++i) names << QStringLiteral("f%1.jpg").arg(i);
    TSmallList l(names);
    l.Playlist.SetColCount(TPlayList::ColumnCountFor(c.Width, c.Column));
    EXPECT_EQ(l.Playlist.ColCount(), c.Cols) << c.Width;
    EXPECT_EQ(l.Playlist.RowCount(), c.Rows) << c.Width;
  }
  TSmallList l({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
  // Two columns lay the five items out as 0 1, 2 3 and 4. Index 3 is column 1, row 1, and the cell
  // {0, 2} is column 0, row 2, which is 2 * 2 + 0 = 4.
  l.Playlist.SetColCount(2);
  EXPECT_EQ(l.Playlist.IndexToCell(3), (RGridCell{1, 1}));
  EXPECT_EQ(l.Playlist.CellToIndex({0, 2}), 4);
  EXPECT_THROW(l.Playlist.IndexToCell(-1), EAssertionFailed);
  // Cells past the last item hold nothing; deletions go last first.
  EXPECT_EQ(l.Playlist.PositionsIn(QRect(QPoint(0, 1), QPoint(1, 2))), (std::vector<int>{4, 3, 2}));
}

TEST(PlayList, JumpAndReorderKeepTheCursorOnItsFile) {
  TSmallList l({"x/cherry.jpg", "y/apple.jpg", "zz/Banana.jpg"});
  EXPECT_TRUE(l.Playlist.JumpTo(QStringLiteral("/X/")));  // a text only in the first path, any case
  EXPECT_EQ(l.Playlist.CursorPosition(), 0);
  // A search that finds nothing must leave the cursor where it was.
  EXPECT_FALSE(l.Playlist.JumpTo(QStringLiteral("durian")));
  EXPECT_EQ(l.Playlist.CursorPosition(), 0);
  l.Playlist.JumpTo(QStringLiteral("apple"));
  // These run one after another on the order left by the step before. The shuffle makes positions
  // unpredictable, so the loop compares the file under the cursor and not its index.
  const struct {
    const char* What;
    std::function<void()> Do;
  } steps[] = {
      {"by name", [&] { l.Playlist.SortByFilename(); }},
      {"by path", [&] { l.Playlist.SortByPath(); }},
      {"reversed", [&] { l.Playlist.ReverseOrder(); }},
      {"shuffled", [&] { l.Playlist.Randomize(); }},
      {"moved up", [&] { l.Playlist.MoveSelectedUp(); }},
      {"moved down", [&] { l.Playlist.MoveSelectedDown(); }},
  };
  for (const auto& s : steps) {
    s.Do();
    EXPECT_EQ(l.Current(), QStringLiteral("apple.jpg")) << s.What;
  }
  // Restores a known order after the shuffle, so that exact positions can be checked from here on.
  l.Playlist.SortByFilename();
  ASSERT_EQ(l.Playlist.CursorPosition(), 0);  // apple, Banana, cherry: case does not count
  l.Playlist.MoveSelectedDown();
  EXPECT_EQ(l.Playlist.CursorPosition(), 1);
  l.Playlist.MoveSelectedUp();
  EXPECT_EQ(l.Playlist.CursorPosition(), 0);
  l.Playlist.MoveSelectedUp();  // nothing above the first
  EXPECT_EQ(l.Playlist.CursorPosition(), 0);
  EXPECT_EQ(l.Current(), QStringLiteral("apple.jpg"));
}

TEST(PlayList, DeletedPlayedItemsLeaveTheHistory) {
  TSmallList l({"a.jpg", "b.jpg", "c.jpg"});
  TRecentStack history;
  // The history holds plain pointers to the list's records, so it has to drop a record when the
  // list releases it. The callback can be given null, which is passed over.
  l.List.WatchReleases(&history, [&](PWallpaper w) {
    if (w) history.DeleteItem(w);
  });
  for (int i : {0, 2}) {
    l.List.Items(i)->Played = 1;
    history.AddWall(l.List.Items(i));
  }
  // The cursor stands on b.jpg at index 1, between the two played items. Once those are removed
  // b.jpg is at index 0, and the cursor has to have moved with it.
  l.Playlist.SetCursorPosition(1);
  l.Playlist.RemovePlayed();
  ASSERT_EQ(l.List.Count(), 1);
  EXPECT_EQ(l.Current(), QStringLiteral("b.jpg"));
  EXPECT_EQ(history.Count(), 0);
  // The history is declared after the list and so is destroyed first. Left registered, the
  // callback could reach a dead history when the list lets go of its last record.
  l.List.UnwatchReleases(&history);
}

TEST(PlayList, LoadingMendsTheStoredCursor) {
  TSmallList l({"a.jpg", "b.jpg", "c.jpg"});
  const QString file = l.Dir.Path(QStringLiteral("p.Korvex"));
  const struct {
    int Stored, Expected;
  } cases[] = {{0, 0}, {1, 1}, {3, 2}};  // a cursor equal to the count means the last item
  for (const auto& c : cases) {
    ASSERT_TRUE(l.List.SaveAs(file, c.Stored));
    // Loads into a fresh list, so the cursor comes from the file and not from an earlier round.
    TWallpaperListIO again;
    TPlayList playlist(again);
    ASSERT_TRUE(playlist.Load(file));
    EXPECT_EQ(playlist.CursorPosition(), c.Expected) << c.Stored;
  }
}

TEST(PlayList, RenameStaysInItsFolderAndNeverOverwrites) {
  TSmallList l({"a.jpg", "b.jpg"});
  l.Playlist.SetCursorPosition(0);
  // A name already taken, names that lead into another folder, and names that are no file name at
  // all are refused with the same message.
  for (const char* bad : {"b.jpg", "../out.jpg", "sub/x.jpg", "", "..", "."}) {
    EXPECT_EQ(l.Playlist.Rename(QString::fromLatin1(bad)), QStringLiteral("Cannot rename file.")) << bad;
    // The file holds its own name as text, so it would read "a.jpg" had the rename written over
    // it.
    EXPECT_EQ(ReadWholeFile(l.Dir.Path(QStringLiteral("b.jpg"))), QByteArray("b.jpg"));
  }
  // An empty result means success; the record has to carry the new path from then on.
  EXPECT_EQ(l.Playlist.Rename(QStringLiteral("new name.jpg")), QString());
  EXPECT_EQ(l.List.Items(0)->LocalFile, l.Dir.Path(QStringLiteral("new name.jpg")));
  EXPECT_EQ(ReadWholeFile(l.List.Items(0)->LocalFile), QByteArray("a.jpg"));
  EXPECT_FALSE(QFileInfo::exists(l.Dir.Path(QStringLiteral("a.jpg"))));
}

TEST(PlayList, MoveToFolderNeverLosesAPhoto) {
  // Two cameras' IMG_0001.jpg, and a copy already in the category folder.
  TSmallList l({"cam1/IMG_0001.jpg", "cam2/IMG_0001.jpg", "cam3/same.jpg", "cam3/keep.jpg"});
  const QString category = l.Dir.Path(QStringLiteral("Category"));
  QDir().mkpath(category);
  WriteWholeFile(category + QStringLiteral("/same.jpg"), "cam3/same.jpg");
  // The positions are worked off in the order given, last first. IMG_0001.jpg from cam2 therefore
  // gets the plain name, and the one from cam1 becomes "IMG_0001 (2).jpg". The first flag keeps
  // the items in the playlist, the second removes the source files.
  const TMoveReport r = l.Playlist.MoveToFolder({2, 1, 0}, category, true, true);
  EXPECT_EQ(r.Copied, 3);
  EXPECT_EQ(r.Failed, 0);
  EXPECT_EQ(ReadWholeFile(category + QStringLiteral("/IMG_0001.jpg")), QByteArray("cam2/IMG_0001.jpg"));
  EXPECT_EQ(ReadWholeFile(category + QStringLiteral("/IMG_0001 (2).jpg")), QByteArray("cam1/IMG_0001.jpg"));
  // The category folder already held a file with the same content, so no second copy is made. The
  // source is still removed, and the file counts among the three copied.
  EXPECT_FALSE(QFileInfo::exists(category + QStringLiteral("/same (2).jpg")));
  for (const char* gone : {"cam1/IMG_0001.jpg", "cam2/IMG_0001.jpg", "cam3/same.jpg"})
    EXPECT_FALSE(QFileInfo::exists(l.Dir.Path(QString::fromLatin1(gone)))) << gone;
  EXPECT_EQ(l.List.Items(0)->LocalFile, category + QStringLiteral("/IMG_0001 (2).jpg"));  // kept, with its new place

  // Copied without keeping: the file stays, the item leaves the playlist only.
  const TMoveReport copy = l.Playlist.MoveToFolder({3}, category, false, false);
  EXPECT_EQ(copy.Copied, 1);
  EXPECT_EQ(l.List.Count(), 3);
  EXPECT_TRUE(QFileInfo::exists(l.Dir.Path(QStringLiteral("cam3/keep.jpg"))));
  EXPECT_TRUE(QFileInfo::exists(category + QStringLiteral("/keep.jpg")));

  // A source that cannot be read is reported and left in place.
  ASSERT_TRUE(QFile::remove(l.List.Items(2)->LocalFile));
  const TMoveReport failed = l.Playlist.MoveToFolder({2}, l.Dir.Path(QStringLiteral("Other")), false, true);
  EXPECT_EQ(failed.Failed, 1);
  // The item stays in the playlist although the call did not ask to keep it, because the copy
  // failed.
  EXPECT_EQ(l.List.Count(), 3);
}

TEST(PlayList, CellNames) {
  RWallpaper local;
  // Has a dot inside the name, so hiding the extension must cut at the last dot and leave
  // "sea.side".
  local.LocalFile = QStringLiteral("/home/ann/Pictures/sea.side.jpg");
  RWallpaper online;
  online.Location = flOnline;
  online.SetURL(QStringLiteral("https://example.org/img/moon.png?size=large"));
  const struct {
    const RWallpaper* W;
    int Position;
    // As the cases show, the flags in order stand for the address of an online item, the full
    // path, the extension and the position. The default shows the extension alone, and positions
    // have at least two digits: 3 becomes "03.".
    TCellNameShow Show;
    QString Expected;
  } cases[] = {
      {&local, 3, {}, "sea.side.jpg"},
      {&local, 3, {false, false, false, false}, "sea.side"},
      {&local, 3, {false, true, true, false}, "/home/ann/Pictures/sea.side.jpg"},
      {&local, 3, {false, false, true, true}, "03. sea.side.jpg"},
      {&local, 12, {false, false, true, true}, "12. sea.side.jpg"},
      {&online, 0, {}, online.ItemNameShort()},
      {&online, 0, {true, false, true, false}, "https://example.org/img/moon.png?size=large"},
  };
  for (const auto& c : cases) EXPECT_EQ(CellName(*c.W, c.Position, c.Show), c.Expected);
}
