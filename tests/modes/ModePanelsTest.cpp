// The day/night, timed and pile panels against their stored keys and the records they feed.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/cuEdits.h"
#include "common/ui/cuSpinEdits.h"
#include "modes/ui/TfrmClockDsk.h"
#include "modes/ui/TfrmPhotoPile.h"
#include "modes/ui/TfrmPlstModifiers.h"
#include "render/PanelTestSupport.h"
#include "support/FormKeyCheck.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Finds a control by object name and type, at any depth in the form. A missing one throws, which
// ends the test with the name in its message instead of a null dereference. The reference lives
// only as long as the form.
template <class T>
T& Named(QWidget& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  if (!child) throw std::runtime_error(std::string("no control ") + name);
  return *child;
}

// A settings file of this test's own, holding `text`.
struct TStoredSettings {
  // The cache is dropped before the file is written, so a panel made afterwards reads this text
  // and not what an earlier test left in memory. The write is checked with EXPECT because the
  // ASSERT macros cannot be used in a constructor.
  explicit TStoredSettings(const QByteArray& text) {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    ForgetIniCache();
    QDir().mkpath(QFileInfo(IniFilePath()).path());
    EXPECT_TRUE(WriteWholeFile(IniFilePath(), text));
  }
  // Tests declare this object before their panel, so it is destroyed after it and the file is
  // still there while the panel closes.
  ~TStoredSettings() {
    ForgetIniCache();
    QFile::remove(IniFilePath());
  }
  // Dropping the cache first makes this a reading of the file itself, not of values still held in
  // memory. "?" stands for a missing key, to tell it from an empty value.
  QString Read(const char* section, const char* key) const {
    ForgetIniCache();
    return TIniFile(IniFilePath()).ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("?"));
  }
};

// Zone and place pinned for the length of a test.
struct TZoneGuard {
  // Old takes the present value before the body overwrites it.
  explicit TZoneGuard(const char* zone) : Old(qgetenv("TZ")) { qputenv("TZ", zone); }
  ~TZoneGuard() {
    if (Old.isNull()) qunsetenv("TZ");
    else qputenv("TZ", Old);
  }
  // Null when TZ was not set at all, which differs from set but empty; the destructor relies on
  // that to remove the variable or put it back.
  QByteArray Old;
};
}  // namespace

TEST(ModePanels, TheirControlsAreTheStoredSettingsWithTheirDefaults) {
  TStoredSettings settings("");
  TfrmPlstModifiers modifiers;
  TfrmPhotoPile pile;
  // The folder lock's group of this window is not part of it yet.
  QStringList problems = CheckFormAgainstSettingsKeys(&modifiers);
  // The colon closes the control's name in the pattern, so a problem of another control whose name
  // merely begins the same way is still reported.
  for (const char* lock : {"chkLockOnFld", "edtTrackPath", "mnuRecentFolders"})
    problems.removeIf([lock](const QString& p) { return p.startsWith(QStringLiteral("frmPlstModifiers/") + QLatin1String(lock) + QLatin1Char(':')); });
  EXPECT_EQ(problems, QStringList());
  EXPECT_EQ(CheckFormAgainstSettingsKeys(&pile), QStringList());
}

