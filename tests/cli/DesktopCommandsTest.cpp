// korvexctl set, next and render against private X servers: what the root window shows is
// read back and compared with the frame's own rendering of each monitor.
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "library/KxWallpaperListIO.h"
#include "platform/Screens.h"
#include "render/rdImageServices.h"
#include "render/rdMonFrame.h"
#include "render/rdMonitorsPnl.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// KORVEXCTL has to be a string literal supplied by the build, because QStringLiteral accepts
// nothing else. The call returns after the program has ended, so tests that need several runs at
// once start QProcess themselves.
TRun Korvexctl(const QStringList& args, const QProcessEnvironment& env, const QString& home) {
  return RunProgram(QStringLiteral(KORVEXCTL), args, home, env);
}

// Red climbs along x, green along y, and blue mixes both, so a shifted, flipped or badly scaled
// copy does not compare equal. The seed moves red and blue: with seed 200 the right edge of a 1000
// pixel image has red 254 + 200 = 454, which the mask brings back to 198. Tests give their
// pictures different seeds to tell them apart. w and h must not be zero, as they divide.
QImage Pattern(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 255 / w + seed) & 255, (y * 255 / h) & 255, ((x ^ y) + seed * 7) & 255));
  return image;
}

// What one monitor of that size shows of the image, rendered by a frame of our own.
QImage FrameRendering(const QString& image, QSize monitor) {
  // The frame keeps plain pointers to the playlist and the record. They are declared before it, so
  // they are destroyed after it.
  TWallpaperListIO list;
  TPlayList playlist(list);
  RWallpaper record;
  record.LocalFile = image;
  TMonFrame frame;
  frame.rWidth = monitor.width();
  frame.rHeight = monitor.height();
  frame.Playlist = &playlist;
  frame.Wallpaper = &record;
  // QImage's operator== returns false for images of different formats even when they look alike.
  // Both sides of a comparison therefore have to be RGB32.
  return frame.loadWallpaper(monitor.width(), monitor.height()).convertToFormat(QImage::Format_RGB32);
}

QImage Rgb32(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

// gtest builds a new fixture object for each test, so the directory member and the source picture
// are set up again every time and no test depends on another's leftovers.
class KorvexctlDesktop : public ::testing::Test {
protected:
  void SetUp() override {
    // The test process renders the expected pictures itself through FrameRendering, so the image
    // services are set up here as well, before any test body runs.
    UseRenderImageServices();
    Image = Dir.Path(QStringLiteral("photo.png"));
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
    // picture.
    ASSERT_TRUE(Pattern(1600, 1000, 0).save(Image));
  }
  TRichLog Log{nullptr, QStringLiteral("Log")};
  TTestDir Dir;
  QString Image;
};

// Monitors and Rects describe the same screens and must be changed together: the strings configure
// the server, the rectangles say where to look in what is read back. A string reads name,
// WIDTHxHEIGHT, +X+Y, and a leading * marks the primary.
struct TLayout {
  const char* Name;
  QSize Root;
  QStringList Monitors;      // for xrandr
  std::vector<QRect> Rects;  // the same, as rectangles
};
}  // namespace

