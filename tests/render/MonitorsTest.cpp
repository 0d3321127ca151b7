// The monitors: where each picture goes in the desktop bitmap under both placement rules, the
// overview's preview geometry, and the apply operations with the wallpaper file on disk.
#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdImageServices.h"
#include "render/rdMonitorsPnl.h"
#include "render/PanelTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// Every pixel of the rectangle has that colour.
bool AllOf(const QImage& image, const QRect& r, QRgb color) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != (color | 0xFF000000u)) return false;
  return true;
}

class MonitorsTest : public ::testing::Test {
protected:
  void SetUp() override {
    PreparePanel(Panel, Playlist, List, Dir);
    Panel.AfterChange = [this] { ++Writes; };
  }
  void UseScreens(const char* text) {
    QString why;
    Panel.UpdateMonitors(ParseScreensText(QString::fromLatin1(text), &why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  }
  // A solid picture big enough to cover a monitor without a border.
  QString Picture(const char* name, QRgb color, int w = 1000, int h = 600) {
    const QString file = Dir.Path(QString::fromLatin1(name));
    SolidImage(w, h, color).save(file);
    return file;
  }
  // A picture of colour b with the rectangle `first` in colour a, shown at a custom zoom.
  RWallpaper TwoColours(const char* name, QSize size, QRect first, QRgb a, QRgb b, int zoom) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(b);
    QPainter(&image).fillRect(first, QColor(a));
    RWallpaper w;
    w.LocalFile = Dir.Path(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(w.LocalFile));
    w.InheritProp = false;
    w.GraphProp.ZoomType = rsCustom;
    w.GraphProp.ZoomCustom = zoom;
    return w;
  }
  QImage WallpaperFile() const {
    return QImage(Panel.WallpaperFileName()).convertToFormat(QImage::Format_RGB32);
  }

  TRichLog Log{nullptr, QStringLiteral("Log")};
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  int Writes = 0;
};

TFrames Frames(std::vector<TMonFrame>& frames) {
  TFrames out;
  for (TMonFrame& f : frames) out.push_back(&f);
  return out;
}

TMonFrame Monitor(int left, int top, int width, int height, bool primary) {
  TMonFrame f;
  f.rLeft = f.vLeft = left;
  f.rTop = f.vTop = top;
  f.rWidth = width;
  f.rHeight = height;
  f.Primary = primary;
  return f;
}
}  // namespace

TEST(MonitorLayout, ShiftedCornerAndPrimaryPositionsOfTwoMonitors) {
  // Shifted: the desktop moved so its top left is (0, 0); the corner rule draws there. The
  // primary rule puts the primary at (0, 0) and wraps monitors left of or above it to the
  // bitmap's right or bottom; one straddling x = 0 keeps its real place and is drawn twice.
  struct TCase {
    const char* name;
    TMonFrame a, b;
    QSize desktop;
    QPoint shiftedA, shiftedB, primaryA, primaryB;
    int vLeft2B;
  };
  const TCase cases[] = {
      {"left of the primary", Monitor(-1920, 0, 1920, 1080, false), Monitor(0, 0, 1920, 1080, true), {3840, 1080},
       {0, 0}, {1920, 0}, {1920, 0}, {0, 0}, 0},
      {"above the primary", Monitor(0, 0, 1920, 1080, true), Monitor(0, -1080, 1920, 1080, false), {1920, 2160},
       {0, 1080}, {0, 0}, {0, 0}, {0, 1080}, 0},
      {"partly left, below", Monitor(0, 0, 1920, 1080, true), Monitor(-960, 1080, 1920, 1080, false), {2880, 2160},
       {960, 0}, {0, 1080}, {0, 0}, {-960, 1080}, 2880 - 960},
  };
  for (const TCase& c : cases) {
    std::vector<TMonFrame> frames{c.a, c.b};
    ShiftCoordinates(Frames(frames));
    EXPECT_EQ(QPoint(frames[0].sLeft, frames[0].sTop), c.shiftedA) << c.name;
    EXPECT_EQ(QPoint(frames[1].sLeft, frames[1].sTop), c.shiftedB) << c.name;
    std::vector<TMonFrame> corner = frames;
    VirtualPositionsFromCorner(Frames(corner));
    EXPECT_EQ(QPoint(corner[0].vLeft, corner[0].vTop), c.shiftedA) << c.name;
    EXPECT_EQ(QPoint(corner[1].vLeft, corner[1].vTop), c.shiftedB) << c.name;
    VirtualPositionsFromPrimary(Frames(frames), c.desktop.width(), c.desktop.height());
    EXPECT_EQ(QPoint(frames[0].vLeft, frames[0].vTop), c.primaryA) << c.name;
    EXPECT_EQ(QPoint(frames[1].vLeft, frames[1].vTop), c.primaryB) << c.name;
    EXPECT_EQ(frames[0].Placement, plPositive) << c.name;
    EXPECT_EQ(frames[1].Placement, plPositive) << c.name;
    EXPECT_EQ(frames[1].vLeft2, c.vLeft2B) << c.name;
  }
}