TEST(ModePanels, HoursAndTheMinuteRuleReachTheList) {
  // spnSunsetM is left out, so its default of 0 must complete the sunset to 21:00.
  TStoredSettings settings("[frmPlstModifiers]\nspnSunriseH=6\nspnSunriseM=30\nspnSunsetH=21\nchkTimedIgnoreMin=0\n");
  TZoneGuard zone("Europe/London");
  // The panel is given a pointer to this list, so the list is declared outside the panel's block
  // and outlives it.
  TWallpaperListIO list;
  int changed = 0, timedRule = 0;
  {
    TfrmPlstModifiers panel;
    panel.DayNightChanged = [&] { ++changed; };
    panel.TimedRuleChanged = [&] { ++timedRule; };
    panel.Initialize(&list);
    EXPECT_EQ(list.SunriseTime, QTime(6, 30));
    EXPECT_EQ(list.SunsetTime, QTime(21, 0));
    EXPECT_FALSE(list.IgnoreMinute);
    // No place stored yet: the zone's is proposed, not followed.
    EXPECT_EQ(Named<QLineEdit>(panel, "edtLatitude").text(), QStringLiteral("51.5083"));
    // London's 51°30′30″ north is 51 + 30/60 + 30/3600 = 51.5083, and 0°07′31″ west is 7/60 +
    // 31/3600 = 0.1253, negative for west.
    EXPECT_EQ(Named<QLineEdit>(panel, "edtLongitude").text(), QStringLiteral("-0.1253"));
    EXPECT_FALSE(panel.DayNight().FollowSun);

    Named<TZenloSpinEdit>(panel, "spnSunsetH").setValue(19);
    EXPECT_EQ(list.SunsetTime, QTime(19, 0));
    // Initialize may already have reported a change, so only a lower bound is asked for here.
    EXPECT_GE(changed, 1);
    Named<QCheckBox>(panel, "chkTimedIgnoreMin").click();
    EXPECT_TRUE(list.IgnoreMinute);
    // The counter has run since before Initialize, so exactly 1 also means that loading the
    // settings did not report a change of the rule.
    EXPECT_EQ(timedRule, 1);
  }
  EXPECT_EQ(settings.Read("frmPlstModifiers", "spnSunsetH"), QStringLiteral("19"));
  EXPECT_EQ(settings.Read("frmPlstModifiers", "chkTimedIgnoreMin"), QStringLiteral("1"));
}

TEST(ModePanels, FollowingTheSunShowsTheDaysTimesAndKeepsTheUsersOwn) {
  TStoredSettings settings("[frmPlstModifiers]\nspnSunriseH=6\nspnSunriseM=30\nedtLatitude=51.5074\nedtLongitude=-0.1278\n");
  TZoneGuard zone("Europe/London");
  TWallpaperListIO list;
  {
    TfrmPlstModifiers panel;
    panel.Initialize(&list);
    // A fixed day keeps the sun's times the same whenever the test is run.
    panel.SetSunDate(QDate(2026, 6, 21));
    auto& riseH = Named<TZenloSpinEdit>(panel, "spnSunriseH");
    auto& riseM = Named<TZenloSpinEdit>(panel, "spnSunriseM");
    auto& setH = Named<TZenloSpinEdit>(panel, "spnSunsetH");
    auto& setM = Named<TZenloSpinEdit>(panel, "spnSunsetM");
    Named<QCheckBox>(panel, "chkSunFromLocation").setChecked(true);
    // London on midsummer day: 04:43 and 21:21 by the almanac.
    EXPECT_NEAR(riseH.value() * 60 + riseM.value(), 4 * 60 + 43, 2);
    // Compared in minutes of the day, 21 * 60 + 21 = 1281, so that a difference of a minute across
    // a full hour does not look like a large one.
    EXPECT_NEAR(setH.value() * 60 + setM.value(), 21 * 60 + 21, 2);
    EXPECT_FALSE(riseH.isEnabled());
    const TDayNightSettings d = panel.DayNight();
    EXPECT_TRUE(d.FollowSun);
    EXPECT_DOUBLE_EQ(d.Location.Latitude, 51.5074);
    EXPECT_EQ(d.Sunrise, QTime(6, 30));  // the user's hours stay for when the sun is not followed
    // The boxes show the sun's times by now, yet the list must go on holding the user's sunrise.
    EXPECT_EQ(list.SunriseTime, QTime(6, 30));

    // A place that cannot be: the user's hours again, open to change.
    auto& latitude = Named<QLineEdit>(panel, "edtLatitude");
    latitude.setText(QStringLiteral("95"));
    // setText does not emit editingFinished, which Qt sends only when a user leaves the field or
    // presses Enter, so the test emits it.
    emit latitude.editingFinished();
    EXPECT_FALSE(panel.DayNight().FollowSun);
    EXPECT_TRUE(riseH.isEnabled());
    EXPECT_EQ(riseH.value(), 6);
    EXPECT_EQ(riseM.value(), 30);
    latitude.setText(QStringLiteral("51.5074"));
    emit latitude.editingFinished();
    // The check box was not touched in between: a valid latitude, within 90 degrees, is enough for
    // the sun to be followed again.
    EXPECT_TRUE(panel.DayNight().FollowSun);
  }
  // Stored: the choice and the user's hours, not the sun's.
  EXPECT_EQ(settings.Read("frmPlstModifiers", "chkSunFromLocation"), QStringLiteral("1"));
  EXPECT_EQ(settings.Read("frmPlstModifiers", "spnSunriseH"), QStringLiteral("6"));
  EXPECT_EQ(settings.Read("frmPlstModifiers", "spnSunriseM"), QStringLiteral("30"));
}

