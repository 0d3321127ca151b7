// The photo pile over a real monitors panel: which photos land in which cell, where the
// playlist cursor ends, and what a background that cannot serve does.
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "modes/mdPhotoPile.h"
#include "render/PanelTestSupport.h"
#include "render/rdEffects.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <random>

TEST(PhotoPile, TheGridOfAMonitor) {
  // The expected numbers fit a step across of width + spacing, and a step down of 0.6 of that in
  // whole pixels: 300 + 6 = 306, and 183.6 becomes 184. 1920 / 306 leaves 6 whole columns and 1080
  // / 184 leaves 5 rows. The unused rest is halved for the origin: (1920 − 1836) / 2 = 42 and
  // (1080 − 920) / 2 = 80.
  const struct {
    QSize Monitor;
    int Width, Spacing;
    TPileGrid Expected;
  } cases[] = {
      {{1920, 1080}, 300, 6, {306, 184, 6, 5, 42, 80}},
      {{1920, 1080}, 295, 6, {301, 181, 6, 5, 57, 87}},
      {{1000, 500}, 500, 0, {500, 300, 2, 1, 0, 100}},
      {{1920, 1080}, 32, -100, {}},  // a step of −68: no cells, and no division by it
      {{1920, 1080}, 100, -100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " + " << c.Spacing);
    // The last row of the table makes a step of exactly 0, the one before it a negative one; both
    // must come back as an empty grid.
    const TPileGrid g = PileGrid(c.Monitor, c.Width, c.Spacing);
    EXPECT_EQ(g.StepX, c.Expected.StepX);
    EXPECT_EQ(g.StepY, c.Expected.StepY);
    EXPECT_EQ(g.Columns, c.Expected.Columns);
    EXPECT_EQ(g.Rows, c.Expected.Rows);
    EXPECT_EQ(g.X0, c.Expected.X0);
    EXPECT_EQ(g.Y0, c.Expected.Y0);
  }
}

TEST(PhotoPile, AFramedPhotoUnturnedAndTurned) {
  QImage photo(40, 30, QImage::Format_RGB32);
  photo.fill(qRgb(200, 30, 30));
  // The frame is painted into the photo itself, so the photo keeps its 40 × 30 pixels and the
  // drawing below needs no extra room for it.
  DrawPhotoFrame(photo, 3, QColor(157, 157, 157));
  QImage canvas(80, 70, QImage::Format_RGB32);
  canvas.fill(qRgb(0, 0, 90));
  DrawTurnedPhoto(canvas, photo, {10, 20}, 0);
  // Unturned: exactly at its place, the frame three pixels deep inside the photo's edge.
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 80; ++x) {
      // Half-open ranges: the photo covers columns 10 to 49 and rows 20 to 49, and the frame takes
      // columns 10 to 12 and 47 to 49.
      const bool inPhoto = x >= 10 && x < 50 && y >= 20 && y < 50;
      const bool inFrame = inPhoto && (x < 13 || x >= 47 || y < 23 || y >= 47);
      const QRgb want = !inPhoto ? qRgb(0, 0, 90) : inFrame ? qRgb(157, 157, 157) : qRgb(200, 30, 30);
      // An ASSERT stops at the first wrong pixel; an EXPECT could report up to 5600 of them.
      ASSERT_EQ(canvas.pixel(x, y), want) << x << "," << y;
    }

  // Turned by 20 degrees: the turned box (40·cos + 30·sin by 40·sin + 30·cos, 47.8 × 41.9) starts
  // at the place; the corners of the box keep the canvas.
  canvas.fill(qRgb(0, 0, 90));
  DrawTurnedPhoto(canvas, photo, {10, 20}, 20);
  const QImage golden(SourcePath(QStringLiteral("tests/fixtures/pile/turned20.png")));
  // A missing fixture loads as a null image, so it is caught here before its pixels are read.
  ASSERT_FALSE(golden.isNull());
  ASSERT_EQ(golden.size(), canvas.size());
  int worst = 0;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 80; ++x) {
      const QRgb a = canvas.pixel(x, y), b = golden.pixel(x, y);
      // Keeps the largest difference found in a single colour channel over the whole canvas; alpha
      // is not compared. Up to 2 steps of 255 are accepted, which leaves room for rounding where
      // the slanted edges are blended.
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(worst, 2);
  EXPECT_EQ(canvas.pixel(10, 20), qRgb(0, 0, 90));   // the box's corner
  // Half of the 47.8 × 41.9 box added to (10, 20) gives about (33.9, 40.9), far enough from the
  // frame to be plain photo colour.
  EXPECT_EQ(canvas.pixel(33, 41), qRgb(200, 30, 30));  // the photo's middle
}

