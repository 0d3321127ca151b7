#pragma once
// "Clock on desktop": the clock mode's panel (AM/PM or 24 h, "Start") and the clock itself,
// drawn as the wallpaper of every monitor and again at each new minute. The controls live in
// the main window's "Wallpaper mode" page; the window itself never appears.

#include "modes/mdClock.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPushButton;
class QRadioButton;

class TfrmClockDsk : public QWidget {
  Q_OBJECT
public:
  explicit TfrmClockDsk(QWidget* parent = nullptr);
  ~TfrmClockDsk() override;

  QWidget* Container;
  QRadioButton* radAmPm;
  QRadioButton* rad24h;
  QPushButton* btnStart;
  QTimer Timer;

  // The stored choice, and the controls into `page` (when given).
  void Initialize(QWidget* page = nullptr);
  void Finish();

  // The program's hooks: the caption, stopping every other timer, setting a picture as the
  // wallpaper, the clone layout for several monitors; where the blank desktop is written.
  std::function<void(const QString&)> SetCaption;
  std::function<void()> StopAllTimers;
  std::function<bool(const QImage&)> SetWallpaper;
  std::function<void()> UseCloneLayout;
  QString WebAddress;  // the maker's, under the program's name; none when the build has none
  QString Folder;

  void StartClock();
  // Puts up the blank "<Korvex>" desktop when the clock was running.
  void StopClock();
  bool Running() const { return Timer.isActive(); }
  // The hour and minute of the last picture (hour * 60 + minute), -1 before the first.
  TClockRunner& Runner() { return FRunner; }

private:
  void Render(QTime time);
  TClockRunner FRunner;
  QPointer<QWidget> FContainer;
  bool FFinished = false;
};