namespace {
// A panel with one 640x400 monitor, an empty playlist and a folder of its own. Wallpapers go into
// Shown instead of onto the desktop, so a null Shown proves that nothing was set.
class PilePanel : public ::testing::Test {
protected:
  void SetUp() override {
    PreparePanel(Panel, Playlist, List, Dir);
    UsePhotoPileBuilder();
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
    List.AcquireImageRes = false;
    QString why;
    Panel.UpdateMonitors(ParseScreensText(QStringLiteral("640x400+0+0"), &why));
    // Returning true reports the wallpaper as set, which lets the code after it go on as on a real
    // desktop.
    Panel.SetWallpaperBroadcast = [this](const TWallpaperTarget& t, QString*) {
      Shown = t.Image;
      return true;
    };
  }
  // The library environment and the pile builder are global and outlive the fixture; left alone,
  // the next test would find a thumbnail folder inside a directory that belonged to this one.
  void TearDown() override {
    LibraryEnv() = TLibraryEnv();
    SetPileBuilder({});
  }
  // Writes solid pictures and appends them to the playlist. Red grows by 20 per picture from 40,
  // so the eleventh has 240 and a twelfth would pass the 255 that QColor allows.
  void AddPhotos(int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
      files << Dir.Path(QStringLiteral("photo%1.png").arg(i));
      SolidImage(300, 200, QColor(40 + i * 20, 100, 200)).save(files.last());
    }
    List.AppendFiles(files, false);
  }

  TRichLog Log{nullptr, QStringLiteral("Log")};
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  // The playlist refers to List and the panel is prepared with both, so they are declared in this
  // order: members are destroyed in reverse, and the panel goes first.
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  QImage Shown;
};
}  // namespace

