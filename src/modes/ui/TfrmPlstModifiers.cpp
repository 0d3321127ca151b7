/*
 * Edits the day/night hours and the timed-wallpaper rule. The hour fields have two roles: normally
 * they hold the user's own hours, but while FShowingSun is set they display the sun's times for
 * the entered place. FOwnSunrise and FOwnSunset keep the user's hours meanwhile, and these are
 * what the list and DayNight receive. FollowSunChanged switches between the roles, HoursChanged
 * takes in the user's edits, and the hooks tell the program about changes.
 */
#include "modes/ui/TfrmPlstModifiers.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "library/KxWallpaperList.h"
#include "modes/mdSun.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmPlstModifiers.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QTimeZone>
#include <cmath>

namespace {
std::optional<double> Degrees(const QString& text, double limit) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::abs(v) > limit) return std::nullopt;
  return v;
}
}  // namespace

TfrmPlstModifiers::TfrmPlstModifiers(QWidget* parent) : QWidget(parent), FUi(std::make_unique<Ui::frmPlstModifiers>()) {
  FUi->setupUi(this);
  FContainer = FUi->Container;
  for (TZenloSpinEdit* s : {FUi->spnSunriseH, FUi->spnSunriseM, FUi->spnSunsetH, FUi->spnSunsetM})
    connect(s, &TZenloSpinEdit::Change, this, &TfrmPlstModifiers::HoursChanged);
  connect(FUi->chkTimedIgnoreMin, &QCheckBox::clicked, this, &TfrmPlstModifiers::IgnoreMinuteChanged);
  connect(FUi->chkSunFromLocation, &QCheckBox::toggled, this, &TfrmPlstModifiers::FollowSunChanged);
  connect(FUi->edtLatitude, &QLineEdit::editingFinished, this, &TfrmPlstModifiers::FollowSunChanged);
  connect(FUi->edtLongitude, &QLineEdit::editingFinished, this, &TfrmPlstModifiers::FollowSunChanged);
  connect(FUi->inetDayNight, &QLabel::linkActivated, this, &TfrmPlstModifiers::ShowHelp);
}

TfrmPlstModifiers::~TfrmPlstModifiers() { Finish(); }

QWidget* TfrmPlstModifiers::Container() const { return FUi->Container; }

void TfrmPlstModifiers::ShowGroups(bool dayNight, bool timed) {
  FUi->grpDayNight->setVisible(dayNight);
  FUi->grpTimedWall->setVisible(timed);
  // With both groups hidden the container goes too, so it takes no room on the page.
  FUi->Container->setVisible(dayNight || timed);
}

void TfrmPlstModifiers::Initialize(TWallpaperList* list, QWidget* page) {
  FList = list;
  LoadFormState(this);
  DockFormPart(this, FUi->Container, page);
  // The time zone's place is filled in only when both fields are blank; a single entry by the user
  // keeps both as they are. Four decimals with a point are what Degrees can read back.
  if (FUi->edtLatitude->text().trimmed().isEmpty() && FUi->edtLongitude->text().trimmed().isEmpty())
    if (const std::optional<TGeoLocation> zone = ZoneLocation(QString::fromUtf8(QTimeZone::systemTimeZoneId()))) {
      FUi->edtLatitude->setText(QString::number(zone->Latitude, 'f', 4));
      FUi->edtLongitude->setText(QString::number(zone->Longitude, 'f', 4));
    }
  FOwnSunrise = QTime(FUi->spnSunriseH->value(), FUi->spnSunriseM->value());
  FOwnSunset = QTime(FUi->spnSunsetH->value(), FUi->spnSunsetM->value());
  // The check box reports clicks only, so the loaded state has to be copied to the list here.
  if (FList) FList->IgnoreMinute = FUi->chkTimedIgnoreMin->isChecked();
  FollowSunChanged();
  // Passes the user's hours to the list when the sun is not followed; otherwise it returns at
  // once.
  HoursChanged();
}

void TfrmPlstModifiers::Finish() {
  if (FFinished) return;
  FFinished = true;
  if (!FContainer) return;
  if (FContainer->parentWidget() != this) layout()->addWidget(FContainer);
  // Puts the user's hours back into the fields, so that SaveFormState stores them and not the
  // sun's. FShowingSun is still set, so HoursChanged ignores the changes.
  if (FShowingSun) {
    ShowHours(FOwnSunrise, FOwnSunset);
  }
  if (!StartupInProgress()) SaveFormState(this);
}

std::optional<TGeoLocation> TfrmPlstModifiers::Place() const {
  // Both coordinates must be valid; one bad field means no place at all.
  const std::optional<double> lat = Degrees(FUi->edtLatitude->text(), 90), lon = Degrees(FUi->edtLongitude->text(), 180);
  if (!lat || !lon) return std::nullopt;
  return TGeoLocation{*lat, *lon};
}

TDayNightSettings TfrmPlstModifiers::DayNight() const {
  TDayNightSettings s;
  // The user's own hours are given even while the sun is followed, never the times shown in the
  // fields.
  s.Sunrise = FOwnSunrise;
  s.Sunset = FOwnSunset;
  if (FShowingSun) {
    s.FollowSun = true;
    s.Location = *Place();
  }
  return s;
}