TEST(MonitorLayout, AMonitorStraddlingTheLeftEdgeIsDrawnAtBothEnds) {
  std::vector<TMonFrame> frames{Monitor(0, 0, 1920, 1080, true), Monitor(-960, 1080, 1920, 1080, false)};
  VirtualPositionsFromPrimary(Frames(frames), 2880, 2160);
  QImage master = SolidImage(2880, 2160, qRgb(0, 0, 0));
  frames[1].DrawIntoMaster(SolidImage(1920, 1080, qRgb(0, 200, 0)), master);
  EXPECT_TRUE(AllOf(master, QRect(0, 1080, 960, 1080), qRgb(0, 200, 0)));     // at rLeft, clipped
  EXPECT_TRUE(AllOf(master, QRect(1920, 1080, 960, 1080), qRgb(0, 200, 0)));  // at vLeft2
  EXPECT_TRUE(AllOf(master, QRect(960, 1080, 960, 1080), qRgb(0, 0, 0)));
}

TEST(MonitorLayout, DrawingBeforeThePositionsAreKnownIsAnInternalError) {
  TMonFrame f;
  f.rWidth = f.rHeight = 10;
  QImage master = SolidImage(10, 10, Qt::black);
  EXPECT_THROW(f.DrawIntoMaster(SolidImage(10, 10, Qt::black), master), EAssertionFailed);
}

TEST(MonitorPreview, ScaleFactorGivesThePanelAndThePreviewRectangle) {
  struct TCase {
    QSize Monitor;
    double Scale;
    QRect Panel;
    QRect Preview;  // left, top, right - left, height
  };
  const TCase cases[] = {
      {{1920, 1080}, 9.6, {2, 2, 200, 113}, {4, 3, 197 - 4, 81}},
      // Portrait monitors use the portrait picture and its 724-pixel screen.
      // (picture 447 x 900: left 20 x 113/447 -> 5, top 20 x 200/900 -> 4, height 724 x 200/900 -> 161)
      {{1080, 1920}, 9.6, {2, 2, 113, 200}, {5, 4, 113 - 5 + 1 - 5, 161}},
  };
  for (const TCase& c : cases) {
    TMonFrame f;
    f.rWidth = c.Monitor.width();
    f.rHeight = c.Monitor.height();
    f.sLeft = f.sTop = 0;
    f.SetSize(0, c.Scale, SourcePath(QStringLiteral("assets/system/MonitPortrait.png")),
              SourcePath(QStringLiteral("assets/system/MonitLandscape.png")));
    EXPECT_EQ(f.PanelRect, c.Panel);
    EXPECT_EQ(f.frameBMP.size(), c.Panel.size());
    EXPECT_EQ(f.PreviewRect(), c.Preview);
    EXPECT_EQ(f.Hint, QStringLiteral("%1x%2px\r\nRight click to edit.").arg(c.Monitor.width()).arg(c.Monitor.height()));
  }
}

TEST(MonitorPreview, WhiteAroundTheMonitorTakesTheWindowColourAndThePreviewFillsTheScreen) {
  TMonFrame f;
  f.rWidth = 1920;
  f.rHeight = 1080;
  f.sLeft = f.sTop = 0;
  f.ButtonFace = QColor(10, 20, 30);
  f.SetSize(0, 1.0 / 0.5125, SourcePath(QStringLiteral("assets/system/MonitPortrait.png")),
            SourcePath(QStringLiteral("assets/system/MonitLandscape.png")));  // 984 wide: the picture's own size
  ASSERT_EQ(f.frameBMP.size(), QSize(984, 554));
  EXPECT_EQ(f.frameBMP.pixel(2, f.frameBMP.height() - 2), qRgb(10, 20, 30));
  bool anyWhite = false;
  for (int y = 0; y < f.frameBMP.height() && !anyWhite; ++y)
    for (int x = 0; x < f.frameBMP.width() && !anyWhite; ++x) anyWhite = f.frameBMP.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_FALSE(anyWhite);
  f.PreviewWallpaper(SolidImage(1920, 1080, qRgb(0, 255, 0)));
  const QRect r = f.PreviewRect();
  EXPECT_TRUE(AllOf(f.frameBMP, r, qRgb(0, 255, 0)));
  EXPECT_EQ(f.frameBMP.pixel(r.left() - 1, r.center().y()) == qRgb(0, 255, 0), false);
}

