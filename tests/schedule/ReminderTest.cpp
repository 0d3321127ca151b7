/*
 * Tests the reminder's countdown and what it does when the time is up, without a window, sound or
 * real shutdown. TRecordedReminder fills the hooks with functions that add a word to one list, so
 * a test checks the order of the actions as well as the actions. Each test sets the options,
 * starts, and ticks once per second of the interval.
 */
#include "schedule/scReminder.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// A reminder whose every hook writes what it was asked to do.
struct TRecordedReminder {
  TReminder Reminder;
  TReminderOptions Options;
  QStringList Done;
  bool FileOpens = true;
  TRecordedReminder() {
    // Options are handed out when the reminder asks, so a test can fill them in after the hooks
    // are set. The hooks capture this, so the struct must not be copied or moved.
    Reminder.Options = [this] { return Options; };
    Reminder.OnTimeUp = [this] { Done << QStringLiteral("time up"); };
    Reminder.PlayReminderTune = [this] { Done << QStringLiteral("tune"); };
    Reminder.PlayWarningTune = [this] { Done << QStringLiteral("warning tune"); };
    Reminder.WriteOnDesktop = [this](const QString& t) { Done << QStringLiteral("write ") + t; };
    Reminder.OpenFile = [this](const QString& f) {
      Done << QStringLiteral("open ") + f;
      // False makes the reminder play its warning tune after the attempt.
      return FileOpens;
    };
    Reminder.ShowError = [this](const QString& t) { Done << QStringLiteral("error ") + t; };
    Reminder.RequestSession = [this](TSessionAction a) { Done << (a == saSuspend ? QStringLiteral("sleep") : QStringLiteral("power off")); };
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Reminder.Tick();
  }
};
}  // namespace

TEST(Reminder, OneMinuteThenTheTuneTheWordAndSleep) {
  TRecordedReminder r;
  r.Options.Minutes = 1;
  r.Options.RunOnce = false;  // sleeping ends the reminder all the same
  int forwardAt = -1, tick = 0;
  r.Reminder.OnAdvance = [&] {
    ++tick;
    if (r.Reminder.TimeLeft() == 10) forwardAt = tick;  // the main window comes forward here
  };
  EXPECT_EQ(r.Reminder.Caption(), QStringLiteral("Timer disabled!"));
  r.Reminder.Start();
  EXPECT_EQ(r.Reminder.Caption(), QStringLiteral("Reminder in 1m 0s"));
  r.Ticks(1);
  EXPECT_EQ(r.Reminder.Caption(), QStringLiteral("Reminder in 0m 59s"));
  // 59 ticks leave one second, and nothing may have happened yet. The 60th does all four things in
  // the order listed below.
  r.Ticks(58);
  EXPECT_TRUE(r.Done.isEmpty());
  r.Ticks(1);
  EXPECT_EQ(forwardAt, 50);
  EXPECT_EQ(r.Done, (QStringList{QStringLiteral("tune"), QStringLiteral("time up"), QStringLiteral("write Reminder!"), QStringLiteral("sleep")}));
  EXPECT_FALSE(r.Reminder.Running());  // sleeping ends the reminder
  // More than three further rounds: a reminder that was still running would add to the list.
  r.Ticks(200);
  EXPECT_EQ(r.Done.size(), 4);
}

TEST(Reminder, AFileToRunIsTheOneThingDone) {
  struct TCase {
    const char* name;
    bool runOnce, opens;
    QString path;
    QStringList after;
  };
  const TCase cases[] = {
      {"repeating, a file that opens: once, then stopped", false, true, QStringLiteral("/music/wake.mp3"),
       {QStringLiteral("open /music/wake.mp3")}},
      {"a file that does not open: the warning tune", true, false, QStringLiteral("/gone.mp3"),
       {QStringLiteral("open /gone.mp3"), QStringLiteral("warning tune")}},
      {"no file: the error, nothing else", true, true, QString(), {QStringLiteral("error [Reminder times up]\nNo file to execute!")}},
  };
  for (const TCase& c : cases) {
    TRecordedReminder r;
    // "Shutdown computer" stays selected beside the file, which alone would repeat.
    r.Options = {1, false, true, true, c.path, false, c.runOnce};
    r.FileOpens = c.opens;
    r.Reminder.Start();
    // Three rounds of one minute. A reminder that repeated would list "time up" three times, so
    // the exact list also proves the stop.
    r.Ticks(60 * 3);
    const QStringList expected = QStringList{QStringLiteral("time up"), QStringLiteral("write Reminder!")} + c.after;
    EXPECT_EQ(r.Done, expected) << c.name;
    EXPECT_FALSE(r.Reminder.Running()) << c.name;
  }
}

TEST(Reminder, ShuttingDownRepeatsUnlessOnce) {
  TRecordedReminder r;
  // The values follow the field order of TReminderOptions, with the minutes first and run-once
  // last, so a field inserted there would shift them.
  r.Options = {2, false, true, false, QString(), false, false};
  r.Reminder.Start();
  r.Ticks(2 * 60 * 2);
  EXPECT_EQ(r.Done.count(QStringLiteral("power off")), 2);
  EXPECT_TRUE(r.Reminder.Running());
  r.Reminder.Stop();
  // A whole interval of ticks after Stop() must not bring a third request.
  r.Ticks(2 * 60);
  EXPECT_EQ(r.Done.count(QStringLiteral("power off")), 2);
  // Reset gives a whole interval again.
  r.Reminder.Start();
  // 100 of 120 ticks leave 20 seconds, so the 120 below can only come from Reset().
  r.Ticks(100);
  r.Reminder.Reset();
  EXPECT_EQ(r.Reminder.TimeLeft(), 120);
}