TEST(PhotoPile, ApplyTakesThePanelsChoices) {
  TTestDir dir;
  // The file holds a single letter, so the case that uses it passes on the file being there, not
  // on its being a readable image.
  const QString external = dir.Write(QStringLiteral("bg.jpg"), "x");
  const QString cursor = QStringLiteral("/pics/under cursor.jpg");
  TPileSettings s;
  s.PhotoSize = 200;
  s.Spacing = -20;
  s.FrameSize = 4;
  s.Rotation = 0;
  s.FuzzyStrength = 5;
  const struct {
    const char* Name;
    bool UseExternal;
    QString File;
    bool Fuzzy, Empty;
    QString Background;
    bool FellBack;
    int Fuzzyness;
  } cases[] = {
      {"the cursor's image", false, external, true, false, cursor, false, 5},
      {"a file from disk", true, external, true, false, external, false, 5},
      // The missing file gives way to the cursor's image for this very pile, not the next.
      {"a missing file", true, dir.Path(QStringLiteral("gone.jpg")), false, false, cursor, true, -1},
      {"an empty playlist", false, external, true, true, QString(), false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    s.UseExternal = c.UseExternal;
    s.ExternalFile = c.File;
    s.Fuzzy = c.Fuzzy;
    // An empty playlist has no image under the cursor, so an empty path goes in along with the
    // flag, and an empty background must come out without counting as a fallback.
    const TPileApply a = ApplyPileSettings(s, c.Empty ? QString() : cursor, c.Empty);
    EXPECT_EQ(a.Params.BackgroundFile, c.Background);
    EXPECT_EQ(a.FellBackToPlaylist, c.FellBack);
    // With the blur switched off the strength of 5 is not passed on: −1 stands for no blur.
    EXPECT_EQ(a.Params.Fuzzyness, c.Fuzzyness);
    EXPECT_EQ(a.Params.PhotoWidth, 200);
    EXPECT_EQ(a.Params.PhotoSpacing, -20);
    EXPECT_EQ(a.Params.FrameSize, 4);
    EXPECT_EQ(a.Params.RotationRnd, 0);
    EXPECT_EQ(a.Params.SpacingRand, 30);  // not the panel's
  }
  // Stored values outside the panel's ranges are brought inside.
  const QString ini = dir.Path(QStringLiteral("settings.ini"));
  // Size 5 is raised to 32 and rotation 400 is lowered to 90, while a blur of 0 reads as switched
  // off. The colour is stored with red in its lowest byte, so $000000FF is pure red. Spacing is
  // left out of the file and must come back as its default, 6.
  ASSERT_TRUE(WriteWholeFile(ini, "[frmPhotoPile]\nspnPhotoSize=5\nspnRotRand=400\nspnFuzzy=0\nPhotoPileClrDlg=$000000FF\n"));
  TIniFile file(ini);
  const TPileSettings stored = PileSettingsFrom(&file);
  EXPECT_EQ(stored.PhotoSize, 32);
  EXPECT_EQ(stored.Rotation, 90);
  EXPECT_FALSE(stored.Fuzzy);
  EXPECT_EQ(stored.FrameColor, QColor(255, 0, 0));
  EXPECT_EQ(stored.Spacing, 6);
}

namespace {
// Each channel lies between 40 and 239, so a photo is never mistaken for the black background. The
// factors share no divisor with 200, so the first 200 items all differ: item 0 is (40, 40, 40),
// item 1 is (93, 137, 71).
QRgb ItemColor(int i) { return qRgb((i * 53) % 200 + 40, (i * 97) % 200 + 40, (i * 31) % 200 + 40); }

// Replaces the library's random source with a repeatable one. The engine sits behind a shared
// pointer so that copies of the function go on with one sequence instead of each restarting it. n
// must not be 0, as it is the divisor.
void SeedRandom(unsigned seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  LibraryEnv().Random = [engine](quint32 n) { return quint32((*engine)() % n); };
}

// Wires a panel to a playlist and its list and catches the picture meant for the desktop in Shown.
// A test sets screens, adds items, adjusts Params, calls Build and then reads colours out of
// Shown.
class PileOnPanel : public ::testing::Test {
protected:
  void SetUp() override {
    PreparePanel(Panel, Playlist, List, Dir);
    UsePhotoPileBuilder();
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
    SeedRandom(1);
    List.AcquireImageRes = false;
    // Takes the place of the real desktop. The conversion to RGB32 gives every pixel full alpha,
    // so colours can be compared directly. Shown stays null as long as nothing is sent.
    Panel.SetWallpaperBroadcast = [this](const TWallpaperTarget& t, QString*) {
      Shown = t.Image.convertToFormat(QImage::Format_RGB32);
      return true;
    };
    Background = Dir.Path(QStringLiteral("background.png"));
    SolidImage(1000, 600, Qt::black).save(Background);
    Params.BackgroundFile = Background;
    Params.PhotoWidth = 300;
    Params.PhotoSpacing = 6;
    // Without random shifts and turns each photo lies exactly in its cell, which CellColour relies
    // on.
    Params.SpacingRand = 0;
    Params.RotationRnd = 0;
    Params.FrameSize = 3;
    Params.Fuzzyness = 0;
  }
  void TearDown() override {
    // The library environment and the pile builder are global, so both are put back or the next
    // test would inherit the seeded numbers and the thumbs folder.
    LibraryEnv() = TLibraryEnv();
    SetPileBuilder({});
  }
  void UseScreens(const char* text) {
    QString why;
    Panel.UpdateMonitors(ParseScreensText(QString::fromLatin1(text), &why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    Panel.SetSpanStyle(dsIndiv);
  }
  // Items 0 … count − 1, each photo in its own colour; every `videoEvery`-th a video.
  void AddItems(int count, int videoEvery = 0) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
      // With videoEvery = 3 the remainder 2 picks items 2, 5, 8. The test for > 0 comes first
      // because a remainder by 0 is undefined.
      if (videoEvery > 0 && i % videoEvery == videoEvery - 1) {
        files << Dir.Write(QStringLiteral("clip%1.mp4").arg(i, 2, 10, QLatin1Char('0')), QByteArray(64, 'v'));
      } else {
        files << Dir.Path(QStringLiteral("photo%1.png").arg(i, 2, 10, QLatin1Char('0')));
        // 600 × 400 becomes 300 × 200 at the fixture's photo width, so the middle of a photo is at
        // (150, 100) in its cell. The next row starts 184 pixels down and does not cover that
        // point.
        SolidImage(600, 400, ItemColor(i)).save(files.last());
      }
    }
    List.AppendFiles(files, false);
    // Holds only if the list was empty before, so a test that adds items a second time has to
    // clear the list first.
    ASSERT_EQ(List.Count(), count);
  }
  bool Build() {
    // Params are handed over at each build, so a test may change them between two builds.
    Panel.PileParams = Params;
    return Panel.ApplyPhotoPile();
  }
  // The colour in the middle of cell (column, row) of a 1920 × 1080 monitor at x0.
  QRgb CellColour(int column, int row, int x0 = 0) const { return Shown.pixel(x0 + 42 + column * 306 + 150, 80 + row * 184 + 100); }

  TRichLog Log{nullptr, QStringLiteral("Log")};
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  TWallpaperListIO List;
  // Keeps a reference to List, which therefore has to be declared before it.
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  RPhotoPileParams Params;
  QString Background;
  QImage Shown;
};
}  // namespace

TEST_F(PileOnPanel, VideosLeaveTheirCellsToTheNextPhotoAndTheCursorFollowsThePhotos) {
  UseScreens("1920x1080+0+0");
  AddItems(30, 3);  // items 2, 5, 8 … are videos
  ASSERT_TRUE(Build());
  // The 30 cells use up 30 items, of which 10 are videos, so 20 photos are counted.
  EXPECT_EQ(Panel.GetMonitor(0)->PileCount, 20);
  // The cursor moves by the photos shown plus one, 0 + 20 + 1, and not by the 30 items that were
  // looked at.
  EXPECT_EQ(Playlist.CursorPosition(), 21);
  // Each row takes six items and shows their four photos packed from the left.
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 6; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      // Row 1 takes items 6 to 11: 8 and 11 are videos, so 6, 7, 9 and 10 fill columns 0 to 3, and
      // columns 4 and 5 show the black background.
      const int first = row * 6;
      const int photos[] = {first, first + 1, first + 3, first + 4};
      EXPECT_EQ(CellColour(column, row), column < 4 ? ItemColor(photos[column]) | 0xFF000000u : qRgb(0, 0, 0));
    }
}