TEST(MonitorPreview, PanelLayoutScalesTheWholeDesktopIntoThePanel) {
  TWallpaperListIO list;
  TPlayList playlist(list);
  TMonitorsPnl panel;
  panel.SetPlaylist(&playlist);
  panel.PortraitRes = SourcePath(QStringLiteral("assets/system/MonitPortrait.png"));
  panel.LandscapeRes = SourcePath(QStringLiteral("assets/system/MonitLandscape.png"));
  panel.PanelSize = QSize(400, 150);
  TRichLog log(nullptr, QStringLiteral("Log"));
  QString why;
  panel.UpdateMonitors(ParseScreensText(QStringLiteral("1920x1080-1920+0,*1920x1080+0+0"), &why));
  ASSERT_EQ(panel.TotalMonitors(), 2);
  // Scale 3840 / 400 x 1.01 = 9.696 (the width decides): the second frame starts at 1 + 198 + 2.
  EXPECT_EQ(panel.Frame(0)->PanelRect, QRect(2, 2, 198, 111));
  EXPECT_EQ(panel.Frame(1)->PanelRect, QRect(201, 2, 198, 111));
  EXPECT_EQ(panel.GetPrimary(), panel.Frame(1));
  EXPECT_EQ(panel.GetExpanded(), panel.Frame(2));
  EXPECT_EQ(panel.GetExpanded()->rWidth, 3840);
  EXPECT_EQ(panel.GetExpanded()->ID, QStringLiteral("$Virtual$"));
  EXPECT_THROW(panel.GetMonitor(3), EAssertionFailed);
  EXPECT_TRUE(panel.AsText().contains(QStringLiteral("Monitor: 1\r\nMonitorNum: 1\r\n")));
  EXPECT_TRUE(panel.Frame(0)->AsText().contains(QStringLiteral("Placement: Unknown \r\n\r\nPanel\r\n Top: 2\r\n")));

  // Whichever side needs more shrinking decides, each against its own side of the panel.
  const struct {
    const char* screens;
    double scale;
  } layouts[] = {
      {"1920x1080-1920+0,*1920x1080+0+0", 3840 / 400.0 * 1.01},  // side by side: the width
      {"*1920x1080+0+0,1920x1080+0+1080", 2160 / 150.0 * 1.01},  // stacked: the height
      {"*1080x1920+0+0", 1920 / 150.0 * 1.01},
  };
  for (const auto& l : layouts) {
    panel.UpdateMonitors(ParseScreensText(QString::fromLatin1(l.screens), &why));
    TFrames all;
    for (int i = 0; i < panel.FrameCount(); ++i) all.push_back(panel.Frame(i));
    EXPECT_DOUBLE_EQ(PreviewScaleFactor(all, panel.PanelSize), l.scale) << l.screens;
  }
}

TEST_F(MonitorsTest, IndividualWallpapersWriteTheFileOncePerMonitor) {
  UseScreens("*1000x600+0+0,1000x600+1000+0");
  Panel.SetSpanStyle(dsIndiv);
  QStringList files{Picture("a.png", qRgb(255, 0, 0)), Picture("b.png", qRgb(0, 255, 0)), Picture("c.png", qRgb(0, 0, 255))};
  List.AppendFiles(files, false);
  ASSERT_EQ(List.Count(), 3);
  Playlist.SetCursorPosition(0);
  Panel.ApplyNextWallpaper();  // its answer is the desktop's, which depends on the session
  EXPECT_EQ(Writes, 2);
  EXPECT_EQ(Panel.TotalChanged, 2);
  const QImage desk = WallpaperFile();
  EXPECT_TRUE(AllOf(desk, QRect(0, 0, 1000, 600), qRgb(0, 255, 0)));
  EXPECT_TRUE(AllOf(desk, QRect(1000, 0, 1000, 600), qRgb(0, 0, 255)));
  EXPECT_EQ(Playlist.CursorPosition(), 2);
  EXPECT_EQ(Panel.RecentStack().Count(), 2);

  // Cloned: one picture on both, the file written after each monitor again.
  Panel.SetSpanStyle(dsClone);
  Writes = 0;
  Panel.ApplyNextWallpaper();
  EXPECT_EQ(Writes, 2);
  EXPECT_TRUE(AllOf(WallpaperFile(), QRect(0, 0, 2000, 600), qRgb(255, 0, 0)));
  EXPECT_EQ(Playlist.CursorPosition(), 0);
}

