/*
 * Drives a TTimerCore with a TManualTimer, so time passes only when a test fires a tick and
 * nothing waits for the clock. TRig hooks the core up to a power answer and a counter of changes.
 * Most tests set an interval or its fields, start if needed, fire ticks, then compare the time
 * left and the Display() figures.
 */
#include "schedule/scTimerCore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Both hooks capture this, so a rig has to stay where it was built.
struct TRig {
  TTimerCore Core{std::make_unique<TManualTimer>()};
  int Changes = 0;
  bool PowerAllows = true;
  TRig() {
    // One fire takes 1000 ms off the countdown, so a tick stands for a second in the tests that
    // use the rig.
    Core.CntDown.SetResolution(1000);
    Core.MayChangeNow = [this] { return PowerAllows; };
    Core.ApplyNextWallpaper = [this] { ++Changes; };
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) Core.CntDown.Timer().Fire();
  }
};
}  // namespace

TEST(CountDown, RepeatsRoundsOfTicksAndIgnoresTicksWhileStopped) {
  TRig r;
  r.Core.SetIntervalSecs(3);
  r.Tick(5);  // stopped: nothing counts
  EXPECT_EQ(r.Changes, 0);
  r.Core.StartCountDown();
  // tick, time left, tray text, progress, changes so far
  struct Row {
    uint32_t Left;
    const char* Tray;
    int Progress;
    int Changes;
  };
  // Three ticks make a round of 3 s. The third applies the change and reloads the time to 3000 at
  // once, while tray text "0" and progress 3 still describe the round just ended.
  const Row rows[] = {{2000, "2", 1, 0}, {1000, "1", 2, 0}, {3000, "0", 3, 1}, {2000, "2", 1, 1},
                      {1000, "1", 2, 1}, {3000, "0", 3, 2}};
  for (const Row& row : rows) {
    r.Tick();
    EXPECT_EQ(r.Core.CntDown.TimeLeft(), row.Left);
    EXPECT_EQ(r.Core.Display().TrayText, QString::fromLatin1(row.Tray));
    EXPECT_EQ(r.Core.Display().ProgressPos, row.Progress);
    EXPECT_EQ(r.Changes, row.Changes);
  }
  r.Core.StopCountDown();
  EXPECT_EQ(r.Core.Display().TrayText, QStringLiteral("Off"));
  r.Tick(10);
  EXPECT_EQ(r.Changes, 2);
}

TEST(CountDown, ResumeRestartsOnlyAfterAStopThatFoundItRunning) {
  TRig r;
  r.Core.SetIntervalSecs(10);
  r.Core.StartCountDown();
  r.Tick(4);
  r.Core.Resume();  // no Stop yet: the round goes on
  EXPECT_EQ(r.Core.CntDown.TimeLeft(), 6000u);
  r.Core.StopCountDown();
  r.Core.Resume();  // stopped while running: a full round again
  EXPECT_TRUE(r.Core.CntDown.Enabled());
  EXPECT_EQ(r.Core.CntDown.TimeLeft(), 10000u);
  // Resume goes by what the latest stop found. The second stop finds nothing running, which
  // cancels the restart the first one would have allowed.
  r.Core.StopCountDown();
  r.Core.StopCountDown();  // found it stopped
  r.Core.Resume();
  EXPECT_FALSE(r.Core.CntDown.Enabled());

  r.Core.StartCountDown();
  r.Tick(3);
  r.Core.ResetCountDown();
  EXPECT_EQ(r.Core.CntDown.TimeLeft(), 10000u);
  r.Core.StopCountDown();
  r.Core.ResetCountDown();  // a stopped countdown keeps its time
  EXPECT_FALSE(r.Core.CntDown.Enabled());
}