TEST_F(PilePanel, ApplyAndBuildNewPile) {
  TStoredSettings settings("[frmPhotoPile]\nradUsePlaylist=0\nradUseExternal=1\nPathBkgFile=/nowhere/bg.jpg\n"
                           "spnPhotoSize=100\nspnFuzzy=0\nPhotoPileClrDlg=$000000FF\n");
  TfrmPhotoPile pile;
  QStringList notices;
  pile.ShowNotice = [&](const QString& t) { notices << t; };

  // An empty playlist: nothing to pile.
  pile.Initialize(&Panel);
  EXPECT_TRUE(Panel.PileParams.BackgroundFile.isEmpty());
  // BuildNewPile returns the reason for a refusal, and an empty string once the work has begun.
  EXPECT_FALSE(pile.BuildNewPile().isEmpty());
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_TRUE(Boxes->Shown()[0].Text.startsWith(QStringLiteral("Cannot build Photo Pile. The playlist is empty!")));

  // The stored file is missing: the image under the cursor serves, for this pile already.
  AddPhotos(4);
  Playlist.SetCursorPosition(2);
  pile.Apply();
  EXPECT_TRUE(Named<QRadioButton>(pile, "radUsePlaylist").isChecked());
  // Apply changes the choice to the playlist when the external file is missing, so the picture at
  // cursor position 2 becomes the background.
  EXPECT_EQ(Panel.PileParams.BackgroundFile, List.Items(2)->LocalFile);
  EXPECT_EQ(Panel.PileParams.PhotoWidth, 100);
  EXPECT_EQ(Panel.PileParams.Fuzzyness, -1);
  // The stored $000000FF keeps red in its low byte, hence pure red and not blue.
  EXPECT_EQ(Panel.PileParams.FrameColor, QColor(255, 0, 0));

  // Chosen again by hand while still missing: "Build new pile" refuses and says why.
  Boxes->Clear();
  // Apply moved this choice to the playlist above, so it has to be set back to reach the refusal.
  Named<QRadioButton>(pile, "radUseExternal").setChecked(true);
  EXPECT_FALSE(pile.BuildNewPile().isEmpty());
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_TRUE(Boxes->Shown()[0].Text.contains(QStringLiteral("The user-defined background file cannot be found!")));
  EXPECT_TRUE(Shown.isNull());

  // A file that is there: the pile is laid on the desktop behind the notice.
  const QString background = Dir.Path(QStringLiteral("bg.png"));
  SolidImage(800, 500, QColor(10, 20, 30)).save(background);
  Named<TZenloPathEdit>(pile, "PathBkgFile").SetPath(background);
  Boxes->Clear();
  // The spy is attached before the build starts, so the signal cannot be missed.
  QSignalSpy done(&pile, &TfrmPhotoPile::PileDone);
  // Empty here means only that the worker has started; how it ended comes with PileDone.
  EXPECT_EQ(pile.BuildNewPile(), QString());
  // Laid on a worker: the button waits, a second request is refused, the window goes on.
  EXPECT_FALSE(Named<QPushButton>(pile, "bntBuildPile").isEnabled());
  EXPECT_FALSE(pile.Runner().Start(Panel, [](const QString&) {}).isEmpty());
  // The wait runs the event loop, through which the worker's result can reach this thread, and
  // gives up after 30 seconds.
  ASSERT_TRUE(done.wait(30000));
  EXPECT_EQ(done.first().first().toString(), QString());
  EXPECT_TRUE(Named<QPushButton>(pile, "bntBuildPile").isEnabled());
  EXPECT_TRUE(Boxes->Shown().isEmpty());
  EXPECT_EQ(Panel.PileParams.BackgroundFile, background);
  ASSERT_FALSE(Shown.isNull());
  EXPECT_EQ(Shown.pixel(1, 1), qRgb(10, 20, 30));
  EXPECT_GT(Panel.GetMonitor(0)->PileCount, 0);
  // Exactly two notices, although BuildNewPile was called three times: the refused calls must not
  // announce a pile.
  EXPECT_EQ(notices, (QStringList{QStringLiteral("Creating Photo Pile. This may take a while..."), QStringLiteral("Photo Pile")}));
}

// A number outside a box's range shows red and is never used: not by the pile, not in the file.
TEST_F(PilePanel, ARedNumberReachesNeitherThePileNorTheSettingsFile) {
  TStoredSettings settings("[frmPhotoPile]\nspnRotRand=500\n");  // a hand-edited file
  TfrmPhotoPile pile;
  pile.Initialize(&Panel);
  auto& turn = Named<TZenloSpinEdit>(pile, "spnRotRand");
  EXPECT_FALSE(turn.InRange());
  EXPECT_EQ(turn.palette().color(QPalette::Base), QColor(Qt::red));
  EXPECT_EQ(pile.Settings().Rotation, 15);  // the designed value stays in use
  EXPECT_EQ(Panel.PileParams.RotationRnd, 15);

  auto& blur = Named<TZenloSpinEdit>(pile, "spnPileFuzzy");
  blur.setFocus();
  // With the old number selected, the first digit replaces it instead of being added to it.
  blur.selectAll();
  QTest::keyClicks(&blur, QStringLiteral("5000"));  // "5" lies in 0..30, "50" on do not
  EXPECT_EQ(blur.text(), QStringLiteral("5000"));
  EXPECT_EQ(blur.palette().color(QPalette::Base), QColor(Qt::red));
  // The box passes through 5, 50, 500 and 5000 while typing. Only 5 is in range, so it stays the
  // value in use while the text reads 5000.
  EXPECT_EQ(pile.Settings().FuzzyStrength, 5);
  pile.Apply();
  EXPECT_EQ(Panel.PileParams.Fuzzyness, 5);

  // Finish writes the values in use, so the 500 in the file is replaced by 15.
  pile.Finish();
  EXPECT_EQ(settings.Read("frmPhotoPile", "spnPileFuzzy"), QStringLiteral("5"));
  EXPECT_EQ(settings.Read("frmPhotoPile", "spnRotRand"), QStringLiteral("15"));
}