TEST_F(KorvexctlDesktop, SetShowsEachMonitorsRenderingOnTheRootWindowAndTheFileEqualsTheRoot) {
  // The second layout leaves a gap on purpose: the landscape monitor ends at row 1080 while the
  // portrait one goes on to row 1920.
  const TLayout layouts[] = {
      {"side by side", {3840, 1080}, {"LEFT 1920x1080+0+0", "*RIGHT 1920x1080+1920+0"}, {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
      {"landscape and portrait", {3000, 1920}, {"*LAND 1920x1080+0+0", "PORT 1080x1920+1920+0"}, {{0, 0, 1920, 1080}, {1920, 0, 1080, 1920}}},
  };
  for (const TLayout& l : layouts) {
    SCOPED_TRACE(l.Name);
    // A server per layout: its size is fixed at the start, and nothing painted for one layout can
    // be mistaken for the next one's result.
    TXvfb x(l.Root);
    ASSERT_TRUE(x.Started());
    ASSERT_EQ(x.SetMonitors(l.Monitors), QString());
    // The folder is named after the layout, so a bitmap left by the first round cannot stand in
    // for one that the second failed to write.
    const QString folder = Dir.Path(QString::fromLatin1(l.Name));
    const TRun run = Korvexctl({QStringLiteral("set"), Image, QStringLiteral("--folder"), folder}, x.Environment(),
                               Dir.Path(QStringLiteral("home")));
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QImage root = x.ReadRoot();
    // A fatal check, because the rectangles below assume this size; copy() past an image's edge
    // would fill in blank pixels instead of failing.
    ASSERT_EQ(root.size(), l.Root);
    for (const QRect& r : l.Rects) EXPECT_TRUE(root.copy(r) == FrameRendering(Image, r.size())) << r.x();
    const QImage file = Rgb32(QImage(folder + QStringLiteral("/KorvexWallpaper.bmp")));
    // Rgb32 has already converted the picture, so this holds for any file that loads. A missing or
    // unreadable one gives a null image with depth 0.
    EXPECT_EQ(file.depth(), 32);
    EXPECT_TRUE(file == root);
    // What no monitor covers shows the master bitmap's colour (red 255, green 85, blue 242).
    if (l.Root.height() > 1080) {
      // Column 10, row 1500 is below the landscape monitor (rows 0 to 1079) and left of the
      // portrait one, which starts at column 1920.
      EXPECT_EQ(root.pixel(10, 1500), qRgb(255, 85, 242));
    }
  }
}

TEST_F(KorvexctlDesktop, TheFileIsA24BitBmpAndASecondSetFreesThePreviousPixmap) {
  TXvfb x({1600, 900});
  ASSERT_TRUE(x.Started());
  const QString folder = Dir.Path(QStringLiteral("out"));
  const QString home = Dir.Path(QStringLiteral("home"));
  ASSERT_EQ(Korvexctl({QStringLiteral("set"), Image, QStringLiteral("--folder"), folder}, x.Environment(), home).Code, 0);
  const QByteArray bmp = ReadWholeFile(folder + QStringLiteral("/KorvexWallpaper.bmp"));
  // The two headers take 14 + 40 = 54 bytes. This must be fatal, as byte 28 is indexed below.
  ASSERT_GE(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  EXPECT_EQ(quint8(bmp[28]), 24);
  // A BMP row is padded to a multiple of 4 bytes. 1600 * 3 = 4800 already is one, so the size is
  // exactly 54 + 4800 * 900 = 4320054. Another width could need padding in this sum.
  EXPECT_EQ(bmp.size(), 54 + 1600 * 3 * 900);
  const quint32 first = x.RootPixmapProperty("_XROOTPMAP_ID");
  // 0 is X's None, so a zero here would mean that no pixmap was published.
  ASSERT_NE(first, 0u);
  // By convention both properties name the same pixmap. Programs that set the root window compare
  // the two before they free the previous owner's pixmap, so a mismatch would leave it behind.
  EXPECT_EQ(x.RootPixmapProperty("ESETROOT_PMAP_ID"), first);

  const QString second = Dir.Path(QStringLiteral("second.png"));
  // Another shape and another seed, so the final comparison cannot succeed with the first picture
  // still on the root window.
  ASSERT_TRUE(Pattern(800, 1200, 90).save(second));
  ASSERT_EQ(Korvexctl({QStringLiteral("set"), second, QStringLiteral("--folder"), folder}, x.Environment(), home).Code, 0);
  const quint32 next = x.RootPixmapProperty("_XROOTPMAP_ID");
  EXPECT_NE(next, first);
  // The command has already exited here. An X server normally frees a client's pixmaps when it
  // disconnects, so the pixmap must have been made to outlive its creator.
  EXPECT_TRUE(x.PixmapExists(next));
  // Without this release each change of wallpaper would leave one more full-screen pixmap in the
  // server.
  EXPECT_FALSE(x.PixmapExists(first));
  EXPECT_TRUE(x.ReadRoot() == FrameRendering(second, {1600, 900}));
}

TEST_F(KorvexctlDesktop, ScreensLeftOfThePrimaryComeFromQtAndLandAtTheBitmapsLeft) {
  // Qt's offscreen platform can describe a monitor at negative coordinates; the X server only
  // receives the picture.
  TXvfb x({3200, 1080});
  ASSERT_TRUE(x.Started());
  const QString config = Dir.Write(
      QStringLiteral("screens.json"),
      R"({"screens": [
  {"name": "PRIMARY", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "LEFT", "x": -1280, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  QProcessEnvironment env = x.Environment();
  // Naming a platform explicitly makes the command take its monitors from Qt. DISPLAY is still in
  // the environment, so the finished picture goes to the private server.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
  const TRun run = Korvexctl({QStringLiteral("set"), Image, QStringLiteral("--folder"), Dir.Path(QStringLiteral("out"))},
                             env, Dir.Path(QStringLiteral("home")));
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QImage root = x.ReadRoot();
  // The bitmap starts at the leftmost monitor: x -1280 becomes column 0 and the primary's x 0
  // becomes column 1280.
  EXPECT_TRUE(root.copy(0, 0, 1280, 1024) == FrameRendering(Image, {1280, 1024}));
  EXPECT_TRUE(root.copy(1280, 0, 1920, 1080) == FrameRendering(Image, {1920, 1080}));
  // The left monitor is 1024 rows high in a bitmap of 1080, so row 1050 under it is covered by no
  // monitor and shows the background colour.
  EXPECT_EQ(root.pixel(640, 1050), qRgb(255, 85, 242));
}

TEST_F(KorvexctlDesktop, NextAdvancesThePlaylistAndSavesTheCursorAndCounters) {
  TXvfb x({2000, 600});
  ASSERT_TRUE(x.Started());
  // Two monitors of equal size, so one next consumes two playlist items and either item could be
  // drawn on either monitor; the comparisons below pin down which goes where.
  ASSERT_EQ(x.SetMonitors({QStringLiteral("*A 1000x600+0+0"), QStringLiteral("B 1000x600+1000+0")}), QString());
  QStringList images;
  for (int i = 0; i < 3; ++i) {
    images << Dir.Path(QStringLiteral("p%1.png").arg(i));
    ASSERT_TRUE(Pattern(1000, 600, i * 40).save(images.last()));
  }
  images << Dir.Path(QStringLiteral("gone.png"));  // listed, then deleted: skipped
  ASSERT_TRUE(Pattern(1000, 600, 200).save(images.last()));
  const QString list = Dir.Path(QStringLiteral("list.Korvex"));
  {
    // The block ends the writer's life before the command opens the same file.
    TWallpaperListIO io;
    io.NewPlaylist(list);
    io.FileThreshSmall = 0;  // the pattern pictures compress well
    io.AppendFiles(images, false);
    // Guards the indexes used below: had AppendFiles dropped a picture, items 1 and 2 would be
    // different files.
    ASSERT_EQ(io.Count(), 4);
    // The argument is the cursor to store. Starting from item 0, the first next shows items 1 and
    // 2.
    ASSERT_TRUE(io.Save(0));
  }
  QFile::remove(images.last());
  const QString home = Dir.Path(QStringLiteral("home"));
  const QString folder = Dir.Path(QStringLiteral("out"));
  const TRun run = Korvexctl({QStringLiteral("next"), list, QStringLiteral("--folder"), folder}, x.Environment(), home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // Individual wallpapers: the two items after the cursor, one per monitor.
  const QImage root = x.ReadRoot();
  EXPECT_TRUE(root.copy(0, 0, 1000, 600) == FrameRendering(images[1], {1000, 600}));
  EXPECT_TRUE(root.copy(1000, 0, 1000, 600) == FrameRendering(images[2], {1000, 600}));
  TWallpaperListIO io;
  int cursor = -1;
  ASSERT_TRUE(io.Load(list, cursor));
  // The cursor rests on the last item shown, not on the one to show next: from 0 it passes 1 for
  // the first monitor and stops at 2 for the second.
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(io.Items(1)->Played, 1);
  EXPECT_EQ(io.Items(2)->Played, 1);
  EXPECT_EQ(io.Items(0)->Played, 0);

  // The next round passes the missing file and wraps around.
  ASSERT_EQ(Korvexctl({QStringLiteral("next"), list, QStringLiteral("--folder"), folder}, x.Environment(), home).Code, 0);
  ASSERT_TRUE(io.Load(list, cursor));
  // From 2 the round passes item 3, whose file is gone, wraps to 0 for the first monitor and stops
  // at 1 for the second. Item 1 has then been shown twice and item 0 once, which the counters
  // confirm.
  EXPECT_EQ(cursor, 1);
  EXPECT_EQ(io.Items(0)->Played, 1);
  EXPECT_EQ(io.Items(1)->Played, 2);
}

TEST_F(KorvexctlDesktop, RenderComposesWithoutADisplayByEitherPlacementRule) {
  const QString out = Dir.Path(QStringLiteral("desk.bmp"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // With DISPLAY gone an attempt to reach an X server fails, so a successful run shows that render
  // needs none.
  env.remove(QStringLiteral("DISPLAY"));
  // Signs belong to the offsets: 1280x1024-1280+0 is a monitor at x -1280, y 0, directly left of
  // the primary.
  const QString screens = QStringLiteral("*1920x1080+0+0,1280x1024-1280+0");
  struct TCase {
    const char* Placement;
    // The column in the output bitmap where each monitor's part begins. With the primary rule the
    // left monitor's x -1280 wraps around the total width: -1280 + 3200 = 1920.
    int LeftMonitorAt, PrimaryAt;
  };
  // From the corner: the left monitor first. From the primary: the primary first, the left one after it.
  for (const TCase& c : {TCase{"corner", 0, 1280}, TCase{"primary", 1920, 0}}) {
    SCOPED_TRACE(c.Placement);
    const TRun run = Korvexctl({QStringLiteral("render"), Image, QStringLiteral("--screens"), screens, QStringLiteral("--out"),
                                out, QStringLiteral("--placement"), QString::fromLatin1(c.Placement)},
                               env, Dir.Path(QStringLiteral("home")));
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QImage desk = Rgb32(QImage(out));
    // The widths add up, 1280 + 1920, and the height is the larger of 1024 and 1080.
    ASSERT_EQ(desk.size(), QSize(3200, 1080));
    EXPECT_TRUE(desk.copy(c.LeftMonitorAt, 0, 1280, 1024) == FrameRendering(Image, {1280, 1024}));
    EXPECT_TRUE(desk.copy(c.PrimaryAt, 0, 1920, 1080) == FrameRendering(Image, {1920, 1080}));
  }
  const TRun bad = Korvexctl({QStringLiteral("render"), Image, QStringLiteral("--screens"), QStringLiteral("19x"),
                              QStringLiteral("--out"), out},
                             env, Dir.Path(QStringLiteral("home")));
  // Exit code 2 is for arguments the command refuses. A request that is valid but cannot be met
  // ends with 1, as in the day and night test.
  EXPECT_EQ(bad.Code, 2);
  EXPECT_TRUE(bad.Err.contains(QStringLiteral("Not a monitor"))) << bad.Err.toStdString();
}

// Each next loads the playlist, moves the cursor and saves the file. If two processes did that
// from the same starting state, one of the steps would be lost, so the commands have to take
// turns.
TEST_F(KorvexctlDesktop, TwentyNextsAtOnceMoveTheCursorTwentyTimes) {
  TXvfb x({320, 200});
  ASSERT_TRUE(x.Started());
  ASSERT_EQ(x.SetMonitors({QStringLiteral("*A 320x200+0+0")}), QString());
  QStringList images;
  for (int i = 0; i < 3; ++i) {
    images << Dir.Path(QStringLiteral("n%1.png").arg(i));
    ASSERT_TRUE(Pattern(320, 200, i * 50).save(images.last()));
  }
  const QString list = Dir.Path(QStringLiteral("busy.Korvex"));
  {
    TWallpaperListIO io;
    io.RememberAsLast = false;
    io.NewPlaylist(list);
    io.FileThreshSmall = 0;
    io.AppendFiles(images, false);
    ASSERT_TRUE(io.Save(0));
  }
  const QString home = Dir.Path(QStringLiteral("home"));
  // QProcess can be neither copied nor moved, hence the pointers. If an assertion leaves the test
  // early, their destructors kill whatever is still running.
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int i = 0; i < 20; ++i) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = x.Environment();
    // These processes do not go through Korvexctl, so the settings directory has to be pointed at
    // the test's own by hand. Without it they would use the settings of whoever runs the tests.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    p->setProcessEnvironment(env);
    // Twenty sanitizer-built processes starting at once on a small machine queue for a while.
    p->start(QStringLiteral(KORVEXCTL), {QStringLiteral("next"), list, QStringLiteral("--folder"), Dir.Path(QStringLiteral("out")),
                                         QStringLiteral("--wait"), QStringLiteral("110")});
    runs.push_back(std::move(p));
  }
  // Waiting begins after the last start; waiting inside the first loop would run the commands one
  // after another and test nothing. The limit of 120 seconds is a little above the 110 passed to
  // --wait.
  for (auto& p : runs) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  TWallpaperListIO io;
  int cursor = -1;
  ASSERT_TRUE(io.Load(list, cursor));
  int played = 0;
  // The sum finds lost steps that the cursor can miss, since the cursor repeats every three: 17
  // steps would also end on item 2, just like 20.
  for (int i = 0; i < io.Count(); ++i) played += io.Items(i)->Played;
  EXPECT_EQ(played, 20);
  EXPECT_EQ(cursor, 20 % 3);  // one step per command, from the first item
}

TEST_F(KorvexctlDesktop, ProgramsWeStartSeeTheUsersEnvironmentNotOurs) {
  TXvfb x(QSize(800, 600));
  ASSERT_TRUE(x.Started());
  // A stand-in gsettings that writes down the environment it was started with.
  const QString bin = Dir.Path(QStringLiteral("bin"));
  QDir().mkpath(bin);
  const QString dump = Dir.Path(QStringLiteral("env.txt"));
  const QString script = bin + QStringLiteral("/gsettings");
  {
    // The block closes the file before it is run. Until then the text may still sit in QFile's
    // buffer, and Linux refuses to execute a file that is open for writing.
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script appends, so if it is called several times in one run every call's environment is
    // kept and checked.
    f.write(QStringLiteral("#!/bin/sh\nenv >> '%1'\n").arg(dump).toUtf8());
  }
  // A newly written file has no execute bit, and the search through PATH would pass over it.
  QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
  struct Row {
    // The two rows cover both directions: a variable the user never set must not appear in the
    // started program, and one the user did set must arrive with its own value.
    const char* UserTunables;  // nullptr: none set
  } rows[] = {{nullptr}, {"glibc.malloc.check=0"}};
  for (const Row& row : rows) {
    // Because the script appends, the first row's lines would otherwise be checked against the
    // second row's expectations.
    QFile::remove(dump);
    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    // Clears a value the tests themselves may have been started with; the first row would
    // otherwise not be the unset case.
    env.remove(QStringLiteral("GLIBC_TUNABLES"));
    if (row.UserTunables) env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(row.UserTunables));
    const TRun run = Korvexctl({QStringLiteral("set"), Image, QStringLiteral("--folder"), Dir.Path(QStringLiteral("out"))}, env,
                               Dir.Path(QStringLiteral("home")));
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString seen = QString::fromUtf8(ReadWholeFile(dump));
    // An empty dump would satisfy the checks in the loop below without testing anything.
    ASSERT_FALSE(seen.isEmpty()) << "the stand-in gsettings did not run";
    for (const QString& line : seen.split(QLatin1Char('\n'))) {
      EXPECT_FALSE(line.startsWith(QLatin1String("KORVEX_"))) << line.toStdString();
      // set draws on the offscreen platform; that choice is ours, not the desktop's programs'.
      EXPECT_FALSE(line.startsWith(QLatin1String("QT_QPA_PLATFORM="))) << line.toStdString();
      if (line.startsWith(QLatin1String("GLIBC_TUNABLES="))) {
        // When the user set nothing, any such line fails here, and the failure message shows the
        // value that got through.
        EXPECT_EQ(line, QStringLiteral("GLIBC_TUNABLES=") + QString::fromLatin1(row.UserTunables ? row.UserTunables : "(none)"));
      }
    }
    // The loop judges a line that is present but cannot notice one that is absent. This check
    // catches a user's value that was dropped on the way.
    EXPECT_EQ(seen.contains(QStringLiteral("GLIBC_TUNABLES=")), row.UserTunables != nullptr);
  }
}

namespace {
// Writes a playlist with its cursor on the first item and returns its path, or an empty string on
// failure. The pictures must already exist on disk.
QString SavedPlaylist(const QString& file, QStringList images) {
  const qsizetype count = images.size();
  TWallpaperListIO io;
  io.RememberAsLast = false;
  io.NewPlaylist(file);
  io.FileThreshSmall = 0;
  io.AppendFiles(images, false);
  // The condition groups as (count matches && saved), so a list that lost a picture is not written
  // at all.
  return io.Count() == count && io.Save(0) ? file : QString();
}

// Reads the file afresh, so it sees what another process saved. A list that does not load gives
// -1, which no expected index equals.
int SavedCursor(const QString& file) {
  TWallpaperListIO io;
  int cursor = -1;
  return io.Load(file, cursor) ? cursor : -1;
}
}  // namespace

TEST_F(KorvexctlDesktop, TheTimedModeMovesTheCursorTheDayNightModeLeavesIt) {
  TXvfb x({640, 400});
  ASSERT_TRUE(x.Started());
  ASSERT_EQ(x.SetMonitors({QStringLiteral("*A 640x400+0+0")}), QString());
  QStringList images;
  // The modes choose by file name: 08-00 and 12-30 are times of day for the timed mode, and the
  // word night marks the one picture that the day and night mode shows after dark.
  const char* const names[] = {"breakfast 08-00.png", "lunch 12-30.png", "night sky.png"};
  for (int i = 0; i < 3; ++i) {
    images << Dir.Path(QString::fromLatin1(names[i]));
    ASSERT_TRUE(Pattern(640, 400, i * 60).save(images.last()));
  }
  const QString list = SavedPlaylist(Dir.Path(QStringLiteral("modes.Korvex")), images);
  ASSERT_FALSE(list.isEmpty());
  const QString home = Dir.Path(QStringLiteral("home"));
  QProcessEnvironment env = x.Environment();
  // Iceland keeps UTC all year without daylight saving, so the times given to --at mean the same
  // moment on any machine.
  env.insert(QStringLiteral("TZ"), QStringLiteral("Atlantic/Reykjavik"));
  // The fixed arguments end with --mode, so the first entry of extra must be the mode's name.
  auto next = [&](const QStringList& extra) {
    return Korvexctl(QStringList{QStringLiteral("next"), list, QStringLiteral("--folder"), Dir.Path(QStringLiteral("out")),
                                 QStringLiteral("--mode")} +
                         extra,
                     env, home);
  };

  TRun run = next({QStringLiteral("timed"), QStringLiteral("--at"), QStringLiteral("2026-06-01T12:30")});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out.trimmed(), images[1]);
  EXPECT_TRUE(x.ReadRoot() == FrameRendering(images[1], {640, 400}));
  // The timed mode stores the item it chose. The checks in the loop below rely on this 1.
  EXPECT_EQ(SavedCursor(list), 1);

  // By the stored hours 23:59 is night; by Reykjavík's sun on 21 June it is still day, and
  // ten past midnight, after the sun went down at 00:04, it is night.
  const struct {
    const char* At;
    bool FollowSun;
    int Shown;
  } decisions[] = {
      {"2026-06-01T23:59", false, 2},
      {"2026-06-21T23:59", true, 0},
      {"2026-06-22T00:10", true, 2},
  };
  for (const auto& d : decisions) {
    SCOPED_TRACE(d.At);
    QStringList extra{QStringLiteral("daynight"), QStringLiteral("--at"), QString::fromLatin1(d.At)};
    // Latitude, then longitude, with west negative. Without a location the decision falls to the
    // stored hours.
    if (d.FollowSun) extra << QStringLiteral("--location") << QStringLiteral("64.1466,-21.9426");
    run = next(extra);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out.trimmed(), images[d.Shown]);
    EXPECT_TRUE(x.ReadRoot() == FrameRendering(images[d.Shown], {640, 400}));
    // None of the decisions shows item 1, so a cursor saved by this mode would be seen here as 0
    // or 2.
    EXPECT_EQ(SavedCursor(list), 1);
  }

  // Nothing suits: the list says why, nothing changes.
  const QString dayOnly = SavedPlaylist(Dir.Path(QStringLiteral("day.Korvex")), images.mid(0, 2));
  ASSERT_FALSE(dayOnly.isEmpty());
  run = Korvexctl({QStringLiteral("next"), dayOnly, QStringLiteral("--mode"), QStringLiteral("daynight"), QStringLiteral("--at"),
                   QStringLiteral("2026-06-01T23:00")},
                  env, home);
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("No 'night' wallpapers found in playlist."))) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.isEmpty());
}