TEST(CountDown, PowerRefusalSkipsOneChangeButTheChangeOnceModeChangesAndStops) {
  TRig r;
  r.Core.SetIntervalSecs(2);
  r.PowerAllows = false;
  r.Core.StartCountDown();
  r.Tick(2);
  EXPECT_EQ(r.Changes, 0);
  EXPECT_TRUE(r.Core.CntDown.Enabled());  // the next round runs
  bool done = false;
  // PowerAllows is still false, and the round before lost its change to it. In change-once mode
  // the round's end applies the change all the same.
  r.Core.ChangeOnce = true;
  r.Core.ChangedOnceDone = [&] { done = true; };
  r.Tick(2);
  EXPECT_EQ(r.Changes, 1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(r.Core.CntDown.Enabled());
}

TEST(CountDown, EmptyPlaylistKeepsItFromStarting) {
  TRig r;
  r.Core.PlaylistIsEmpty = [] { return true; };
  r.Core.StartCountDown();
  EXPECT_FALSE(r.Core.CntDown.Enabled());
  EXPECT_FALSE(r.Core.Display().Running);
}

TEST(CountDown, IntervalFieldsCarryAndKeepTwoSeconds) {
  struct Row {
    int H, M, S;
    TIntervalField Field;
    int Value;
    int WantH, WantM, WantS;
  } rows[] = {
      {0, 0, 10, ifSec, 0, 0, 0, 2},       {0, 0, 10, ifSec, 1, 0, 0, 2},
      {0, 5, 10, ifSec, 60, 0, 6, 0},      {0, 59, 30, ifSec, 60, 1, 0, 0},
      {999, 59, 0, ifSec, 60, 999, 0, 0},  {0, 0, 10, ifMin, 60, 1, 0, 10},
      {0, 0, 10, ifSec, 61, 0, 0, 10},     {2, 0, 0, ifHours, 1000, 2, 0, 0},
  };
  // A 60 carries into the next field and leaves 0, twice over from 0:59:30 to 1:00:00. At 999
  // hours the carry out of the minutes is lost. 61 seconds or 1000 hours are refused and change
  // nothing, and a total below 2 s becomes 2 s.
  for (const Row& row : rows) {
    TRig r;
    r.Core.LoadFields(row.H, row.M, row.S);
    r.Core.FieldChanged(row.Field, row.Value);
    EXPECT_EQ(r.Core.Field(ifHours), row.WantH) << row.H << ':' << row.M << ':' << row.S << " +" << row.Value;
    EXPECT_EQ(r.Core.Field(ifMin), row.WantM) << row.H << ':' << row.M << ':' << row.S << " +" << row.Value;
    EXPECT_EQ(r.Core.Field(ifSec), row.WantS) << row.H << ':' << row.M << ':' << row.S << " +" << row.Value;
    EXPECT_EQ(r.Core.CntDown.StartValue(), r.Core.IntervalSecs() * 1000);
  }
}

TEST(CountDown, DisplayFiguresOfTheInterval) {
  struct Row {
    uint32_t Secs;
    int Delay;
    const char* HintLine;
  } rows[] = {{100, 50, "Wallpaper interval: 1m 40s"}, {105, 52, nullptr}, {107, 54, nullptr},
              {3600, 1000, "Wallpaper interval: 1h 0m 0s"}, {90000, 1000, "Wallpaper interval: 1 days 1h 0m "}};
  // The delay is half the seconds, capped at 1000, with a half going to the even number: 105 gives
  // 52.5 and so 52, 107 gives 53.5 and so 54.
  for (const Row& row : rows) {
    TRig r;
    r.Core.SetIntervalSecs(row.Secs);
    EXPECT_EQ(r.Core.Display().IndicatorDelay, row.Delay) << row.Secs;
    EXPECT_EQ(r.Core.Display().ProgressMax, int(row.Secs));
    if (row.HintLine) {
      EXPECT_EQ(r.Core.Display().TrayHint.split(QLatin1Char('\n')).value(1), QString::fromLatin1(row.HintLine));
    }
  }
  // Tray text in minutes above 15 minutes, in seconds up to 15 minutes.
  for (auto [secs, first] : {std::pair{1200u, "20"}, {900u, "900"}}) {
    TRig r;
    r.Core.SetIntervalSecs(secs);
    r.Core.StartCountDown();
    EXPECT_EQ(r.Core.Display().TrayText, QString::fromLatin1(first));
    // 31 ticks leave 1169 s of 1200, or 19.48 minutes, which is 19 whether cut or rounded; of 900
    // s they leave 869.
    r.Tick(31);
    EXPECT_EQ(r.Core.Display().TrayText, QString::number(secs > 900 ? 19 : 869)) << secs;
  }
  // The largest interval the fields allow fits the millisecond start value.
  TRig r;
  // That is 3599999000 ms: above the signed 32-bit range, below the unsigned limit of 4294967295.
  r.Core.LoadFields(999, 59, 59);
  EXPECT_EQ(r.Core.CntDown.StartValue(), (999u * 3600 + 59 * 60 + 59) * 1000);
}

TEST(CountDown, TimeLeftTexts) {
  TCountDown c(std::make_unique<TManualTimer>());
  struct Row {
    uint32_t Ms;
    const char* Text;
  } rows[] = {{999, "999ms"}, {1000, "1.000sec"}, {59999, "59.999sec"}, {60000, "1m 0s"}};
  for (const Row& row : rows) {
    c.SetStartValue(row.Ms);
    EXPECT_EQ(c.TimeLeftS(), QString::fromLatin1(row.Text));
  }
}
