#pragma once
// The settings of the day/night and timed modes: the day's hours (or the sun of a place) and
// the minute rule of timed names. The controls live in the main window's "Wallpaper mode"
// page; the window itself never appears.

#include "modes/mdDayNight.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmPlstModifiers;
}
class TWallpaperList;

class TfrmPlstModifiers : public QWidget {
  Q_OBJECT
public:
  explicit TfrmPlstModifiers(QWidget* parent = nullptr);
  ~TfrmPlstModifiers() override;

  Ui::frmPlstModifiers* Controls() const { return FUi.get(); }
  QWidget* Container() const;
  // The groups of the modes chosen; the container shows only with one of them.
  void ShowGroups(bool dayNight, bool timed);

  // Loads the stored controls and gives the list their hours and minute rule; the controls
  // move into `page` (when given). A place not yet chosen is proposed from the system's zone.
  void Initialize(TWallpaperList* list, QWidget* page = nullptr);
  // Stores the controls (not during start-up); the hours stored are the user's own, also
  // while the fields show the sun's.
  void Finish();

  // What the day/night mode decides by.
  TDayNightSettings DayNight() const;
  // The day whose sunrise and sunset the fields show while following the sun (today unless set).
  void SetSunDate(QDate date);

  std::function<void()> DayNightChanged;
  std::function<void()> TimedRuleChanged;  // the countdown's interval follows "Ignore minute"

private:
  void HoursChanged();
  void ShowHours(QTime sunrise, QTime sunset);
  void IgnoreMinuteChanged();
  void FollowSunChanged();
  void ShowHelp();
  std::optional<TGeoLocation> Place() const;

  std::unique_ptr<Ui::frmPlstModifiers> FUi;
  TWallpaperList* FList = nullptr;
  QTime FOwnSunrise{7, 0}, FOwnSunset{20, 0};  // the user's hours, kept while the sun's show
  bool FShowingSun = false;
  QDate FSunDate;
  bool FFinished = false;
  QPointer<QWidget> FContainer;  // gone when a page it was moved into went first
};
