// The change cycle in the modes that choose by name: the choice goes to every monitor, and a
// period without a suitable item leaves the desktop alone.
#include "app/core/acChangeCycle.h"
#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "modes/mdPhotoPile.h"
#include "render/PanelTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
// Gives each test two monitors side by side, a list of four pictures in a temporary folder and a
// clock the test sets. Wallpaper changes are counted in Sets instead of reaching the desktop.
class ChangeCycleModes : public ::testing::Test {
protected:
  void SetUp() override {
    PreparePanel(Panel, Playlist, List, Dir);
    SetStartupInProgress(false);
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
    QString why;
    Panel.UpdateMonitors(ParseScreensText(QStringLiteral("*640x360+0+0,320x240+640+0"), &why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    Panel.SetSpanStyle(dsIndiv);  // the modes fill every monitor even so
    // Stands in for the desktop and reports success, so Sets counts calls, not monitors.
    Panel.SetWallpaperBroadcast = [this](const TWallpaperTarget&, QString*) {
      ++Sets;
      return true;
    };
    QStringList files;
    int colour = 40;
    // The names are the test data: two carry an hour for the timed mode and one says night for the
    // day and night mode. Their order gives the positions, so "A 09-00.png" is item 1.
    for (const char* name : {"Sky.png", "A 09-00.png", "Night sky.png", "B 21-00.png"}) {
      files << Dir.Path(QString::fromLatin1(name));
      ASSERT_TRUE(SolidImage(400, 300, QColor(colour, 90, 200 - colour)).save(files.last()));
      colour += 40;
    }
    List.AppendFiles(files, false);
    ASSERT_EQ(List.Count(), 4);
    Playlist.SetCursorPosition(0);
  }
  // The environment is shared by the whole test program; without this reset the set clock and the
  // thumbnail folder would reach later tests.
  void TearDown() override { LibraryEnv() = TLibraryEnv(); }
  void At(int hour, int minute) {
    // The hour and minute are captured by value because the clock is called after At has returned.
    LibraryEnv().Now = [hour, minute] { return QDateTime(QDate(2026, 6, 21), QTime(hour, minute)); };
  }
  // The short names the monitors show.
  QStringList Shown() const {
    QStringList names;
    for (int i = 0; i < Panel.FrameCount(); ++i)
      if (Panel.IsVisible(*Panel.Frame(i))) names << (Panel.Frame(i)->Wallpaper ? Panel.Frame(i)->Wallpaper->ItemNameShort() : QString());
    // A visible monitor without a wallpaper adds an empty name, so the list keeps one entry for
    // each visible monitor.
    return names;
  }

  TRichLog Log;
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  TWallpaperListIO List;
  // Members are built in the order of declaration: Playlist takes List, and Cycle takes Playlist,
  // Panel and Timer, so those have to stand above them.
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  TTimerCore Timer;
  TChangeCycle Cycle{Playlist, Panel, Timer};
  int Sets = 0;
};
}  // namespace

TEST_F(ChangeCycleModes, TheTimedModePutsTheHoursItemOnEveryMonitor) {
  Timer.WallType = wtTimeInFName;
  // Ten minutes past the hour in the name still finds the 09-00 item.
  At(9, 10);
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("A 09-00.png"), QStringLiteral("A 09-00.png")}));
  // This mode moves the cursor to the chosen item, unlike day and night below.
  EXPECT_EQ(Playlist.CursorPosition(), 1);
  At(21, 0);
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("B 21-00.png"), QStringLiteral("B 21-00.png")}));
  // Two changes make two calls, although each filled two monitors.
  EXPECT_EQ(Sets, 2);
  // An hour without an item: the desktop keeps what it shows.
  At(13, 0);
  // Finding no item is not an error: the returned reason is empty.
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Sets, 2);
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("B 21-00.png"), QStringLiteral("B 21-00.png")}));
}

TEST_F(ChangeCycleModes, DayAndNightFollowTheListsHoursAndLeaveTheCursor) {
  Timer.WallType = wtDayNight;
  List.SunriseTime = QTime(7, 0);
  List.SunsetTime = QTime(20, 0);
  At(22, 0);
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Night sky.png"), QStringLiteral("Night sky.png")}));
  EXPECT_EQ(Playlist.CursorPosition(), 0);
  At(12, 0);
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  // The day picture expected is item 1, not "Sky.png" under the cursor.
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("A 09-00.png"), QStringLiteral("A 09-00.png")}));
  // The sun instead of the hours: at noon in Tromso's polar night it is night.
  Cycle.DayNight.FollowSun = true;
  Cycle.DayNight.Location = {69.6492, 18.9553};
  // By the list's hours, 7:00 to 20:00, noon would be day, so the night picture shows that the sun
  // decided. The time names its zone because the sun's height depends on the actual moment.
  LibraryEnv().Now = [] { return QDateTime(QDate(2026, 12, 21), QTime(12, 0), QTimeZone("Europe/Oslo")); };
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Night sky.png"), QStringLiteral("Night sky.png")}));
}