TEST_F(PileOnPanel, TheBackgroundIsNeverAPhotoAndAStepOfNothingShowsOnlyIt) {
  UseScreens("1920x1080+0+0");
  AddItems(30);
  Params.BackgroundFile = List.Items(0)->LocalFile;
  ASSERT_TRUE(Build());
  // Item 0 is the background and is passed over, which leaves 29 of the 30 items; the first cell
  // goes to item 1.
  EXPECT_EQ(Panel.GetMonitor(0)->PileCount, 29);
  EXPECT_EQ(CellColour(0, 0), ItemColor(1) | 0xFF000000u);

  Params.PhotoWidth = 32;
  Params.PhotoSpacing = -100;
  // The first build moved the cursor on, so it is set back to give the second one the same start.
  Playlist.SetCursorPosition(0);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Panel.GetMonitor(0)->PileCount, 0);
  // The middle and a spot near the corner both have the background's colour, so it fills the
  // monitor and no photo lies on it.
  EXPECT_EQ(Shown.pixel(960, 540), ItemColor(0) | 0xFF000000u);
  EXPECT_EQ(Shown.pixel(5, 5), ItemColor(0) | 0xFF000000u);
  EXPECT_TRUE(Log.PlainText().contains(QStringLiteral("no room for photos"))) << Log.PlainText().toStdString();
}

