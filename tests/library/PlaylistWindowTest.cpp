// The playlist grid and window, offscreen: keys, thumbnail order, rename, drops, the lock's refusals.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "library/ui/TfrmPlaylist.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QFileDialog>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// The members are built in this order and destroyed in reverse: the playlist and the thumbnail
// service work on List, and the grid on both of them, so the grid goes first and the directory
// with the files last.
struct TGridFixture {
  TTestDir Dir;
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TThumbnailService Thumbs{List};
  TPlayListGrid Grid{Playlist, Thumbs};

  explicit TGridFixture(int files) {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs/"));
    // The files written below hold one byte each and are no real pictures. With a size threshold
    // above that they would be turned away before they reached the list.
    List.FileThreshSmall = 0;
    List.AcquireImageRes = false;
    QStringList names;
    for (int i = 0; i < files; ++i) names << Dir.Write(QStringLiteral("f%1.jpg").arg(i), "x");
    if (!names.isEmpty()) Playlist.AppendFiles(names, false);
    // Hooked up after the first append, so the constructor's own files do not pass through these.
    // Later changes to the list or the cursor in a test do, and reach the grid as they happen.
    List.OnChanged = [this] { Grid.CountChanged(); };
    Playlist.OnCurPosChanged = [this] { Grid.FollowCursor(); };
    Grid.SetCellSize({192, 128}, false);
    // Wide enough for two columns: about 400 pixels remain inside the frame, and 400 / 192 is
    // 2.08. The key test's expected positions depend on this width together with the cell size
    // above.
    Grid.resize(404, 300);
    Grid.show();
    // EXPECT and not ASSERT, since the fatal checks return from the function and cannot be used in
    // a constructor. A window that is not exposed is reported, and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Grid));
    Playlist.SetCursorPosition(0);
  }
  ~TGridFixture() {
    // The library environment is shared by the tests in the process, while this folder lives in
    // the fixture's own directory. Left set, the path would point the next test at a directory
    // that is gone.
    LibraryEnv().ThumbFolder.clear();
    // Both callbacks capture this fixture and call into Grid, which is destroyed before Playlist
    // and List. Cleared here, they cannot run against a dead grid while the other members go.
    List.OnChanged = nullptr;
    Playlist.OnCurPosChanged = nullptr;
  }
};
}  // namespace

TEST(PlayListGrid, KeysMoveTheCursorAndEnterApplies) {
  TGridFixture f(7);
  ASSERT_EQ(f.Playlist.ColCount(), 2);  // 400 / 192 rounds to 2
  // Seven items in two columns fill three rows and half of a fourth, so there are eight cells and
  // the last one, row 3 column 1, is empty.
  EXPECT_EQ(f.Grid.model()->rowCount(), 4);
  QSignalSpy apply(&f.Grid, &TPlayListGrid::ApplyRequested);
  // The steps run on from one another, starting at 0. Down adds a row of two: 1, 3, 5, and then 7,
  // which has no item, so the cursor settles on 6. From 6 Up gives 4, which is in the first
  // column, so Left leaves it there and does not wrap to 3.
  const struct {
    Qt::Key Key;
    int Expected;
  } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 3}, {Qt::Key_Down, 5}, {Qt::Key_Down, 6},  // the empty cell: the last item
               {Qt::Key_Home, 0},  {Qt::Key_End, 6},  {Qt::Key_Up, 4},   {Qt::Key_Left, 4}};
  for (const auto& s : steps) {
    QTest::keyClick(&f.Grid, s.Key);
    EXPECT_EQ(f.Playlist.CursorPosition(), s.Expected) << QKeySequence(s.Key).toString().toStdString();
  }
  QTest::keyClick(&f.Grid, Qt::Key_Return);
  EXPECT_EQ(apply.count(), 1);
}

TEST(PlayListGrid, AfterAJumpToTheEndTheFirstThumbnailJobsAreTheVisibleCells) {
  TGridFixture f(0);
  // Pinned to the highest value below n just for AppendTest, so the generated items do not differ
  // from run to run, and put back at once because the environment is shared. An n of 0 would wrap
  // round to the largest quint32.
  LibraryEnv().Random = [](quint32 n) { return n - 1; };
  f.List.AppendTest(100000);
  LibraryEnv().Random = nullptr;
  f.Grid.resize(800, 600);
  // With the workers held, jobs stay in the queue and can be read in order. Running workers could
  // take the first ones away before the check.
  f.Thumbs.HoldWorkersForTest(true);
  QTest::keyClick(&f.Grid, Qt::Key_End);
  ASSERT_EQ(f.Playlist.CursorPosition(), 99999);
  // Lets the events caused by the jump, such as painting, run before the queue is read.
  QCoreApplication::processEvents();
  const std::vector<PWallpaper> queued = f.Thumbs.QueuedForTest();
  ASSERT_FALSE(queued.empty());
  // As many jobs as cells fit on screen come first, and each is a cell on screen.
  const int cols = f.Playlist.ColCount();
  // The height is divided by the cell height and rounded up, so a row cut by the edge counts as
  // well. A viewport 596 high gives (596 + 127) / 128 = 5 rows, and four columns would make that
  // 20 cells.
  const int onScreen = (f.Grid.viewport()->height() + 127) / 128 * cols;
  const std::vector<int>& wanted = f.Grid.WantedForTest();
  ASSERT_GE(int(wanted.size()), 1);
  int visible = 0;
  // Counts the leading run of wanted positions whose cells touch the viewport and stops at the
  // first one off screen. Within that run, the queue must hold the same wallpapers in the same
  // order as the wanted list.
  for (int pos : wanted) {
    const RGridCell c = f.Playlist.IndexToCell(pos);
    if (!f.Grid.viewport()->rect().intersects(f.Grid.visualRect(f.Grid.model()->index(c.Row, c.Col)))) break;
    EXPECT_EQ(queued[size_t(visible)], f.List.Items(pos));
    ++visible;
  }
  // At least one full row must lead the queue, and no more than fit on the screen. Without the
  // lower bound, a list that began with an off-screen cell would pass with a count of zero.
  EXPECT_GE(visible, cols);
  EXPECT_LE(visible, onScreen);
  // The search covers just the visible run, so getting its end back means the item under the
  // cursor was not among the first jobs.
  EXPECT_NE(std::find(wanted.begin(), wanted.begin() + visible, 99999), wanted.begin() + visible);
  EXPECT_LE(queued.size(), size_t(2 * onScreen));  // a page ahead at most, never the whole list
}