// Writes the four fields one after another, so a listener could see a half-changed time. Callers
// must either block the fields' signals or have FShowingSun set, which makes HoursChanged return.
void TfrmPlstModifiers::ShowHours(QTime sunrise, QTime sunset) {
  FUi->spnSunriseH->setValue(sunrise.hour());
  FUi->spnSunriseM->setValue(sunrise.minute());
  FUi->spnSunsetH->setValue(sunset.hour());
  FUi->spnSunsetM->setValue(sunset.minute());
}

void TfrmPlstModifiers::SetSunDate(QDate date) {
  // An invalid date makes FollowSunChanged use the current one.
  FSunDate = date;
  FollowSunChanged();
}

void TfrmPlstModifiers::HoursChanged() {
  if (FShowingSun) return;  // the fields show the sun's times, not the user's
  FOwnSunrise = QTime(FUi->spnSunriseH->value(), FUi->spnSunriseM->value());
  FOwnSunset = QTime(FUi->spnSunsetH->value(), FUi->spnSunsetM->value());
  if (FList) {
    FList->SunriseTime = FOwnSunrise;
    FList->SunsetTime = FOwnSunset;
  }
  if (DayNightChanged) DayNightChanged();
}

void TfrmPlstModifiers::IgnoreMinuteChanged() {
  if (FList) FList->IgnoreMinute = FUi->chkTimedIgnoreMin->isChecked();
  if (TimedRuleChanged) TimedRuleChanged();
}

void TfrmPlstModifiers::FollowSunChanged() {
  const std::optional<TGeoLocation> place = Place();
  const bool follow = FUi->chkSunFromLocation->isChecked() && place.has_value();
  // Following was asked for but the place cannot be read: both fields turn pink and the user's own
  // hours stay in force.
  const bool wrongPlace = FUi->chkSunFromLocation->isChecked() && !place;
  for (QLineEdit* e : {FUi->edtLatitude, FUi->edtLongitude})
    e->setStyleSheet(wrongPlace ? QStringLiteral("background-color: #ffc0c0;") : QString());
  // Needed because FShowingSun changes only at the end: on the first switch to the sun,
  // HoursChanged would otherwise take the sun's times for the user's and overwrite them.
  QSignalBlocker a(FUi->spnSunriseH), b(FUi->spnSunriseM), c(FUi->spnSunsetH), d(FUi->spnSunsetM);
  for (TZenloSpinEdit* s : {FUi->spnSunriseH, FUi->spnSunriseM, FUi->spnSunsetH, FUi->spnSunsetM}) s->setEnabled(!follow);
  FUi->lblSunToday->clear();
  if (follow) {
    const QDate day = FSunDate.isValid() ? FSunDate : QDate::currentDate();
    const TSunDay sun = SunTimes(day, *place, QTimeZone::systemTimeZone());
    switch (sun.Kind) {
      case sdRiseAndSet: {
        // Shown to the minute, as almanacs do; the sunrise field cannot hold hours after noon.
        const QTime rise = sun.Sunrise.addSecs(30).time(), set = sun.Sunset.addSecs(30).time();
        // Adding 30 seconds rounds to the nearest minute: 05:41:40 becomes 05:42:10 and shows as
        // 05:42, while 05:41:20 shows as 05:41. A sunrise at 13:20 appears as 12:20 in the field,
        // but the label gives 13:20.
        ShowHours(QTime(qMin(rise.hour(), 12), rise.minute()), set);
        FUi->lblSunToday->setText(QStringLiteral("Sunrise %1, sunset %2 (%3)")
                                      .arg(sun.Sunrise.addSecs(30).toString(QStringLiteral("HH:mm")), sun.Sunset.addSecs(30).toString(QStringLiteral("HH:mm")),
                                           QLocale().toString(day, QLocale::ShortFormat)));
        break;
      }
      // No times exist on such a day, so the hour fields keep what they showed before.
      case sdUpAllDay: FUi->lblSunToday->setText(QStringLiteral("The sun is up all day today.")); break;
      case sdDownAllDay: FUi->lblSunToday->setText(QStringLiteral("The sun stays down all day today.")); break;
    }
  } else if (FShowingSun) {
    // Leaving the sun mode brings back the hours the user had entered.
    ShowHours(FOwnSunrise, FOwnSunset);
  }
  const bool changed = follow != FShowingSun;
  // Updated before the hook runs, so a DayNight call from inside it already sees the new mode.
  FShowingSun = follow;
  if (changed && DayNightChanged) DayNightChanged();
}

void TfrmPlstModifiers::ShowHelp() {
  ShowInfoBox(QStringLiteral(
      "Day/night wallpapers: from sunrise to sunset the playlist shows its 'day' pictures, the rest of the time its "
      "'night' pictures.\r\n\r\nA picture is a night picture when its name contains a word such as night, evening, "
      "dark, dusk, sunset or twilight; every other picture is a day picture.\r\n\r\nWith 'Follow the sun at this "
      "place' the day lasts from the real sunrise to the real sunset at that place, so it follows the seasons."));
}