TEST_F(KorvexctlDesktop, RenderAPileTwiceWithOneSeedGivesTheSameFileAndRunSettingsApply) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("DISPLAY"));
  QStringList images;
  for (int i = 0; i < 6; ++i) {
    images << Dir.Path(QStringLiteral("pile%1.png").arg(i));
    ASSERT_TRUE(Pattern(600, 400, i * 40).save(images.last()));
  }
  const QString list = SavedPlaylist(Dir.Path(QStringLiteral("pile.Korvex")), images);
  ASSERT_FALSE(list.isEmpty());
  const QString home = Dir.Path(QStringLiteral("home"));
  // The background is fixed to one picture, which leaves the seed as the single difference between
  // runs without extra settings. PathBkgFile also serves as the marker that the last check of this
  // test looks for in the home directory.
  auto render = [&](const QString& out, const QString& seed, const QStringList& extra = {}) {
    return Korvexctl(QStringList{QStringLiteral("render"), list, QStringLiteral("--mode"), QStringLiteral("pile"),
                                 QStringLiteral("--screens"), QStringLiteral("1280x720+0+0"), QStringLiteral("--out"), out,
                                 QStringLiteral("--seed"), seed, QStringLiteral("--setting"),
                                 QStringLiteral("frmPhotoPile/radUseExternal=1"), QStringLiteral("--setting"),
                                 QStringLiteral("frmPhotoPile/PathBkgFile=") + Image} +
                         extra,
                     env, home);
  };
  const QString a = Dir.Path(QStringLiteral("a.bmp")), b = Dir.Path(QStringLiteral("b.bmp")), c = Dir.Path(QStringLiteral("c.bmp"));
  TRun run = render(a, QStringLiteral("7"));
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // 1280 / 306 = 4 columns, 720 / 184 = 3 rows: every cell holds a photo.
  EXPECT_EQ(run.Out.trimmed(), QStringLiteral("12 photos"));
  ASSERT_EQ(render(b, QStringLiteral("7")).Code, 0);
  // A different seed must change the picture, or equal files for equal seeds would prove nothing.
  ASSERT_EQ(render(c, QStringLiteral("8")).Code, 0);
  const QByteArray first = ReadWholeFile(a);
  // 1280 * 3 = 3840 is a multiple of 4, so the rows need no padding and the size is 54 + 2764800
  // bytes.
  EXPECT_EQ(first.size(), 54 + 1280 * 720 * 3);
  EXPECT_TRUE(first == ReadWholeFile(b));
  EXPECT_FALSE(first == ReadWholeFile(c));
  // A setting of the run only: bigger photos, fewer cells (two columns of 606, one row of 364).
  run = render(c, QStringLiteral("7"), {QStringLiteral("--setting"), QStringLiteral("frmPhotoPile/spnPhotoSize=600")});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out.trimmed(), QStringLiteral("2 photos"));

  // Settings the table does not know or cannot hold are refused before anything is done.
  const struct {
    // One case for each kind of refusal: a value out of range, an unknown key, an unknown section,
    // text where a number belongs, and an argument without the slash between section and key.
    const char* Setting;
    const char* Says;
  } refused[] = {
      {"frmPhotoPile/spnRotRand=91", "outside 0..90"},
      {"frmPhotoPile/NoSuchKey=1", "no such setting"},
      {"NoSection/spnRotRand=1", "no such setting"},
      {"frmPhotoPile/spnFuzzy=yes", "not a valid value"},
      {"frmPhotoPile-spnFuzzy=1", "SECTION/KEY=VALUE"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Setting);
    const QString out = Dir.Path(QStringLiteral("refused.bmp"));
    // The bad setting follows two good ones from render, so a single refused setting has to stop
    // the whole run.
    run = render(out, QStringLiteral("7"), {QStringLiteral("--setting"), QString::fromLatin1(r.Setting)});
    EXPECT_EQ(run.Code, 2);
    EXPECT_TRUE(run.Err.contains(QLatin1String(r.Says))) << run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
  }
  // @Monitor: every monitor's section, here the colour around a tall picture.
  const QString tall = Dir.Path(QStringLiteral("tall.png"));
  ASSERT_TRUE(SolidImage(600, 1000, Qt::blue).save(tall));
  const QString framed = Dir.Path(QStringLiteral("framed.bmp"));
  // Both rounds draw the same picture, so the change at the edge comes from the two settings and
  // not from the image.
  for (const bool red : {false, true}) {
    QStringList args{QStringLiteral("render"), tall, QStringLiteral("--screens"), QStringLiteral("1280x720+0+0"), QStringLiteral("--out"), framed};
    if (red)
      args << QStringLiteral("--setting") << QStringLiteral("@Monitor/Border.EffectColor=2") << QStringLiteral("--setting")
           << QStringLiteral("@Monitor/Border.Color=255");
    run = Korvexctl(args, env, home);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QImage picture = Rgb32(QImage(framed));
    // Border.Color keeps red in its lowest byte, so 255 is pure red, while qRgb puts red in the
    // high one. Without the settings the edge is as blue as the picture; pixel 640 lies in the
    // picture and stays blue both times.
    EXPECT_EQ(picture.pixel(5, 300), red ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(640, 300), qRgb(0, 0, 255));
  }
  // set checks its settings the same way, and shows one picture, in no mode.
  for (const QStringList& bad : {QStringList{QStringLiteral("--setting"), QStringLiteral("frmPhotoPile/spnRotRand=91")},
                                 QStringList{QStringLiteral("--mode"), QStringLiteral("pile")}}) {
    // This environment has no DISPLAY, so the refusal must come before set tries to reach a
    // server.
    run = Korvexctl(QStringList{QStringLiteral("set"), Image} + bad, env, home);
    EXPECT_EQ(run.Code, 2) << bad.join(QLatin1Char(' ')).toStdString();
  }
  // Nothing of the runs was saved among the user's settings.
  QDirIterator files(home, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) EXPECT_FALSE(ReadWholeFile(files.next()).contains("PathBkgFile")) << files.filePath().toStdString();
}