TEST(PlayListGrid, F2RenamesTheFileAndEscapeLeavesIt) {
  TGridFixture f(2);
  f.Playlist.SetCursorPosition(1);
  // The editor is there before F2 is first pressed, as a hidden child of the viewport, and the
  // same object serves all three rounds below. Visibility is therefore what tells whether a rename
  // is going on.
  auto* editor = f.Grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(&f.Grid, Qt::Key_F2);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), QStringLiteral("f1.jpg"));
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(QFileInfo::exists(f.Dir.Path(QStringLiteral("f1.jpg"))));

  QTest::keyClick(&f.Grid, Qt::Key_F2);
  // The whole text is selected first so that the typed name replaces the old one, extension
  // included, whatever the editor had selected when it opened.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("beach.jpg"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(f.List.Items(1)->LocalFile, f.Dir.Path(QStringLiteral("beach.jpg")));
  EXPECT_TRUE(QFileInfo::exists(f.Dir.Path(QStringLiteral("beach.jpg"))));

  // A rename that cannot be done is reported through this signal, with the message as its first
  // argument. The spy is made after the successful rename, so it counts the collision with f0.jpg
  // alone.
  QSignalSpy failed(&f.Grid, &TPlayListGrid::RenameFailed);
  QTest::keyClick(&f.Grid, Qt::Key_F2);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("f0.jpg"));  // taken
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.first().first().toString(), QStringLiteral("Cannot rename file."));
  EXPECT_EQ(ReadWholeFile(f.Dir.Path(QStringLiteral("f0.jpg"))), QByteArray("x"));
}

// Plain Latin names take a quick path that places glyphs itself; others, and names too wide
// for the cell, a full layout. Both must put the whole name, centred, inside its cell.
TEST(PlayListGrid, EachNameIsDrawnWholeAndCentredOrElidedWithinItsCell) {
  TGridFixture f(0);
  // The names differ in how they can be drawn: plain letters, accented Latin, Greek, and an e
  // followed by the combining accent U+0301, where two characters share one glyph position. The
  // last one is too long for its cell and must be elided.
  const QStringList names = {QStringLiteral("plain name.jpg"), QStringLiteral("Ångström façade.jpg"), QStringLiteral("Ωμέγα.jpg"),
                             QStringLiteral("e\u0301te\u0301.jpg"), QStringLiteral("a name far too long for one cell of the grid, cut in its middle.jpg")};
  QStringList files;
  for (const QString& n : names) files << f.Dir.Write(n, "x");
  files << f.Dir.Write(QStringLiteral("cursor.jpg"), "x");  // the highlighted cell, not measured
  f.Playlist.AppendFiles(files, false);
  // Index 5, the file added after the five names, so that the cells measured below are drawn
  // without the highlight.
  f.Playlist.SetCursorPosition(int(names.size()));
  f.Grid.ShowThumbs = false;
  f.Grid.SetShow(TCellNameShow());
  // Six files in two columns take three rows. All of them have to be on screen, because the grab
  // holds just what the viewport shows; the 4 extra pixels are for the frame.
  f.Grid.resize(404, 128 * 3 + 4);
  const QImage shot = f.Grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QFontMetrics metrics(f.Grid.font());
  // The loop pairs names[i] with the cell of position i, so it relies on the files standing in the
  // list in the order they were appended.
  for (int i = 0; i < int(names.size()); ++i) {
    const RGridCell c = f.Playlist.IndexToCell(i);
    const QRect cell = f.Grid.visualRect(f.Grid.model()->index(c.Row, c.Col));
    // Ink: the name's grey, not the white base or the white shadow.
    int left = INT_MAX, right = -1;
    // Scans the band at the bottom of the cell where the name is drawn, from one ascent and 5
    // pixels above the edge down to it. Each dark pixel widens the range from left to right.
    for (int y = cell.bottom() - 5 - metrics.ascent(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 200) left = qMin(left, x), right = qMax(right, x);
    // right starts at -1 and moves only when ink is found, so a cell with no name drawn fails
    // here, before left, still INT_MAX, is used in the sums below.
    ASSERT_GE(right, 0) << names[i].toStdString();
    EXPECT_GE(left, cell.left() + 3) << names[i].toStdString();
    EXPECT_LE(right, cell.right() - 3) << names[i].toStdString();
    // The middle of the ink is compared with the middle of the cell. The 3 pixels allowed take in
    // the integer division and the blank margins that glyphs carry at their sides.
    EXPECT_LE(qAbs((left + right) / 2 - cell.center().x()), 3) << names[i].toStdString();
    const int advance = metrics.horizontalAdvance(names[i]);
    // A name that fits with 10 pixels to spare, up to 182 in a cell of 192, must have ink about as
    // wide as its text advance, so no letter is missing. A longer one must still fill more than
    // half of the cell.
    if (advance <= cell.width() - 10) EXPECT_NEAR(right - left + 1, advance, 4) << names[i].toStdString();
    else EXPECT_GT(right - left + 1, cell.width() / 2) << "elided, not emptied";
  }
}

namespace {
// A whole playlist window whose host callbacks work on the fixture's own list and count how often
// they are called. Tests read the counters to tell whether the window loaded, saved, applied or
// cleared the history, and Boxes to see the message boxes it raised.
struct TWindowFixture {
  TTestDir Dir;
  TWallpaperListIO List;
  TPlayList Playlist{List};
  int Loads = 0, Saves = 0, HistoryCleared = 0, Applied = 0;
  QAction LockAction{QStringLiteral("Lock on folder")};
  std::unique_ptr<TfrmPlaylist> Window;
  TScopedRecordingBoxes Boxes;

  explicit TWindowFixture(TIniFile* settings = nullptr) {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs/"));
    SetStartupInProgress(false);
    List.FileThreshSmall = 0;
    List.AcquireImageRes = false;
    // An action that is not checkable reports isChecked() as false whatever is set, so the tests
    // could not switch the lock on through it.
    LockAction.setCheckable(true);
    TPlaylistWindowHost host;
    // The count goes up before the load is tried, so failed loads are counted too. The cursor
    // position read from the file is dropped here; the window gets just the success or failure.
    host.LoadFile = [this](const QString& file) {
      ++Loads;
      int cursor = 0;
      return List.Load(file, cursor);
    };
    host.SaveFile = [this] {
      ++Saves;
      return List.Save(0);
    };
    // With automatic saving on, switching to another playlist is expected to save the current one
    // first, which LoadingAPlaylist checks through Saves.
    host.AutoSave = [] { return true; };
    host.ApplyCurrent = [this] { ++Applied; };
    host.ClearHistory = [this] { ++HistoryCleared; };
    // Categories are folders below this one: a file moved to the category Landscapes ends up in
    // Categories/Landscapes.
    host.CategoryMove = [this] { return TCategoryMove{Dir.Path(QStringLiteral("Categories")), true, true}; };
    Window = std::make_unique<TfrmPlaylist>(Playlist, host);
    Window->setObjectName(QStringLiteral("frmPlaylist"));
    // settings may be null, which is what most tests pass. A test that gives an ini file must keep
    // it alive longer than this fixture, because the window writes to it when it is destroyed.
    Window->Initialize(settings, Dir.Path(QStringLiteral("internal/")), &LockAction);
    Window->resize(600, 500);
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }
  // Looks the action up by object name among the window's children and gives null when there is
  // none, so a renamed action shows up as a crash in the tests that use the result directly.
  QAction* Action(const char* name) const { return Window->findChild<QAction*>(QString::fromLatin1(name)); }
  // Writes the seven bytes of the word "picture" and returns the full path. That is no decodable
  // image, but it gets into the list because the constructor sets the size threshold to 0 and
  // switches off reading the resolution.
  QString Picture(const QString& name) const { return Dir.Write(name, "picture"); }
  ~TWindowFixture() {
    // The window goes first, while everything its host callbacks capture still exists. Left to the
    // member order, Boxes would be destroyed before it, and a box raised while closing would not
    // be recorded.
    Window.reset();
    LibraryEnv().ThumbFolder.clear();
  }
};
}  // namespace

// Its folder-lock group is the playlist modifiers' part shown here, and kept in their section.
TEST(PlaylistWindow, TheLockGroupIsKeptWithThePlaylistModifiers) {
  TWindowFixture w;
  // A bare widget that has the form's object name and no parent link to the edit. The settings
  // code must therefore assign the edit to this form by name, although it sits in the playlist
  // window.
  QWidget modifiers;
  modifiers.setObjectName(QStringLiteral("frmPlstModifiers"));
  auto* trackPath = w.Window->findChild<QLineEdit*>(QStringLiteral("edtTrackPath"));
  ASSERT_TRUE(trackPath);
  EXPECT_FALSE(TZenloIniFileEx::OwnedComponents(w.Window.get()).contains(trackPath));
  EXPECT_TRUE(TZenloIniFileEx::OwnedComponents(&modifiers).contains(trackPath));
}

TEST(PlaylistWindow, DroppedFilesAreAppendedAndDeleteRemovesFromThePlaylistOnly) {
  TWindowFixture w;
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(w.Picture(QStringLiteral("a.jpg"))), QUrl::fromLocalFile(w.Picture(QStringLiteral("b.jpg")))});
  QWidget* viewport = w.Window->Grid()->viewport();
  const QPoint at(20, 20);
  // The three events follow the order of a real drag: enter, move, drop. sendEvent delivers each
  // one before it returns, so the list can be checked straight after the drop; mime must outlive
  // them all.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  ASSERT_EQ(w.List.Count(), 2);
  EXPECT_EQ(w.Playlist.CursorPosition(), 1);  // on the last added

  w.Window->Grid()->setFocus();
  // The cursor is on position 1, b.jpg, so that is the entry that leaves the list. Its file must
  // still be on the disk afterwards, and a.jpg must be the entry left.
  QTest::keyClick(w.Window->Grid(), Qt::Key_Delete);
  EXPECT_EQ(w.List.Count(), 1);
  EXPECT_TRUE(QFileInfo::exists(w.Dir.Path(QStringLiteral("b.jpg"))));
  EXPECT_EQ(w.List.Items(0)->LocalFile, w.Dir.Path(QStringLiteral("a.jpg")));
}

