#pragma once
// The reminder: a kitchen timer that, after a number of minutes, beeps, brings the main window
// forward and then does one thing: runs a file, puts the computer to sleep, or shuts it down.
// UI-free: a window owns it, ticks it every second and does what it asks through the hooks.

#include <QString>
#include <functional>

struct TReminderOptions {
  int Minutes = 60;  // 1..60000
  bool Sleep = true;
  bool ShutDown = false;
  bool RunFile = false;
  QString Path;
  bool MakeNoise = true;
  bool RunOnce = true;
};

enum TSessionAction { saSuspend, saPowerOff };

class TReminder {
public:
  std::function<TReminderOptions()> Options;
  std::function<void()> OnAdvance;                       // every tick
  std::function<void()> OnTimeUp;                        // before the action
  std::function<void()> PlayReminderTune;                // with "Make beep"
  std::function<void()> PlayWarningTune;                 // a file that would not open
  std::function<void(const QString&)> WriteOnDesktop;    // "Reminder!"
  std::function<bool(const QString&)> OpenFile;          // the system's default action
  std::function<void(const QString&)> ShowError;
  std::function<void(TSessionAction)> RequestSession;    // sleep or shut down

  void Start();
  void Stop();
  void Reset();  // a full interval from now
  void Tick();
  bool Running() const { return FRunning; }
  int TimeLeft() const { return FTimeLeft; }
  // "Reminder in 59m 58s" while it runs, "Timer disabled!" when stopped.
  QString Caption() const;

private:
  TReminderOptions Current() const { return Options ? Options() : TReminderOptions(); }
  void TimeUp();
  bool FRunning = false;
  int FTimeLeft = 0x7FFFFFFF;
};