TEST_F(KorvexctlDesktop, EachMonitorDrawsItsOwnCalendarAndHardwareColumn) {
  TXvfb x({3840, 1080});
  ASSERT_TRUE(x.Started());
  ASSERT_EQ(x.SetMonitors({QStringLiteral("*LEFT 1920x1080+0+0"), QStringLiteral("RIGHT 1920x1080+1920+0")}), QString());
  // A fixed date keeps the calendar's layout, and with it the pixel rows tested below, the same on
  // whatever day the test runs.
  QStringList args{QStringLiteral("set"), Image, QStringLiteral("--folder"), Dir.Path(QStringLiteral("out")), QStringLiteral("--at"),
                   QStringLiteral("2024-03-05T10:00")};
  for (const char* s : {"Calendar.Show=1", "Calendar.X=3", "Calendar.Y=3", "Calendar.Width=350", "Calendar.DateInHeader=1",
                        "HardwSpecs.Show=1"})
    args << QStringLiteral("--setting") << QStringLiteral("@Monitor/") + QString::fromLatin1(s);
  const TRun run = Korvexctl(args, x.Environment(), Dir.Path(QStringLiteral("home")));
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QImage root = x.ReadRoot();
  // One rendering serves both halves, as the monitors have the same size and show the same
  // picture.
  const QImage plain = FrameRendering(Image, {1920, 1080});
  for (int left : {0, 1920}) {
    SCOPED_TRACE(left);
    const QImage part = root.copy(left, 0, 1920, 1080);
    // The calendar's title lines on rows 146 and 147 from x 61; the wallpaper just below them.
    EXPECT_NE(part.pixel(61, 146), plain.pixel(61, 146));
    EXPECT_NE(part.pixel(200, 147), plain.pixel(200, 147));
    // Each pixel that must differ is paired with nearby ones that must not, so a drawing that is
    // shifted or too large fails as well as a missing one.
    EXPECT_EQ(part.pixel(200, 148), plain.pixel(200, 148));
    EXPECT_EQ(part.pixel(40, 300), plain.pixel(40, 300));
    // The column from x 1570, its first line at y 80: nothing of it above.
    EXPECT_EQ(part.copy(1500, 0, 420, 78), plain.copy(1500, 0, 420, 78));
    // The text depends on the machine the test runs on, so the check asks where something was
    // drawn and not what it says.
    EXPECT_NE(part.copy(1568, 80, 200, 20), plain.copy(1568, 80, 200, 20));
    EXPECT_EQ(part.copy(1500, 80, 66, 200), plain.copy(1500, 80, 66, 200));
  }
}