TEST(PlaylistWindow, TheLockRefusesEditsAndDisablesTheCommandsThatAdd) {
  TWindowFixture w;
  const QString folder = w.Dir.Path(QStringLiteral("locked"));
  QDir().mkpath(folder);
  // The folder must hold a file before the lock goes on, because locking fills the playlist from
  // it. The count of 1 below is this file.
  WriteWholeFile(folder + QStringLiteral("/one.jpg"), "picture");
  w.Window->findChild<QLineEdit*>(QStringLiteral("edtTrackPath"))->setText(folder);
  w.LockAction.setChecked(true);
  ASSERT_TRUE(w.Window->Locked());
  ASSERT_EQ(w.List.Count(), 1);
  for (const char* name : {"actAddFiles", "actAddFolder", "actClearPlaylist", "actDeleteDead", "actDeleteDupes", "actDeletePlayed"})
    EXPECT_FALSE(w.Action(name)->isEnabled()) << name;
  // Every command that adds to the playlist, by its caption, is off while locked and back after.
  const QStringList adding = {QStringLiteral("Add single &image..."), QStringLiteral("Add images from fol&der..."),
                              QStringLiteral("Add &online images (URL)..."), QStringLiteral("Add preselected wallpapers...")};
  // Returns the first action with exactly this text, mnemonic & included, or null. The loop below
  // checks for null first, so a changed caption fails with its name and not with a crash.
  auto byCaption = [&w](const QString& caption) -> QAction* {
    for (QAction* a : w.Window->findChildren<QAction*>())
      if (a->text() == caption) return a;
    return nullptr;
  };
  for (const QString& caption : adding) {
    ASSERT_NE(byCaption(caption), nullptr) << caption.toStdString();
    EXPECT_FALSE(byCaption(caption)->isEnabled()) << caption.toStdString();
  }
  w.Boxes->Clear();
  // These two stay enabled under the lock and refuse when triggered, each with exactly one box,
  // unlike the commands above, which are switched off. The boxes are cleared after each so that
  // the next count starts from zero.
  for (const char* name : {"actDeleteFromPlaylist", "actMoveUp"}) {
    w.Action(name)->trigger();
    ASSERT_EQ(w.Boxes->Shown().size(), 1) << name;
    EXPECT_TRUE(w.Boxes->Shown().first().Text.startsWith(QStringLiteral("You cannot edit the playlist because you are in 'Lock on folder' mode")));
    w.Boxes->Clear();
  }
  EXPECT_EQ(w.List.Count(), 1);

  // Loading another playlist ends the lock.
  const QString other = w.Dir.Path(QStringLiteral("other.Korvex"));
  {
    // A separate list writes the file, so the window's own list and its lock are not touched until
    // LoadPlaylist is called. The same pattern prepares playlist files in the tests below.
    TWallpaperListIO list;
    list.RememberAsLast = false;
    ASSERT_TRUE(list.SaveAs(other, 0));
  }
  EXPECT_TRUE(w.Window->LoadPlaylist(other));
  EXPECT_FALSE(w.Window->Locked());
  EXPECT_FALSE(w.LockAction.isChecked());
  for (const QString& caption : adding) EXPECT_TRUE(byCaption(caption)->isEnabled()) << caption.toStdString();
}