TEST_F(ChangeCycleModes, APileIsBuiltBehindTheNoticeAndTheCountdownGoesOn) {
  UsePhotoPileBuilder();
  Timer.WallType = wtPhotoPile;
  QStringList notices;
  Cycle.ShowNotice = [&](const QString& t) { notices << t; };
  // Ten minutes is long enough that the countdown does not run out during the test.
  Timer.SetIntervalSecs(600);
  Timer.StartCountDown();
  ASSERT_TRUE(Timer.CntDown.Enabled());
  Panel.PileParams.BackgroundFile = List.Items(0)->LocalFile;
  Panel.PileParams.PhotoWidth = 100;
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(notices, (QStringList{QStringLiteral("Creating Photo Pile. This may take a while..."), QStringLiteral("Photo Pile")}));
  // One pile for both monitors reaches the desktop in a single call.
  EXPECT_EQ(Sets, 1);
  EXPECT_GT(Panel.GetMonitor(0)->PileCount, 0);
  EXPECT_TRUE(Timer.CntDown.Enabled());

  // No background: nothing reaches the desktop, the reason is returned, the countdown goes on.
  Panel.PileParams.BackgroundFile = Dir.Path(QStringLiteral("gone.png"));
  EXPECT_FALSE(Cycle.ApplyNextWallpaper().isEmpty());
  // Still 1 from the first pile.
  EXPECT_EQ(Sets, 1);
  EXPECT_TRUE(Timer.CntDown.Enabled());
  // The builder is set for the whole program, so it is taken out again for the tests that follow.
  SetPileBuilder({});
}

namespace {
// An animated GIF in the slideshow goes to the animator, the cursor on it, and nothing is set
// on the desktop; a still picture after it hides the drawing window; "Apply/refresh" of the
// animated item tells every monitor and switches to the slideshow.
TEST_F(ChangeCycleModes, AnimatedItemsGoToTheAnimatorAndStillOnesHideItsWindow) {
  const QString gif = ImageFixture("anim.gif");
  QStringList files{gif};
  List.AppendFiles(files, false);
  ASSERT_EQ(List.Count(), 5);
  QList<PWallpaper> animated;
  QStringList events;
  Cycle.StartAnimated = [&](PWallpaper w) {
    animated << w;
    events << QStringLiteral("animate");
    return QString();
  };
  Cycle.HideDrawingForm = [&] { events << QStringLiteral("hide"); };
  Cycle.ChooseSlideShow = [&] { events << QStringLiteral("slideshow"); };
  Timer.WallType = wtSlideShow;
  Playlist.SetCursorPosition(3);
  const int setsBefore = Sets;
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  ASSERT_EQ(animated.size(), 1);
  EXPECT_EQ(animated[0]->LocalFile, gif);
  EXPECT_EQ(Playlist.CursorPosition(), 4);
  EXPECT_EQ(Sets, setsBefore);
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_GT(Sets, setsBefore);
  EXPECT_EQ(events, (QStringList{QStringLiteral("animate"), QStringLiteral("hide")}));

  events.clear();
  Playlist.SetCursorPosition(4);
  const int played = animated[0]->Played;
  EXPECT_EQ(Cycle.ApplyCurrentWallpaper(), QString());
  EXPECT_EQ(events, (QStringList{QStringLiteral("slideshow"), QStringLiteral("animate")}));
  EXPECT_EQ(animated[0]->Played, played + Panel.FrameCount());
  for (int i = 0; i < Panel.FrameCount(); ++i) EXPECT_EQ(Panel.Frame(i)->Wallpaper, animated[0]);
}

TEST_F(ChangeCycleModes, TheClockModeStartsTheClockAndTheLettersNeedNothing) {
  int clocks = 0;
  Cycle.StartClock = [&] { ++clocks; };
  Timer.WallType = wtClockOnD;
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(clocks, 1);
  Timer.WallType = wtMatrix;
  const int sets = Sets;
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Sets, sets);
  EXPECT_EQ(clocks, 1);
}
}  // namespace

// A next asked for by the user prepares the one after it; the countdown's changes do not.
TEST_F(ChangeCycleModes, TheUsersNextPreparesTheFollowingPictureAndTheCountdownsDoesNot) {
  QString why;
  Panel.UpdateMonitors(ParseScreensText(QStringLiteral("*640x360+0+0"), &why));
  Timer.WallType = wtSlideShow;
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Panel.PreparedChangesUsed(), 0);
  EXPECT_EQ(Cycle.BrowseNextWallpaper(), QString());
  EXPECT_EQ(Cycle.ApplyNextWallpaper(), QString());
  EXPECT_EQ(Panel.PreparedChangesUsed(), 1);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("Sky.png")});  // round to the first again
  EXPECT_EQ(Sets, 4);
}