// set draws offscreen; its calendar must still take the desktop's colours, as the windows and
// the toolkit's xcb platform do: KDE's, here.
TEST_F(KorvexctlDesktop, TheCalendarTakesTheDesktopsColoursAsUnderTheToolkitsX11Platform) {
  TXvfb x({1280, 800});
  ASSERT_TRUE(x.Started());
  const QString home = Dir.Path(QStringLiteral("home"));
  // No command has run yet to create the directory, and opening a file does not create its
  // parents.
  ASSERT_TRUE(QDir().mkpath(home));
  QFile globals(home + QStringLiteral("/kdeglobals"));
  ASSERT_TRUE(globals.open(QIODevice::WriteOnly));
  globals.write("[Colors:Button]\nBackgroundNormal=200,10,10\n");
  // Closing writes out the buffer; the commands would otherwise find an empty file.
  globals.close();
  QProcessEnvironment env = x.Environment();
  // These two variables make Qt choose its KDE theme, which reads its colours from kdeglobals in
  // the configuration directory.
  env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("kde"));
  env.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
  QStringList args{QStringLiteral("set"), Image, QStringLiteral("--folder"), Dir.Path(QStringLiteral("out")), QStringLiteral("--at"),
                   QStringLiteral("2024-03-05T10:00")};
  for (const char* s : {"Calendar.Show=1", "Calendar.X=3", "Calendar.Y=3", "Calendar.Width=350"})
    args << QStringLiteral("--setting") << QStringLiteral("@Monitor/") + QString::fromLatin1(s);

  TRun run = Korvexctl(args, env, home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QImage offscreen = x.ReadRoot();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));  // the toolkit's own monitors and theme
  run = Korvexctl(args, env, home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QImage toolkit = x.ReadRoot();
  // Two null images compare equal, so two failed reads would otherwise count as agreement.
  ASSERT_FALSE(toolkit.isNull());
  EXPECT_TRUE(offscreen == toolkit);
  // Equality alone would also hold if both runs had ignored the KDE colours. Counting pixels of
  // exactly 200,10,10 shows that the theme really reached the calendar.
  int face = 0;
  for (int y = 0; y < toolkit.height(); ++y)
    for (int xx = 0; xx < toolkit.width(); ++xx) face += toolkit.pixel(xx, y) == qRgb(200, 10, 10);
  EXPECT_GT(face, 1000) << "the calendar's face is not KDE's button colour";
}