TEST(PlaylistWindow, LoadingAPlaylist) {
  TWindowFixture w;
  const QString first = w.Dir.Path(QStringLiteral("first.Korvex"));
  const QString second = w.Dir.Path(QStringLiteral("second.Korvex"));
  for (const QString& file : {first, second}) {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    // Shuffle is on in the second file alone. The checked shuffle action after loading it can then
    // be told from a state left over from the first.
    list.Shuffle = file == second;
    ASSERT_TRUE(list.SaveAs(file, 0));
  }
  QSignalSpy caption(w.Window.get(), &TfrmPlaylist::CaptionSuffix);
  ASSERT_TRUE(w.Window->LoadPlaylist(first));
  EXPECT_EQ(w.Loads, 1);
  EXPECT_GE(w.HistoryCleared, 1);
  EXPECT_EQ(caption.last().first().toString(), QStringLiteral("first"));

  // The one already open: no reload, no save.
  const int saves = w.Saves, cleared = w.HistoryCleared;
  EXPECT_TRUE(w.Window->LoadPlaylist(first));
  EXPECT_EQ(w.Loads, 1);
  EXPECT_EQ(w.Saves, saves);
  EXPECT_EQ(w.HistoryCleared, cleared);

  // Another: the current one saved first, the history emptied, shuffle as the file says,
  // and both in the recent playlists.
  EXPECT_TRUE(w.Window->LoadPlaylist(second));
  EXPECT_EQ(w.Loads, 2);
  EXPECT_EQ(w.Saves, saves + 1);
  EXPECT_GT(w.HistoryCleared, cleared);
  EXPECT_TRUE(w.Window->ShuffleAction()->isChecked());
  const QList<QAction*> recent = w.Window->RecentPlaylistsMenu()->actions();
  // Two entries, newest first: opening the first playlist twice did not list it twice. Index 1 is
  // therefore the first playlist.
  ASSERT_EQ(recent.size(), 2);
  EXPECT_EQ(recent[0]->text(), QStringLiteral("second"));
  recent[1]->trigger();  // back to the first through the menu
  EXPECT_EQ(w.List.FileName, first);

  // Missing and broken files: told, nothing else changes.
  WriteWholeFile(w.Dir.Path(QStringLiteral("broken.Korvex")), "not a playlist");
  w.Boxes->Clear();
  EXPECT_FALSE(w.Window->LoadPlaylist(w.Dir.Path(QStringLiteral("none.Korvex"))));
  EXPECT_FALSE(w.Window->LoadPlaylist(w.Dir.Path(QStringLiteral("broken.Korvex"))));
  // The missing file is tried before the broken one, so the first box belongs to the missing file
  // and the last to the broken one. The list must keep its file name through both failures.
  ASSERT_GE(w.Boxes->Shown().size(), 2);
  EXPECT_TRUE(w.Boxes->Shown().first().Text.startsWith(QStringLiteral("File does not exist!")));
  EXPECT_TRUE(w.Boxes->Shown().last().Text.startsWith(QStringLiteral("Cannot load the playlist: ")));
  EXPECT_EQ(w.List.FileName, first);
}

TEST(PlaylistWindow, CategoriesMoveTheCurrentFileIntoTheirFolder) {
  TWindowFixture w;
  QStringList files{w.Picture(QStringLiteral("a.jpg")), w.Picture(QStringLiteral("b.jpg"))};
  w.Playlist.AppendFiles(files, false);
  // The & marks the menu mnemonic and is no part of the folder's name: "Land&scapes" moves files
  // to Landscapes. The test does not create that folder, so the move has to.
  w.Window->SetCategories({QStringLiteral("Cars"), QStringLiteral("Land&scapes")});
  const QList<QAction*> entries = w.Window->CategoriesMenu()->actions();
  ASSERT_EQ(entries.size(), 2);
  // The category command acts on the wallpaper under the cursor, here a.jpg; b.jpg is there to
  // show that the rest of the list stays.
  w.Playlist.SetCursorPosition(0);
  entries[1]->trigger();
  const QString moved = w.Dir.Path(QStringLiteral("Categories/Landscapes/a.jpg"));
  EXPECT_TRUE(QFileInfo::exists(moved));
  EXPECT_FALSE(QFileInfo::exists(files[0]));
  EXPECT_EQ(w.List.Items(0)->LocalFile, moved);  // kept, at its new place
  EXPECT_EQ(w.List.Count(), 2);
}

TEST(PlaylistWindow, OnlineImagesDownloadAndTheRecordTakesTheFile) {
  TWindowFixture w;
  w.Boxes->Clear();
  w.Window->findChild<QAction*>(QStringLiteral("actDownloadAll"))->trigger();
  ASSERT_EQ(w.Boxes->Shown().size(), 1);
  EXPECT_EQ(w.Boxes->Shown().first().Text, QStringLiteral("The playlist doesn't contain online wallpapers."));

  const QString site = w.Dir.Path(QStringLiteral("site"));
  QDir().mkpath(site);
  // A pattern and not a plain colour, so that the PNG does not shrink to a tiny file. The blue
  // value repeats unevenly: at x = 20, y = 20 it is 400 & 255 = 144.
  QImage image(200, 150, QImage::Format_RGB32);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) image.setPixel(x, y, qRgb(x, y, (x * y) & 255));
  ASSERT_TRUE(image.save(site + QStringLiteral("/moon.png")));
  THttpTestServer server(site);
  LibraryEnv().DownloadFolder = w.Dir.Path(QStringLiteral("Downloaded/"));
  // The site folder holds moon.png and nothing else, so the second address fails. Both are added
  // as addresses, with no local file until a download gives them one.
  QStringList urls{server.Url(QStringLiteral("/moon.png")), server.Url(QStringLiteral("/missing.png"))};
  w.Playlist.AppendFiles(urls, false);
  ASSERT_EQ(w.List.Count(), 2);
  w.Playlist.SetCursorPosition(0);
  EXPECT_TRUE(w.Action("actRedownload")->isEnabled());
  w.Action("actDownloadAll")->trigger();
  PWallpaper moon = w.List.Items(0);
  PWallpaper missing = w.List.Items(1);
  // The wait is for the second record, whose time is set even though its download fails. The
  // checks on moon right after rely on the first record being finished by then, as the downloads
  // follow the list's order.
  ASSERT_TRUE(QTest::qWaitFor([&] { return missing->DownloadTime > 0; }, 20000));
  EXPECT_TRUE(QFileInfo(moon->LocalFile).isFile());
  EXPECT_TRUE(moon->LocalFile.startsWith(w.Dir.Path(QStringLiteral("Downloaded/"))));
  EXPECT_FALSE(moon->FailedDownload);
  EXPECT_TRUE(missing->FailedDownload);
  // Reading the size back from the saved file shows that a whole picture arrived, not just that
  // some file was created.
  EXPECT_EQ(QImage(moon->LocalFile).size(), QSize(200, 150));

  // Resetting takes the local file away from the record, which goes back to being an address
  // without a picture.
  w.Action("actResetDownload")->trigger();
  EXPECT_TRUE(moon->LocalFile.isEmpty());
  LibraryEnv().DownloadFolder.clear();
}