TEST_F(MonitorsTest, OneMonitorKeepsTheOthersPictureByReadingTheFileBack) {
  UseScreens("*1000x600+0+0,1000x600+1000+0");
  Panel.SetSpanStyle(dsIndiv);
  RWallpaper red, green;
  red.LocalFile = Picture("red.png", qRgb(255, 0, 0));
  green.LocalFile = Picture("green.png", qRgb(0, 255, 0));
  Panel.ApplyWallpaperToAllMonitors(&red);
  Panel.ApplyWallpaperToMonitor(&green, 1);
  QImage desk = WallpaperFile();
  EXPECT_TRUE(AllOf(desk, QRect(0, 0, 1000, 600), qRgb(255, 0, 0)));
  EXPECT_TRUE(AllOf(desk, QRect(1000, 0, 1000, 600), qRgb(0, 255, 0)));

  // Without the file the other monitor starts from the master bitmap's colour.
  ASSERT_TRUE(QFile::remove(Panel.WallpaperFileName()));
  Panel.ApplyWallpaperToMonitor(&green, 1);
  desk = WallpaperFile();
  EXPECT_TRUE(AllOf(desk, QRect(0, 0, 1000, 600), qRgb(255, 85, 242)));
  EXPECT_TRUE(AllOf(desk, QRect(1000, 0, 1000, 600), qRgb(0, 255, 0)));

  // The file of an older, smaller desktop is not what the other monitor shows any more.
  Panel.ApplyWallpaperToAllMonitors(&red);
  UseScreens("*1200x600+0+0,1000x600+1200+0");
  Panel.ApplyWallpaperToMonitor(&green, 1);
  desk = WallpaperFile();
  ASSERT_EQ(desk.size(), QSize(2200, 600));
  EXPECT_TRUE(AllOf(desk, QRect(0, 0, 1200, 600), qRgb(255, 85, 242)));
  EXPECT_TRUE(AllOf(desk, QRect(1200, 0, 1000, 600), qRgb(0, 255, 0)));
}

TEST_F(MonitorsTest, AnAnimatedGifDroppedOnAMonitorIsRefused) {
  UseScreens("*1000x600+0+0,1000x600+1000+0");
  TTestDir fixtures;
  QString output;
  ASSERT_TRUE(RunPython({SourcePath(QStringLiteral("tests/fixtures/make_images.py")), fixtures.Path(), QStringLiteral("anim.gif")},
                        &output))
      << output.toStdString();
  RWallpaper gif;
  gif.LocalFile = fixtures.Path(QStringLiteral("anim.gif"));
  EXPECT_FALSE(Panel.ApplyWallpaperToMonitor(&gif, 0));
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_EQ(Boxes->Shown()[0].Kind, TMsgKind::mkInfo);
  EXPECT_EQ(Boxes->Shown()[0].Text,
            QStringLiteral("For the moment you cannot drag & drop animated (GIF/AVI) wallpaper here. Try instead to double "
                           "click them.\r\nThis feature will be implemented in the near future."));
  EXPECT_EQ(Panel.TotalChanged, 0);
  EXPECT_FALSE(QFile::exists(Panel.WallpaperFileName()));
}

TEST_F(MonitorsTest, AFailedWriteKeepsThePreviousWallpaperFile) {
  UseScreens("*800x600+0+0");
  RWallpaper red, green;
  red.LocalFile = Picture("red.png", qRgb(255, 0, 0));
  green.LocalFile = Picture("green.png", qRgb(0, 255, 0));
  int told = 0;
  Panel.SetWallpaperBroadcast = [&told](const TWallpaperTarget&, QString*) {
    ++told;
    return true;
  };
  const QString cannot = QStringLiteral("Cannot create ") + Panel.WallpaperFileName();
  int row = 0;
  for (const bool readsFile : {true, false}) {
    SCOPED_TRACE(readsFile ? "the desktop reads the file" : "the desktop takes the picture from memory");
    Panel.DesktopReadsFile = [readsFile] { return readsFile; };
    Writes = told = 0;
    Panel.ApplyWallpaperToAllMonitors(&red);
    ASSERT_EQ(Writes, 1);
    const int changed = Panel.TotalChanged;
    {
      // The disk fills up while the picture is written (800 x 600 x 3 bytes do not fit).
      TFileSizeLimit full(64 * 1024);
      EXPECT_FALSE(Panel.ApplyWallpaperToAllMonitors(&green));
    }
    EXPECT_EQ(Panel.TotalChanged, changed + 1);  // counted before the write
    EXPECT_EQ(Writes, 1);                        // no AfterChange
    // A desktop that reads the file never hears of one that was not written; one that takes
    // the picture from memory had it while the file was being written.
    EXPECT_EQ(told, readsFile ? 1 : 2);
    EXPECT_TRUE(AllOf(WallpaperFile(), QRect(0, 0, 800, 600), qRgb(255, 0, 0)));
    EXPECT_EQ(Log.PlainText().count(cannot), ++row);
  }
}

