/*
 * Counts seconds down and at zero lets TimeUp call the hooks in a fixed order, ending in one
 * action at most. Options are read afresh on each Reset and once per TimeUp.
 */
#include "schedule/scReminder.h"

#include "common/ccText.h"

void TReminder::Start() {
  FRunning = true;
  Reset();
}

void TReminder::Stop() { FRunning = false; }

// Minutes are clamped first: 0 gives 60 seconds, and the largest value, 3600000 seconds, still
// fits an int.
void TReminder::Reset() { FTimeLeft = qBound(1, Current().Minutes, 60000) * 60; }

QString TReminder::Caption() const {
  return FRunning ? QStringLiteral("Reminder in ") + DurationText(FTimeLeft) : QStringLiteral("Timer disabled!");
}

void TReminder::Tick() {
  if (!FRunning) return;
  if (--FTimeLeft <= 0) {
    Reset();
    TimeUp();
  }
  if (OnAdvance) OnAdvance();
}

void TReminder::TimeUp() {
  const TReminderOptions o = Current();
  // Cleared before the hooks run, so OnTimeUp already sees the final state.
  if (o.RunOnce || o.Sleep) FRunning = false;
  if (o.MakeNoise && PlayReminderTune) PlayReminderTune();
  if (OnTimeUp) OnTimeUp();
  // Taken again because OnTimeUp may have changed the options.
  Reset();
  if (WriteOnDesktop) WriteOnDesktop(QStringLiteral("Reminder!"));
  if (o.RunFile) {
    // The file is the one thing done: the wake-up music must not be followed by sleep.
    if (o.Path.trimmed().isEmpty()) {
      if (ShowError) ShowError(QStringLiteral("[Reminder times up]\nNo file to execute!"));
      return;
    }
    FRunning = false;
    if (!(OpenFile && OpenFile(o.Path)) && PlayWarningTune) PlayWarningTune();
    return;
  }
  if (!RequestSession) return;
  if (o.ShutDown) RequestSession(saPowerOff);
  else if (o.Sleep) RequestSession(saSuspend);
}