TEST_F(KorvexctlDesktop, TheFirstSetKeepsTheWallpaperFromBeforeAndLaterOnesLeaveIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("hsetroot")).isEmpty()) GTEST_SKIP() << "skipped: hsetroot not installed";
  TXvfb x({640, 400});
  ASSERT_TRUE(x.Started());
  QProcess paint;
  paint.setProcessEnvironment(x.Environment());
  paint.start(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), QStringLiteral("#123456")});
  ASSERT_TRUE(paint.waitForFinished(10000));
  const QString home = Dir.Path(QStringLiteral("home"));
  const QString store = home + QStringLiteral("/Korvex Wallpaper Changer/system.ini");
  // Reads the path of the kept picture from the settings file that the command writes; an empty
  // result means nothing was kept.
  auto kept = [&] {
    TIniFile ini(store);
    return ini.ReadString(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("OriginalWallpaper"), QString());
  };
  ASSERT_EQ(Korvexctl({QStringLiteral("set"), Image}, x.Environment(), home).Code, 0);
  const QString original = kept();
  ASSERT_FALSE(original.isEmpty());
  const QImage before(original);
  // The picture has to be a copy of the whole root window, not just a note of its colour.
  ASSERT_EQ(before.size(), QSize(640, 400));
  EXPECT_EQ(before.pixel(320, 200), qRgb(0x12, 0x34, 0x56));
  // The next change finds our own picture on the desktop: what was kept stays.
  const QString second = Dir.Path(QStringLiteral("second.png"));
  ASSERT_TRUE(Pattern(800, 500, 9).save(second));
  ASSERT_EQ(Korvexctl({QStringLiteral("set"), second}, x.Environment(), home).Code, 0);
  // The file has been open to changes by another process since the first read. An answer from this
  // process's cache would equal the original whatever the second command wrote.
  ForgetIniCache();
  EXPECT_EQ(kept(), original);
  // The picture is loaded again, since the path could stay the same while the file behind it was
  // overwritten.
  EXPECT_EQ(QImage(original).pixel(320, 200), qRgb(0x12, 0x34, 0x56));
}

