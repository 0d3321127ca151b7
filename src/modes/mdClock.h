#pragma once
// The clock as wallpaper: a large clock on every monitor, drawn again at each new minute.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

struct TScreenInfo;

// "14:05", or with AM/PM "02:05 PM" in the locale's words for the two halves of the day.
QString ClockText(QTime time, bool ampm);
// One monitor's clock: black, the program's name and the maker's web address (none when the
// build has none) above the time (gray under silver, offset by two pixels), all centred.
QImage ClockPicture(QSize monitor, const QString& time, const QString& webAddress = QString());
// The whole virtual desktop's picture: each monitor its clock.
QImage ClockDesktop(const std::vector<TScreenInfo>& screens, const QString& time, const QString& webAddress = QString());

// Calls Render at the first tick and then only when the minute changes; the minute rendered
// is the one remembered (so the next tick does not render it again).
class TClockRunner {
public:
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
  std::function<void(QTime)> Render;
  void Start();
  // One tick (every second or so); true when it rendered.
  bool Tick();
  void Stop() { FRunning = false; }
  bool Running() const { return FRunning; }

private:
  bool FRunning = false;
  int FLastMinute = -1;  // hour * 60 + minute of the last picture
};