TEST_F(PilePanel, APileBegunBeforeTheMonitorsChangedIsDropped) {
  TStoredSettings settings("");
  AddPhotos(3);
  TPileRunner runner;
  Panel.PileParams.BackgroundFile = List.Items(0)->LocalFile;
  // A marker no failure would use: if it is still there at the end, the callback was never called.
  QString outcome = QStringLiteral("(none)");
  ASSERT_EQ(runner.Start(Panel, [&](const QString& failure) { outcome = failure; }), QString());
  EXPECT_TRUE(runner.Busy());
  QString why;
  // The worker is still busy with a pile for 640x400 when the monitor becomes 800x600, so its
  // result no longer fits.
  Panel.UpdateMonitors(ParseScreensText(QStringLiteral("800x600+0+0"), &why));
  QTRY_VERIFY_WITH_TIMEOUT(!runner.Busy(), 30000);
  EXPECT_FALSE(outcome.isEmpty());
  EXPECT_NE(outcome, QStringLiteral("(none)"));
  EXPECT_TRUE(Shown.isNull());
  // A dropped pile must not use up pictures: the cursor stays where it was.
  EXPECT_EQ(Playlist.CursorPosition(), 0);

  // Missing background: refused at once.
  Panel.PileParams.BackgroundFile = Dir.Path(QStringLiteral("gone.png"));
  EXPECT_FALSE(runner.Start(Panel, [](const QString&) {}).isEmpty());
  // A refusal must leave the runner free, or no later pile could start.
  EXPECT_FALSE(runner.Busy());
}

TEST(ClockPanel, StartDrawsOnceAfterStoppingTheRestAndTheChoiceIsKept) {
  TStoredSettings settings("[frmClockDsk]\nradAmPm=1\nrad24h=0\n");
  QStringList steps;
  QImage picture;
  {
    TfrmClockDsk clock;
    EXPECT_EQ(CheckFormAgainstSettingsKeys(&clock), QStringList());
    clock.Initialize();
    EXPECT_TRUE(clock.radAmPm->isChecked());
    clock.SetCaption = [&](const QString& c) { steps << c; };
    clock.StopAllTimers = [&] { steps << QStringLiteral("stop"); };
    clock.SetWallpaper = [&](const QImage& p) {
      steps << QStringLiteral("set");
      picture = p;
      return true;
    };
    // The time is pinned before StartClock, so no real minute can pass between the first picture
    // and the Tick below.
    clock.Runner().Now = [] { return QDateTime(QDate(2027, 1, 2), QTime(14, 5, 30)); };
    clock.StartClock();
    // The order matters: the other timers stop before the picture is set, or one of them could
    // replace the clock.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Korvex - Clock as wallpaper"), QStringLiteral("stop"), QStringLiteral("set")}));
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(clock.Running());
    // The same minute again draws nothing.
    EXPECT_FALSE(clock.Runner().Tick());
    clock.rad24h->setChecked(true);
    // StartClock leaves the timer running; it is stopped here before the panel is destroyed.
    clock.Timer.stop();
  }
  EXPECT_EQ(settings.Read("frmClockDsk", "rad24h"), QStringLiteral("1"));
}