TEST_F(MonitorsTest, AnUnreadableFileShowsBlackWithTheReasonAndStillCounts) {
  UseScreens("*800x600+0+0");
  RWallpaper broken;
  broken.LocalFile = Dir.Write(QStringLiteral("broken.jpg"), QByteArray("not a picture at all"));
  Panel.ApplyWallpaperToAllMonitors(&broken);
  const QImage desk = WallpaperFile();
  EXPECT_EQ(desk.pixel(5, 5), qRgb(0, 0, 0));
  // The text's top is at mid-height (300), 100 pixels in: red below that line, none above.
  auto redIn = [&desk](int top, int bottom) {
    for (int x = 100; x < 400; ++x)
      for (int y = top; y < bottom; ++y)
        if (qRed(desk.pixel(x, y)) > 200 && qGreen(desk.pixel(x, y)) < 60) return true;
    return false;
  };
  EXPECT_TRUE(redIn(300, 340));
  EXPECT_FALSE(redIn(0, 300));
  EXPECT_TRUE(Log.PlainText().contains(QStringLiteral("Cannot load wallpaper broken.jpg")));
  EXPECT_EQ(broken.Played, 1);
  EXPECT_FALSE(broken.IsInvalid);

  RWallpaper missing;
  missing.LocalFile = Dir.Path(QStringLiteral("nowhere.png"));
  Panel.ApplyWallpaperToAllMonitors(&missing);
  ASSERT_FALSE(Boxes->Shown().isEmpty());
  EXPECT_EQ(Boxes->Shown().last().Text, QStringLiteral("File does not exist!\r\n") + missing.LocalFile);
  EXPECT_EQ(missing.Played, 0);
  EXPECT_TRUE(AllOf(WallpaperFile(), QRect(0, 0, 800, 600), qRgb(255, 85, 242)));  // nothing arrived: the plain fill
}

TEST_F(MonitorsTest, InheritedPropertiesComeFromThePlaylistDefaultAndStay) {
  UseScreens("*800x600+0+0");
  List.DefaultWallpaper()->GraphProp.Brightness = 60;
  RWallpaper w;
  w.LocalFile = Picture("grey.png", qRgb(100, 100, 100), 800, 600);
  w.InheritProp = true;
  w.GraphProp.Brightness = -100;
  Panel.ApplyWallpaperToAllMonitors(&w);
  EXPECT_EQ(w.GraphProp.Brightness, 60);
  EXPECT_GT(qRed(WallpaperFile().pixel(400, 300)), 100);
}

TEST_F(MonitorsTest, ExpandSpreadsOnePictureOverTheWholeDesktop) {
  UseScreens("*1000x600+0+0,1000x600+1000+0");
  Panel.SetSpanStyle(dsExpand);
  QImage halves(2000, 600, QImage::Format_RGB32);
  halves.fill(qRgb(0, 0, 255));
  QPainter(&halves).fillRect(0, 0, 1000, 600, qRgb(255, 255, 0));
  RWallpaper w;
  w.LocalFile = Dir.Path(QStringLiteral("halves.png"));
  ASSERT_TRUE(halves.save(w.LocalFile));
  Panel.ApplyWallpaper(&w);
  const QImage desk = WallpaperFile();
  EXPECT_TRUE(AllOf(desk, QRect(0, 0, 1000, 600), qRgb(255, 255, 0)));
  EXPECT_TRUE(AllOf(desk, QRect(1000, 0, 1000, 600), qRgb(0, 0, 255)));
  EXPECT_EQ(Panel.GetExpanded()->Wallpaper, &w);
}