// The information window's report of the real monitors: both that the X server has.
TEST(KorvexctlInfoOnDisplay, TheReportListsTheMonitorsOfTheDisplay) {
  TXvfb x({2600, 1080});
  ASSERT_TRUE(x.Started());
  ASSERT_EQ(x.SetMonitors({QStringLiteral("*A 1920x1080+0+0"), QStringLiteral("B 680x1080+1920+0")}), QString());
  TTestDir dir;
  const TRun run = Korvexctl({QStringLiteral("info"), QStringLiteral("report")}, x.Environment(), dir.Path());
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Total monitors: \t2"))) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("1920")) && run.Out.contains(QStringLiteral("680"))) << run.Out.toStdString();
}

namespace {
// A monitor's identity block: maker "DEL", a product name and a serial-number text.
QByteArray DellEdid() {
  QByteArray e(128, '\0');
  const unsigned char header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0xAC};
  std::memcpy(e.data(), header, sizeof header);
  e[12] = 0x04, e[13] = 0x03, e[14] = 0x02, e[15] = 0x01;  // the binary serial, replaced by the text one
  // Slots of 18 bytes follow each other from byte 54: slot 1 starts at 72, with its tag at 75 and
  // its text at 77 to 89. Exactly 13 bytes are copied without a terminator, so the text must be
  // padded to that length with a newline and spaces.
  auto descriptor = [&e](int index, unsigned char tag, const char* text13) {
    const int at = 54 + 18 * index;
    e[at + 3] = char(tag);
    std::memcpy(e.data() + at + 5, text13, 13);
  };
  descriptor(0, 0xFC, "KX 2710\n     ");
  descriptor(1, 0xFF, "SN-0042\n     ");
  return e;
}