// Around every download of the list: the panel names the site and the picture and links to
// it, the grid waits under the wait cursor; afterwards all is back, and a failure is told.
TEST(PlaylistWindow, ADownloadShowsItsPanelAndAFailureIsTold) {
  TWindowFixture w;
  const QString site = w.Dir.Path(QStringLiteral("site"));
  QDir().mkpath(site);
  QImage image(200, 150, QImage::Format_RGB32);  // big enough not to pass for an error page
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) image.setPixel(x, y, qRgb(x, y, (x * y) & 255));
  ASSERT_TRUE(image.save(site + QStringLiteral("/forest.png")));
  THttpTestServer server(site);
  LibraryEnv().DownloadFolder = w.Dir.Path(QStringLiteral("Downloaded/"));
  const QString good = server.Url(QStringLiteral("/forest.png")), bad = server.Url(QStringLiteral("/gone.png"));
  QStringList urls{good, bad};
  w.Playlist.AppendFiles(urls, false);
  ASSERT_EQ(w.List.Count(), 2);

  // The state of the window at one moment. It has to be captured inside the callbacks, because by
  // the time the command returns the panel is hidden and the cursor restored.
  struct TSeen {
    bool PanelShown = false, GridEnabled = true, Waiting = false;
    QString Link;
  };
  QList<TSeen> before, after;
  auto* panel = w.Window->findChild<QWidget*>(QStringLiteral("pnlDownload"));
  auto* link = w.Window->findChild<QLabel*>(QStringLiteral("lblDownloadLink"));
  auto look = [&] {
    TSeen s;
    s.PanelShown = panel && panel->isVisible();
    s.GridEnabled = w.Window->Grid()->isEnabled();
    // overrideCursor() is null when no override is set, so it is tested before its shape is read.
    s.Waiting = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    if (link) s.Link = link->text();
    return s;
  };
  // The window's own handlers are kept and called first from the wrappers, so each snapshot shows
  // what they did. Replacing them outright would leave the panel and the cursor untouched.
  auto windowsBefore = w.List.OnBeforeDownload, windowsAfter = w.List.OnAfterDownload;
  w.List.OnBeforeDownload = [&](PWallpaper p) {
    if (windowsBefore) windowsBefore(p);
    before << look();
  };
  w.List.OnAfterDownload = [&](PWallpaper p) {
    if (windowsAfter) windowsAfter(p);
    after << look();
  };
  QSignalSpy status(w.Window.get(), &TfrmPlaylist::StatusText);
  w.Playlist.SetCursorPosition(0);
  w.Action("actRedownload")->trigger();
  // Checked straight after trigger() with no waiting: a single redownload has run to its end,
  // callbacks included, before the command returns.
  ASSERT_EQ(before.size(), 1);
  EXPECT_TRUE(before[0].PanelShown);
  EXPECT_FALSE(before[0].GridEnabled);
  EXPECT_TRUE(before[0].Waiting);
  EXPECT_TRUE(before[0].Link.contains(QStringLiteral("127.0.0.1"))) << before[0].Link.toStdString();
  EXPECT_TRUE(before[0].Link.contains(QStringLiteral("forest.png"))) << before[0].Link.toStdString();
  EXPECT_TRUE(before[0].Link.contains(QStringLiteral("href=\"") + good + QLatin1Char('"'))) << before[0].Link.toStdString();
  ASSERT_EQ(after.size(), 1);
  EXPECT_FALSE(after[0].PanelShown);
  EXPECT_TRUE(after[0].GridEnabled);
  EXPECT_FALSE(after[0].Waiting);
  EXPECT_TRUE(QFileInfo(w.List.Items(0)->LocalFile).isFile());
  for (const QList<QVariant>& args : status) EXPECT_FALSE(args.at(0).toString().startsWith(QStringLiteral("Download failed")));

  w.Playlist.SetCursorPosition(1);
  w.Action("actRedownload")->trigger();
  // The lists of snapshots are not cleared in between, so the second download brings the count to
  // 2. The after-callback runs for a failed download as well.
  ASSERT_EQ(after.size(), 2);
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Download failed: ") + bad);
  EXPECT_TRUE(w.List.Items(1)->FailedDownload);
  // The wrappers refer to local variables that are destroyed before w, so the window's own
  // handlers are put back before the test ends.
  w.List.OnBeforeDownload = windowsBefore;
  w.List.OnAfterDownload = windowsAfter;
  LibraryEnv().DownloadFolder.clear();
}

TEST(PlaylistWindow, TheGridsFontAndColourComeFromTheSettingsAndGoBack) {
  TTestDir dir;
  // The values are chosen to stand out from the defaults, so a grid that ignored them would fail.
  // Style 1 is expected to come out as bold.
  const QString file = dir.Write(QStringLiteral("settings.ini"),
                                 "[Korvex Wallpaper Changer]\r\nPlaylistFont=\r\nPlaylistFontName=Liberation Sans\r\n"
                                 "PlaylistFontSize=15\r\nPlaylistFontStyle=1\r\nPlaylistColor=clYellow\r\n");
  {
    // Declared before the fixture, so it is destroyed after the window, which still writes its
    // settings while closing. The file is read again only once both are gone.
    TIniFile settings(file);
    TWindowFixture f(&settings);
    const TPlayListGrid* grid = f.Window->Grid();
    EXPECT_EQ(grid->font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(grid->font().pointSize(), 15);
    EXPECT_TRUE(grid->font().bold());
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(Qt::yellow));
  }
  // Written back when the window goes; a file without the keys gets the defaults.
  const QByteArray saved = ReadWholeFile(file);
  EXPECT_TRUE(saved.contains("PlaylistFontSize=15")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("PlaylistColor=clYellow")) << saved.toStdString();
  const QString fresh = dir.Write(QStringLiteral("fresh.ini"), "");
  {
    // Here the window is just opened and closed on an empty ini file. What it leaves in the file
    // are the defaults it started with.
    TIniFile settings(fresh);
    TWindowFixture f(&settings);
  }
  EXPECT_TRUE(ReadWholeFile(fresh).contains("PlaylistColor=clBtnFace")) << ReadWholeFile(fresh).toStdString();
}