TEST_F(MonitorsTest, ApplyFileLeavesNoTemporaryRecordBehind) {
  UseScreens("*800x600+0+0,800x600+800+0");
  Panel.ApplyFile(Picture("f.png", qRgb(1, 2, 3)));
  EXPECT_EQ(Panel.RecentStack().Count(), 0);
  EXPECT_EQ(Panel.Frame(0)->Wallpaper, nullptr);
  EXPECT_TRUE(AllOf(WallpaperFile(), QRect(0, 0, 1600, 600), qRgb(1, 2, 3)));

  // The panic picture (a dark blue gradient from (18, 40, 70) to (38, 90, 150), top to bottom)
  // the same on both monitors, and nothing played.
  ASSERT_TRUE(Panel.ApplyPanicWallpaper());
  const QImage desk = WallpaperFile();
  EXPECT_EQ(desk.copy(0, 0, 800, 600), desk.copy(800, 0, 800, 600));
  const QRgb middle = desk.pixel(400, 300);
  EXPECT_NEAR(qRed(middle), 28, 3);
  EXPECT_NEAR(qGreen(middle), 65, 3);
  EXPECT_NEAR(qBlue(middle), 110, 3);
  EXPECT_EQ(Panel.RecentStack().Count(), 0);
}

TEST(ScreenReport, ListsTheDesktopAndEveryMonitor) {
  QString why;
  const QString report = ScreenReport(ParseScreensText(QStringLiteral("*1920x1080+0+0,1280x1024-1280+0"), &why));
  EXPECT_TRUE(report.startsWith(QStringLiteral(" [SCREEN]\r\n\r\n  Total monitors: \t2\r\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("  Desktop rect:\tTop: 0,  Left: -1280,  Bottom: 1080,  Right: 1920\r\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("  Desktop size: \t3200x1080\r\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("  Monitor 1\r\n    Monitor no: \t1\r\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("    Left: \t\t-1280\r\n")));
  // Of the empty line after the last monitor one line break is left.
  EXPECT_TRUE(report.endsWith(QStringLiteral("    DPI: \t\t96\r\n")));
}

TEST_F(MonitorsTest, DeletingTheShownWallpaperKeepsOrRemovesTheFile) {
  UseScreens("*800x600+0+0");
  QStringList files{Picture("keep.png", qRgb(9, 9, 9)), Picture("bin.png", qRgb(8, 8, 8))};
  List.AppendFiles(files, false);
  ASSERT_EQ(List.Count(), 2);
  TMonFrame* frame = Panel.Frame(0);
  struct TCase {
    bool Physically;
    bool FileStays;
  };
  for (const TCase& c : {TCase{false, true}, TCase{true, false}}) {
    PWallpaper shown = List.Items(0);
    const QString file = shown->LocalFile;
    Panel.ApplyWallpaperToAllMonitors(shown);
    ASSERT_EQ(frame->Wallpaper, shown);
    frame->Delete(c.Physically);
    EXPECT_EQ(QFile::exists(file), c.FileStays) << c.Physically;
    EXPECT_EQ(List.FindFile(file), -1);
    EXPECT_EQ(frame->Wallpaper, nullptr);
    EXPECT_EQ(Panel.RecentStack().Count(), 0);  // the history forgets the deleted record
  }
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(MonitorsTest, EveryWayARecordLeavesTheListClearsItFromTheMonitorsAndTheHistory) {
  UseScreens("*800x600+0+0,800x600+800+0");  // clone: both monitors borrow the same record
  const QString a = Picture("a.png", qRgb(10, 0, 0));
  const QString b = Picture("b.png", qRgb(0, 10, 0));
  const QString saved = Dir.Path(QStringLiteral("other.Korvex"));
  {
    TWallpaperListIO other;
    other.RememberAsLast = false;
    QStringList one{b};
    other.AppendFiles(one, false);
    ASSERT_TRUE(other.SaveAs(saved, 0));
  }
  const std::vector<std::pair<const char*, std::function<void()>>> removals = {
      {"DeleteItem", [&] { List.DeleteItem(List.FindFile(a)); }},
      {"Clear", [&] { List.Clear(); }},
      {"Load", [&] {
         int cursor = 0;
         List.Load(saved, cursor);
       }},
      {"DeleteDuplicates", [&] { List.DeleteDuplicates(); }},  // the last copy of "a" stays
      {"RemovePlayed", [&] { List.RemovePlayed(); }},
      {"DeleteDeadFiles", [&] {
         QFile::remove(a);
         List.DeleteDeadFiles();
       }},
      {"DeleteRange", [&] { List.DeleteRange(QRect(0, 0, 1, 1), 1, false); }},
  };
  for (const auto& [name, remove] : removals) {
    List.Clear();
    Picture("a.png", qRgb(10, 0, 0));
    QStringList files{a, b, a};  // the shown record first, a second copy last
    List.AppendFiles(files, false);
    ASSERT_EQ(List.Count(), 3);
    PWallpaper shown = List.Items(0);
    ASSERT_TRUE(Panel.ApplyWallpaperToAllMonitors(shown)) << name;
    ASSERT_EQ(Panel.Frame(0)->Wallpaper, shown) << name;
    ASSERT_EQ(Panel.Frame(1)->Wallpaper, shown) << name;
    remove();
    EXPECT_EQ(Panel.Frame(0)->Wallpaper, nullptr) << name;
    EXPECT_EQ(Panel.Frame(1)->Wallpaper, nullptr) << name;
    EXPECT_EQ(Panel.RecentStack().Count(), 0) << name;
  }

  // The reported case: removed on monitor 1, a new item added, "delete from disk" on monitor 2.
  List.Clear();
  Picture("a.png", qRgb(10, 0, 0));
  QStringList files{a};
  List.AppendFiles(files, false);
  ASSERT_TRUE(Panel.ApplyWallpaperToAllMonitors(List.Items(0)));
  Panel.Frame(0)->Delete(false);
  const QString c = Picture("c.png", qRgb(0, 0, 10));
  List.AppendFile(c);
  Panel.Frame(1)->Delete(true);
  EXPECT_TRUE(QFile::exists(c));
  EXPECT_EQ(List.Count(), 1);
}

TEST_F(MonitorsTest, AHugeCustomZoomIsCutToTheMonitorBeforeItIsEnlarged) {
  UseScreens("*800x600+0+0");
  // Left half red, right half blue: at 1000 % the monitor sees the middle, where they meet.
  RWallpaper zoomed =
      TwoColours("halves.png", {1920, 1080}, QRect(0, 0, 960, 1080), qRgb(200, 0, 0), qRgb(0, 0, 200), 1000);
  ASSERT_TRUE(Panel.ApplyWallpaperToAllMonitors(&zoomed));
  const QImage desk = WallpaperFile();
  ASSERT_EQ(desk.size(), QSize(800, 600));
  EXPECT_TRUE(AllOf(desk, QRect(0, 0, 380, 600), qRgb(200, 0, 0)));
  EXPECT_TRUE(AllOf(desk, QRect(420, 0, 380, 600), qRgb(0, 0, 200)));
}

TEST_F(MonitorsTest, AMonitorWithATinyPictureShowsNoLeftoverMemory) {
  UseScreens("*800x600+0+0,800x600+800+0");
  Panel.SetSpanStyle(dsIndiv);
  RWallpaper normal, tiny;
  normal.LocalFile = Picture("normal.png", qRgb(30, 60, 90));
  tiny.LocalFile = Picture("tiny.png", qRgb(200, 10, 10), 10, 10);  // tiled to a strip under 12 pixels high
  ASSERT_TRUE(Panel.ApplyWallpaperToMonitor(&normal, 0));
  ASSERT_TRUE(Panel.ApplyWallpaperToMonitor(&tiny, 1));
  const QImage desk = WallpaperFile();
  QSet<QRgb> colours;
  for (int y = 20; y < 600; ++y)  // below the strip
    for (int x = 800; x < 1600; ++x) colours.insert(desk.pixel(x, y));
  EXPECT_EQ(colours.size(), 1);
}

TEST(MonitorParts, EachMonitorGetsItsOwnNamedPartOfTheDesktopPicture) {
  QString why;
  const auto parts = MonitorParts(ParseScreensText(QStringLiteral("*1920x1080+0+0,1280x1024-1280+0"), &why));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].Name, QStringLiteral("Monitor1"));
  EXPECT_EQ(parts[0].Virtual, QRect(0, 0, 1920, 1080));
  EXPECT_EQ(parts[0].InImage, QRect(1280, 0, 1920, 1080));
  EXPECT_EQ(parts[1].Name, QStringLiteral("Monitor2"));
  EXPECT_EQ(parts[1].InImage, QRect(0, 0, 1280, 1024));
}

TEST_F(MonitorsTest, TurningLeftAndRightInTheMonitorPipeline) {
  UseScreens("*800x600+0+0");
  // Portrait, top half red, bottom half blue; kept at its size, then turned to fill 800 x 600.
  RWallpaper w = TwoColours("portrait.png", {600, 800}, QRect(0, 0, 600, 400), qRgb(200, 0, 0), qRgb(0, 0, 200), 100);
  const struct {
    TRotateSense Turn;
    QRgb Left, Right;
  } cases[] = {{roRight, qRgb(0, 0, 200), qRgb(200, 0, 0)},   // clockwise: the top goes right
               {roLeft, qRgb(200, 0, 0), qRgb(0, 0, 200)}};  // anticlockwise: the top goes left
  for (const auto& c : cases) {
    w.GraphProp.Rotate = c.Turn;
    ASSERT_TRUE(Panel.ApplyWallpaperToAllMonitors(&w));
    const QImage desk = WallpaperFile();
    EXPECT_TRUE(AllOf(desk, QRect(10, 10, 380, 580), c.Left)) << int(c.Turn);
    EXPECT_TRUE(AllOf(desk, QRect(410, 10, 380, 580), c.Right)) << int(c.Turn);
  }
  // Turned, 500 x 1000 becomes 1000 x 500: too wide only, so only its width is cut (to 800,
  // centred); the rows stay whole between the bands.
  RWallpaper tall = TwoColours("tall.png", {500, 1000}, QRect(0, 0, 500, 500), qRgb(200, 0, 0), qRgb(0, 0, 200), 100);
  tall.GraphProp.Rotate = roRight;
  ASSERT_TRUE(Panel.ApplyWallpaperToAllMonitors(&tall));
  const QImage desk = WallpaperFile();
  EXPECT_TRUE(AllOf(desk, QRect(10, 60, 380, 480), qRgb(0, 0, 200)));
  EXPECT_TRUE(AllOf(desk, QRect(410, 60, 380, 480), qRgb(200, 0, 0)));
}

// Stepping on through the playlist: the next picture decoded ahead shows exactly what a
// decode at that moment would, a file rewritten meanwhile shows its new picture, and a
// shuffled playlist prepares nothing.
TEST_F(MonitorsTest, APreparedNextPictureIsWhatADecodeThenWouldGiveAndNeverAStaleOne) {
  SetStartupInProgress(false);
  UseScreens("*640x360+0+0");
  QImage shown;
  Panel.SetWallpaperBroadcast = [&shown](const TWallpaperTarget& t, QString*) {
    shown = t.Image.copy();
    return true;
  };
  QStringList files;
  for (const auto& [name, colour] : {std::pair{"a.jpg", 0xC02020u}, std::pair{"b.jpg", 0x2040C0u}, std::pair{"c.jpg", 0x20A040u}}) {
    files << Dir.Path(QString::fromLatin1(name));
    QImage photo = SolidImage(1280, 720, colour);
    QPainter(&photo).fillRect(100, 50, 300, 200, Qt::white);  // detail, so a wrong fit shows
    ASSERT_TRUE(photo.save(files.last(), "JPG", 90));
  }
  List.AppendFiles(files, false);
  auto centre = [&shown] { return QColor(shown.pixel(shown.width() / 2, shown.height() / 2)); };

  Playlist.SetCursorPosition(0);
  ASSERT_TRUE(Panel.ApplyNextWallpaper());
  const QImage decodedThen = shown;
  Playlist.SetCursorPosition(0);
  Panel.PrepareNextChange();
  ASSERT_TRUE(Panel.ApplyNextWallpaper());
  EXPECT_EQ(Panel.PreparedChangesUsed(), 1);
  EXPECT_TRUE(shown == decodedThen) << "the prepared decode gives other pixels";
  EXPECT_EQ(Playlist.CurrentWallpaper()->LocalFile, files[1]);

  // c is prepared, then rewritten in another colour before the change.
  Panel.PrepareNextChange();
  Panel.DropPreparedChange();
  Panel.PrepareNextChange();
  Panel.WaitForPreparedChange();  // decoded before the rewrite, however busy the machine
  QImage other = SolidImage(1280, 720, 0xE0E020u);
  ASSERT_TRUE(other.save(files[2], "JPG", 90));
  QFile c(files[2]);
  ASSERT_TRUE(c.open(QIODevice::ReadWrite));
  ASSERT_TRUE(c.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  c.close();
  ASSERT_TRUE(Panel.ApplyNextWallpaper());
  EXPECT_EQ(Panel.PreparedChangesUsed(), 1) << "a rewritten file is decoded again";
  EXPECT_GT(centre().red(), 200);
  EXPECT_GT(centre().green(), 200) << "the picture from before the rewrite was shown";

  List.Shuffle = true;
  Panel.PrepareNextChange();
  ASSERT_TRUE(Panel.ApplyNextWallpaper());
  EXPECT_EQ(Panel.PreparedChangesUsed(), 1);
}