// True when the program ended within ten seconds with exit code 0; one that cannot be started
// gives false.
bool RunX(const TXvfb& x, const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.setProcessEnvironment(x.Environment());
  p.start(program, args);
  if (!input.isEmpty()) p.write(input);
  // A program that reads its standard input, as xrdb does here, waits for the end of it and would
  // otherwise run into the timeout.
  p.closeWriteChannel();
  return p.waitForFinished(10000) && p.exitCode() == 0;
}
}  // namespace

// set and next read the monitors by RandR themselves; the system report still asks the toolkit.
// Both must agree, the EDID identities above all: per-monitor settings are keyed by them.
TEST(KorvexctlInfoOnDisplay, TheMonitorsReadByRandRAreTheToolkitsOwn) {
  struct TCase {
    const char* Name;
    QSize Root;
    QStringList Monitors;  // none: the server's own single monitor
    const char* WorkArea;
    const char* Dpi;
    bool Edid;  // on the output "screen", which the first monitor holds
  };
  // 144 dpi is 1.5 times the usual 96. A width of 1920 becomes an even 1280, but 1366 becomes
  // 910.67, so there both ways of reading must also round alike.
  const TCase cases[] = {
      {"one monitor below a panel, with an EDID", {1920, 1200}, {}, "0, 30, 1920, 1170", nullptr, true},
      {"the primary listed second, the EDID on the other", {3840, 1200}, {"A 1920x1200+0+0", "*B 1920x1080+1920+0"}, "0, 0, 3840, 1170",
       nullptr, true},
      {"scaled by the desktop's Xft.dpi", {3840, 1080}, {"*L 1920x1080+0+0", "R 1920x1080+1920+0"}, nullptr, "144", false},
      {"scaled by 1.5, a width that does not divide", {3286, 1080}, {"*LAPTOP 1366x768+0+0", "R 1920x1080+1366+0"}, nullptr, "144",
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TXvfb x(c.Root);
    ASSERT_TRUE(x.Started());
    if (!c.Monitors.isEmpty()) {
      ASSERT_EQ(x.SetMonitors(c.Monitors), QString());
    }
    if (c.Edid) {
      ASSERT_TRUE(x.SetOutputEdid(QStringLiteral("screen"), DellEdid()));
    }
    if (c.WorkArea) {
      // A window manager normally publishes this property, and a bare test server has none. The
      // format 32c stores the four numbers as 32-bit cardinals.
      ASSERT_TRUE(RunX(x, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_WORKAREA"),
                                                     QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"),
                                                     QString::fromLatin1(c.WorkArea)}));
    }
    if (c.Dpi) {
      ASSERT_TRUE(RunX(x, QStringLiteral("xrdb"), {QStringLiteral("-merge")}, QByteArray("Xft.dpi: ") + c.Dpi + "\n"));
    }

    // Read in the test process, after the monitors, EDID, work area and dpi are in place, so that
    // both readers see the same server state. The temporary byte array lives until the call
    // returns.
    const std::vector<TScreenInfo> ours = ReadScreensX11(x.Display().toLocal8Bit().constData());
    // A case that lists no monitors still has one, the server's own.
    ASSERT_EQ(ours.size(), std::max<size_t>(1, size_t(c.Monitors.size())));
    TTestDir dir;
    const TRun toolkit = Korvexctl({QStringLiteral("info"), QStringLiteral("report")}, x.Environment(), dir.Path());
    ASSERT_EQ(toolkit.Code, 0) << toolkit.Err.toStdString();
    const QString report = ScreenReport(ours);
    EXPECT_TRUE(toolkit.Out.contains(report)) << "toolkit:\n" << toolkit.Out.toStdString() << "\nours:\n" << report.toStdString();
    if (c.Edid) {
      // Two reports that both lack the identity would pass the comparison above, so the name is
      // also checked by itself.
      EXPECT_TRUE(report.contains(QStringLiteral("DeviceID: \t\tDell Inc./KX 2710"))) << report.toStdString();
    }
    // The device pixels, as RandR has them.
    for (const QString& monitor : c.Monitors) {
      // Anchored at the end, so digits in a monitor's name cannot match. The groups come as width,
      // height, x, y, while QRect wants the position first.
      const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"((\d+)x(\d+)\+(\d+)\+(\d+)$)")).match(monitor);
      const QRect rect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
      // The order of the list does not matter here. The bounds are compared unscaled: at 144 dpi
      // the 1366 pixel monitor must still be 1366 wide.
      EXPECT_TRUE(std::any_of(ours.begin(), ours.end(), [&](const TScreenInfo& s) { return s.Bounds == rect; })) << monitor.toStdString();
    }
  }
}