namespace {
// The grid of a window with `count` pictures, the window active so its shortcuts work.
struct TGridWindow : TWindowFixture {
  explicit TGridWindow(int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) files << Picture(QStringLiteral("p%1.jpg").arg(i));
    if (count > 0) Playlist.AppendFiles(files, false);
    // Shortcuts work only in an active window, so the constructor waits for activation before it
    // gives the grid the focus.
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Grid()->setFocus();
    // Boxes raised while setting up are dropped, so that a test counts just those it causes
    // itself.
    Boxes->Clear();
  }
  TPlayListGrid* Grid() const { return Window->Grid(); }
  // The point is in the viewport's coordinates. pos may lie beyond the last item, which gives the
  // centre of an empty cell if the grid has one there.
  QPoint CellCentre(int pos) const {
    const RGridCell c = Playlist.IndexToCell(pos);
    return Grid()->visualRect(Grid()->model()->index(c.Row, c.Col)).center();
  }
  // File names without folders, in list order, so one comparison shows additions, removals and
  // moves alike.
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < List.Count(); ++i) names << QFileInfo(List.Items(i)->LocalFile).fileName();
    return names;
  }
};

// The title of the modal window `act` opens (closed at once); empty when none opens.
QString ModalTitle(const std::function<void()>& act) {
  QString title;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&title] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      title = modal->windowTitle();
      modal->close();
    }
  });
  look.start();
  act();
  QTest::qWait(50);
  return title;
}
}  // namespace

// A double click on an item applies it, as Enter does; on an empty cell it does nothing.
TEST(PlaylistWindow, ADoubleClickOnAnItemAppliesIt) {
  TGridWindow w(4);
  // The last cell of the grid is empty only if the items do not fill their last row. With three
  // columns, four items take two rows and the last cell is 5; the check below stops the test if
  // the grid comes out even.
  const int lastCell = w.Playlist.RowCount() * w.Playlist.ColCount() - 1;
  ASSERT_GE(lastCell, 4) << "an empty cell after the items";
  QTest::mouseDClick(w.Grid()->viewport(), Qt::LeftButton, {}, w.CellCentre(1));
  EXPECT_EQ(w.Playlist.CursorPosition(), 1);
  EXPECT_EQ(w.Applied, 1);
  QTest::mouseDClick(w.Grid()->viewport(), Qt::LeftButton, {}, w.CellCentre(lastCell));
  EXPECT_EQ(w.Applied, 1);
  QTest::keyClick(w.Grid(), Qt::Key_Return);
  EXPECT_EQ(w.Applied, 2);
}

// Shift+Del is one command: the selected file goes from the disk and the playlist, and its
// key release removes nothing more; a plain Delete then removes one item from the playlist.
TEST(PlaylistWindow, ShiftDelDeletesTheSelectedFileAndNothingElse) {
  TGridWindow w(4);
  w.Playlist.SetCursorPosition(1);
  QTest::keyClick(w.Grid(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(w.Names(), QStringList({QStringLiteral("p0.jpg"), QStringLiteral("p2.jpg"), QStringLiteral("p3.jpg")}));
  EXPECT_FALSE(QFileInfo::exists(w.Dir.Path(QStringLiteral("p1.jpg"))));
  EXPECT_TRUE(QFileInfo::exists(w.Dir.Path(QStringLiteral("p2.jpg"))));
  // Noted before the plain Delete, because the cursor moves to another wallpaper once this one is
  // removed. The name must then be gone from the list while the file stays on the disk.
  const QString current = w.Playlist.CurrentWallpaper()->LocalFile;
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  ASSERT_EQ(w.List.Count(), 2);
  EXPECT_FALSE(w.Names().contains(QFileInfo(current).fileName()));
  EXPECT_TRUE(QFileInfo::exists(current));
  EXPECT_TRUE(w.Boxes->Shown().isEmpty());
}

// While the folder lock is on, every way to an editing command, by key, menu, the grid's
// right-click menu or a drop, is refused with the same box (or is not offered at all), and
// the playlist and its files stay as they are.
TEST(PlaylistWindow, WhileLockedEveryPathToAnEditIsRefused) {
  TGridWindow w(0);
  const QString folder = w.Dir.Path(QStringLiteral("locked"));
  QDir().mkpath(folder);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) WriteWholeFile(folder + QLatin1Char('/') + QLatin1String(name), "picture");
  w.Window->findChild<QLineEdit*>(QStringLiteral("edtTrackPath"))->setText(folder);
  w.LockAction.setChecked(true);
  ASSERT_TRUE(w.Window->Locked());
  ASSERT_EQ(w.List.Count(), 3);
  const QStringList names = w.Names();
  auto* contextMenu = w.Window->findChild<QMenu*>(QStringLiteral("mnuGrid"));
  // Each entry is one way to start a command. The command's name is used to look up whether it is
  // enabled, which decides if a box or silence is expected; the drop has no command and must raise
  // the box.
  const struct {
    const char* Path;
    const char* Command;  // whose refusal, or whose being off, is expected
    std::function<void()> Act;
  } paths[] = {
      {"Delete key", "actDeleteFromPlaylist", [&] { QTest::keyClick(w.Grid(), Qt::Key_Delete); }},
      {"Shift+Del", "actDeleteFromDisk", [&] { QTest::keyClick(w.Grid(), Qt::Key_Delete, Qt::ShiftModifier); }},
      {"Ctrl+Up", "actMoveUp", [&] { QTest::keyClick(w.Grid(), Qt::Key_Up, Qt::ControlModifier); }},
      {"Ctrl+Down", "actMoveDown", [&] { QTest::keyClick(w.Grid(), Qt::Key_Down, Qt::ControlModifier); }},
      {"Ins", "actAddFiles", [&] { QTest::keyClick(w.Grid(), Qt::Key_Insert); }},
      {"Ctrl+Ins", "actAddFolder", [&] { QTest::keyClick(w.Grid(), Qt::Key_Insert, Qt::ControlModifier); }},
      {"menu", "actDeleteFromPlaylist", [&] { w.Action("actDeleteFromPlaylist")->trigger(); }},
      {"menu", "actDeleteFromDisk", [&] { w.Action("actDeleteFromDisk")->trigger(); }},
      {"menu", "actMoveUp", [&] { w.Action("actMoveUp")->trigger(); }},
      {"menu", "actMoveDown", [&] { w.Action("actMoveDown")->trigger(); }},
      {"menu", "actClearPlaylist", [&] { w.Action("actClearPlaylist")->trigger(); }},
      {"menu", "actDeleteDead", [&] { w.Action("actDeleteDead")->trigger(); }},
      {"menu", "actDeleteDupes", [&] { w.Action("actDeleteDupes")->trigger(); }},
      {"menu", "actDeletePlayed", [&] { w.Action("actDeletePlayed")->trigger(); }},
      {"menu", "actAddFiles", [&] { w.Action("actAddFiles")->trigger(); }},
      {"menu", "actAddFolder", [&] { w.Action("actAddFolder")->trigger(); }},
      {"menu", "actAddOnlineImages", [&] { w.Action("actAddOnlineImages")->trigger(); }},
      {"menu", "actAddPreselected", [&] { w.Action("actAddPreselected")->trigger(); }},
      {"menu", "actMoveToFolder", [&] { w.Action("actMoveToFolder")->trigger(); }},
      {"right-click menu", "actDeleteFromPlaylist",
       [&] {
         ASSERT_NE(contextMenu, nullptr);
         for (QAction* a : contextMenu->actions())
           if (a->objectName() == QLatin1String("actDeleteFromPlaylist")) a->trigger();
       }},
      {"drop", nullptr,
       [&] {
         // The picture is written outside the locked folder, so the lock could not bring it into
         // the list by itself. If its name turned up, the drop would have been accepted.
         QMimeData mime;
         mime.setUrls({QUrl::fromLocalFile(w.Picture(QStringLiteral("dropped.jpg")))});
         QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(w.Grid()->viewport(), &enter);
         QApplication::sendEvent(w.Grid()->viewport(), &drop);
       }},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(std::string(p.Path) + " " + (p.Command ? p.Command : ""));
    // The middle of three items, so a move up, a move down or a delete would each change the list
    // if it got through.
    w.Playlist.SetCursorPosition(1);
    w.Grid()->setFocus();
    w.Boxes->Clear();
    // Read before the act: a command that is off must do nothing and show nothing, one that is on
    // must answer with exactly one box. In both cases the names, their order and the files have to
    // be the same as before.
    const bool offered = !p.Command || w.Action(p.Command)->isEnabled();
    p.Act();
    EXPECT_EQ(w.Names(), names);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)));
    if (!offered) {
      EXPECT_TRUE(w.Boxes->Shown().isEmpty());
      continue;
    }
    ASSERT_EQ(w.Boxes->Shown().size(), 1);
    EXPECT_TRUE(w.Boxes->Shown().first().Text.startsWith(
        QStringLiteral("You cannot edit the playlist because you are in 'Lock on folder' mode")));
  }
}