TEST_F(PileOnPanel, TheSecondMonitorGoesOnWhereTheFirstStoppedAndTheCursorWraps) {
  UseScreens("*1920x1080+0+0,1920x1080+1920+0");
  AddItems(40);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Panel.GetMonitor(0)->PileCount, 30);
  // The second monitor starts at item 31 and finds only nine items up to the end, so the other 21
  // photos come from going round to the start of the list.
  EXPECT_EQ(Panel.GetMonitor(1)->PileCount, 30);
  EXPECT_EQ(CellColour(0, 0), ItemColor(0) | 0xFF000000u);
  EXPECT_EQ(CellColour(0, 0, 1920), ItemColor(31) | 0xFF000000u);  // 30 photos + 1 after the cursor
  EXPECT_EQ(Playlist.CursorPosition(), 1);                         // 62 is past the end

  // A one-item playlist has no position 1.
  List.Clear();
  AddItems(1);
  Playlist.SetCursorPosition(0);
  ASSERT_TRUE(Build());
  // The count is of filled cells and not of different photos: the single item is used 30 times.
  EXPECT_EQ(Panel.GetMonitor(0)->PileCount, 30);
  EXPECT_EQ(Playlist.CursorPosition(), 0);
  EXPECT_NE(Playlist.CurrentWallpaper(), nullptr);
}

TEST_F(PileOnPanel, ABackgroundThatCannotServe) {
  UseScreens("1920x1080+0+0");
  AddItems(3);
  // Missing: logged, nothing reaches the desktop.
  Params.BackgroundFile = Dir.Path(QStringLiteral("gone.jpg"));
  EXPECT_FALSE(Build());
  EXPECT_TRUE(Shown.isNull());
  EXPECT_TRUE(Log.PlainText().contains(QStringLiteral("PhotoPile background image not found"))) << Log.PlainText().toStdString();

  // A video: said in a box; the monitor turns black.
  Params.BackgroundFile = Dir.Write(QStringLiteral("clip.mp4"), QByteArray(64, 'v'));
  // Unlike a missing file, a video as background does not make the build fail: a picture is still
  // sent, and it is black.
  EXPECT_TRUE(Build());
  ASSERT_FALSE(Shown.isNull());
  EXPECT_EQ(Shown.pixel(960, 540), qRgb(0, 0, 0));
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_TRUE(Boxes->Shown()[0].Text.contains(QStringLiteral("Video files not supported")));
}

TEST_F(PileOnPanel, TheSameRandomNumbersBuildTheSamePile) {
  UseScreens("1920x1080+0+0");
  AddItems(12);
  Params.RotationRnd = 15;
  Params.SpacingRand = 30;
  Params.Fuzzyness = 2;
  SeedRandom(5);
  ASSERT_TRUE(Build());
  const QImage first = Shown;
  // Both the seed and the cursor must go back to their start, because the first build used up
  // random numbers and moved the cursor.
  SeedRandom(5);
  Playlist.SetCursorPosition(0);
  ASSERT_TRUE(Build());
  EXPECT_TRUE(Shown == first);
  // Another seed has to give another picture; otherwise the equality above would also hold for a
  // pile that ignores the random numbers.
  SeedRandom(6);
  Playlist.SetCursorPosition(0);
  ASSERT_TRUE(Build());
  EXPECT_FALSE(Shown == first);
}