// A right press puts the cursor on the cell, and the menu that pops up holds the window's own
// commands about that wallpaper.
TEST(PlaylistWindow, TheRightClickMenuOffersTheWindowsCommandsForTheCellClicked) {
  TGridWindow w(3);
  w.Playlist.SetCursorPosition(0);
  QWidget* viewport = w.Grid()->viewport();
  QTest::mousePress(viewport, Qt::RightButton, {}, w.CellCentre(2));
  EXPECT_EQ(w.Playlist.CursorPosition(), 2);
  // The context event is sent by hand after the press, with the cell's centre in viewport and in
  // screen coordinates. sendEvent returns with the menu still open, so it can be examined as the
  // active popup.
  QContextMenuEvent context(QContextMenuEvent::Mouse, w.CellCentre(2), viewport->mapToGlobal(w.CellCentre(2)));
  QApplication::sendEvent(viewport, &context);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, w.CellCentre(2));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QStringList offered;
  // An entry that opens a submenu is listed by the submenu's object name, the others by the
  // action's own. The order is compared too, so moving an entry changes the expected list.
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) offered << (a->menu() ? a->menu()->objectName() : a->objectName());
  EXPECT_EQ(offered, QStringList({QStringLiteral("actApplyFromGrid"), QStringLiteral("actWallProp"), QStringLiteral("actFileDetails"),
                                  QStringLiteral("actRename"), QStringLiteral("mnuMoveToFolder"), QStringLiteral("actMoveToFolder"),
                                  QStringLiteral("actDeleteFromPlaylist"), QStringLiteral("actDeleteFromDisk"),
                                  QStringLiteral("actOpenInExplorer")}));
  for (QAction* a : menu->actions()) {
    // The same action objects as in the window are expected, not copies, so enabling and disabling
    // applies in both places. The apply entry and the submenus are left out of this comparison.
    if (a->objectName() != QLatin1String("actApplyFromGrid") && !a->isSeparator() && !a->menu()) {
      EXPECT_EQ(a, w.Action(a->objectName().toLatin1().constData())) << a->objectName().toStdString();
    }
  }
  menu->actions().first()->trigger();
  EXPECT_EQ(w.Applied, 1);
  // The cursor is on position 2 since the right press, so p2.jpg leaves the playlist and its file
  // stays.
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("actDeleteFromPlaylist")) a->trigger();
  menu->close();
  EXPECT_EQ(w.Names(), QStringList({QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg")}));
  EXPECT_TRUE(QFileInfo::exists(w.Dir.Path(QStringLiteral("p2.jpg"))));
}

// "Save playlist" keeps the file of a playlist that was emptied, and asks for a name, under
// its own title, when the playlist has none.
TEST(PlaylistWindow, SavingWritesNothingForAnEmptyPlaylistAndAsksForAMissingName) {
  TGridWindow w(0);
  const QString file = w.Dir.Path(QStringLiteral("kept.Korvex"));
  {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    list.NewPlaylist(file);
    QStringList two{w.Picture(QStringLiteral("a.jpg")), w.Picture(QStringLiteral("b.jpg"))};
    list.FileThreshSmall = 0;
    list.AppendFiles(two, false);
    ASSERT_TRUE(list.Save(0));
  }
  ASSERT_TRUE(w.Window->LoadPlaylist(file));
  const QByteArray before = ReadWholeFile(file);
  // Empties the list while its file name stays, so the save has somewhere to write. No dialog, no
  // call to the host and an unchanged file show that the command stopped before writing.
  w.List.ClearOnlyList();
  const int saves = w.Saves;
  EXPECT_EQ(ModalTitle([&] { w.Action("actSavePlaylist")->trigger(); }), QString());
  EXPECT_EQ(w.Saves, saves);
  EXPECT_EQ(ReadWholeFile(file), before);

  // Without a file name the save command has to ask for one. The two dialogs are told apart by
  // their titles, since both end up choosing a name.
  w.List.FileName.clear();
  QStringList one{w.Picture(QStringLiteral("c.jpg"))};
  w.Playlist.AppendFiles(one, false);
  EXPECT_EQ(ModalTitle([&] { w.Action("actSavePlaylist")->trigger(); }), QStringLiteral("Save playlist as..."));
  EXPECT_EQ(ModalTitle([&] { w.Action("actSavePlaylistAs")->trigger(); }), QStringLiteral("Save current playlist as:"));
}

// Pictures the admission rules turn away are told once per add, with the reasons: in the
// status bar and the log, and in a box when nothing at all came in.
TEST(PlaylistWindow, PicturesTurnedAwayAreToldOncePerAdd) {
  TRichLog log;
  TGridWindow w(0);
  // 15360 is 15 * 1024, the 15 KB of the messages. The files of 20000 bytes pass it, the
  // seven-byte ones do not.
  w.List.FileThreshSmall = 15360;
  const QString big = w.Dir.Write(QStringLiteral("big.jpg"), QByteArray(20000, 'x'));
  QStringList tiny;
  for (int i = 0; i < 4; ++i) tiny << w.Picture(QStringLiteral("tiny%1.jpg").arg(i));
  // Large enough to pass the size limit, so the reason counted for it must be its type.
  const QString notes = w.Dir.Write(QStringLiteral("notes.txt"), QByteArray(20000, 'x'));
  QSignalSpy status(w.Window.get(), &TfrmPlaylist::StatusText);
  // The rows build on one another in the same playlist. big.jpg gets in with the first row, which
  // is why the third reports it as already there, and the count stays at 1 until other.jpg is
  // added. A box is expected where a row brings in nothing, as in the second and third.
  const struct {
    QStringList Dropped;
    int Count;       // the playlist's, afterwards
    QString Told;    // in the status bar and the log; empty: nothing
    bool Box;
  } adds[] = {
      {QStringList{big} + tiny, 1, QStringLiteral("4 pictures were skipped: smaller than 15 KB (Settings > Playlist)"), false},
      {tiny.mid(0, 1), 1, QStringLiteral("1 picture was skipped: smaller than 15 KB (Settings > Playlist)"), true},
      {{notes, tiny[1], big}, 1,
       QStringLiteral("3 pictures were skipped: 1 not supported, 1 smaller than 15 KB, 1 already in the playlist (Settings > Playlist)"), true},
      {{w.Dir.Write(QStringLiteral("other.jpg"), QByteArray(20000, 'y'))}, 2, QString(), false},
  };
  for (const auto& a : adds) {
    SCOPED_TRACE(a.Dropped.join(QLatin1Char(' ')).toStdString());
    status.clear();
    w.Boxes->Clear();
    w.Window->AppendDropped(a.Dropped);
    EXPECT_EQ(w.List.Count(), a.Count);
    QStringList told;
    for (const QList<QVariant>& args : status) told << args.at(0).toString();
    // The whole list of status texts is compared, so a message repeated for each picture would
    // fail as surely as a missing one.
    EXPECT_EQ(told, a.Told.isEmpty() ? QStringList() : QStringList{a.Told});
    if (!a.Told.isEmpty()) {
      EXPECT_TRUE(log.PlainText().contains(a.Told));
    }
    ASSERT_EQ(w.Boxes->Shown().size(), a.Box ? 1 : 0);
    if (a.Box) {
      EXPECT_EQ(w.Boxes->Shown().first().Text, a.Told);
    }
  }
}

// The lock button names the state the lock is in, however the lock was switched (the program
// switches it off quietly when another playlist is loaded).
TEST(PlaylistWindow, TheLockButtonSaysWhetherTheLockIsOn) {
  TWindowFixture w;
  auto* button = w.Window->findChild<QToolButton*>(QStringLiteral("btnLock"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), QStringLiteral("Lock on folder"));
  {
    // While the blocker lives the action emits no signals, neither toggled nor changed, so the
    // button's text has to follow the state without them. The scope ends the blocking before the
    // text is checked.
    const QSignalBlocker quietly(w.LockAction);
    w.LockAction.setChecked(true);
  }
  EXPECT_EQ(button->text(), QStringLiteral("Locked on folder"));
  EXPECT_EQ(w.LockAction.text(), QStringLiteral("Lock on folder")) << "the menu keeps the command's name";
  {
    const QSignalBlocker quietly(w.LockAction);
    w.LockAction.setChecked(false);
  }
  EXPECT_EQ(button->text(), QStringLiteral("Lock on folder"));
}

// "Add single image..." and "Add images from folder..." open where pictures were added last
// (stored), not in the folder the playlist file lives in.
TEST(PlaylistWindow, TheAddDialogsOpenInTheFolderAddedFromLast) {
  TTestDir dir;
  QDir().mkpath(dir.Path(QStringLiteral("Holidays")));
  // The canonical path is used on both sides of the comparison, because a temporary directory
  // reached through a symbolic link would otherwise give two spellings of one folder.
  const QString added = QFileInfo(dir.Path(QStringLiteral("Holidays"))).canonicalFilePath();
  const QString file = dir.Write(QStringLiteral("settings.ini"), "[Korvex Wallpaper Changer]\r\nLastAddedFolders=" + added.toUtf8() + "\r\n");
  TIniFile settings(file);
  TWindowFixture w(&settings);
  // The playlist lies in a different folder from the one stored in the settings, so a dialog that
  // opened beside the playlist file would be noticed.
  const QString playlist = w.Dir.Path(QStringLiteral("data/Default.Korvex"));
  QDir().mkpath(w.Dir.Path(QStringLiteral("data")));
  {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    list.NewPlaylist(playlist);
    ASSERT_TRUE(list.Save(0));
  }
  ASSERT_TRUE(w.Window->LoadPlaylist(playlist));
  for (const char* command : {"actAddFiles", "actAddFolder"}) {
    QString opened;
    QTimer look;
    look.setInterval(20);
    // The timer fires inside the dialog's own event loop, notes the folder and rejects the dialog,
    // which lets trigger() return. If no file dialog appears, opened stays empty and the
    // comparison fails with the command's name.
    QObject::connect(&look, &QTimer::timeout, [&opened] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        opened = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
        dialog->reject();
      }
    });
    look.start();
    w.Action(command)->trigger();
    QTest::qWait(50);
    EXPECT_EQ(opened, added) << command;
  }
}
