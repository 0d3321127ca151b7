/*
 * Exercises the timer window and the log window through their child controls, with typed keys,
 * triggered actions and slider moves. The timer window runs on a TManualTimer, so its countdown
 * moves when a test calls Fire and no real time has to pass. The tests hold what the fields show
 * against IntervalSecs and Core, and the text of the log view against the lines the log keeps.
 * Table rows share one form and build on each other, so their order is part of the test.
 */
#include "common/ui/TfrmLog.h"
#include "common/ui/cuRichLogTrckbr.h"
#include "common/ui/cuSpinEdits.h"
#include "schedule/ui/TfrmTimer.h"
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The old text is selected so that the keys replace it. They arrive one by one, so the form also
// reacts to each value in between.
void Type(QSpinBox* spin, const QString& text) {
  auto* edit = spin->findChild<QLineEdit*>();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}
// The windows' controls by their names, as a user's settings file knows them.
template <class T>
T* Child(QWidget* form, const char* name) {
  // EXPECT reports the missing name and goes on; ASSERT cannot be used in a function that returns
  // a value.
  T* child = form->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}
// The pointers are borrowed: the form owns the controls and has to outlive this struct.
struct TTimerControls {
  QSpinBox* spnHours;
  QSpinBox* spnMin;
  QSpinBox* spnSec;
  QProgressBar* proTimeLeft;
  QAction* actStartTimer;
  QAction* actStopTimer;
  explicit TTimerControls(QWidget* f)
      : spnHours(Child<QSpinBox>(f, "spnHours")), spnMin(Child<QSpinBox>(f, "spnMin")), spnSec(Child<QSpinBox>(f, "spnSec")),
        proTimeLeft(Child<QProgressBar>(f, "proTimeLeft")), actStartTimer(f->findChild<QAction*>("actStartTimer")),
        actStopTimer(f->findChild<QAction*>("actStopTimer")) {}
};
struct TLogControls {
  QPlainTextEdit* LogView;
  TRichLogTrckbr* trkLogVerb;
  QCheckBox* chkAutoOpen;
  QPushButton* btnClear;
  explicit TLogControls(QWidget* f)
      : LogView(Child<QPlainTextEdit>(f, "LogView")), trkLogVerb(Child<TRichLogTrckbr>(f, "trkLogVerb")),
        chkAutoOpen(Child<QCheckBox>(f, "chkAutoOpen")), btnClear(Child<QPushButton>(f, "btnClear")) {}
};

// The spin box marks a refused value through the Base colour of its palette, so the test needs no
// rendered pixels.
bool IsRed(QWidget* w) { return w->palette().color(QPalette::Base) == QColor(Qt::red); }
}  // namespace

TEST(TimerWindow, TypedIntervalsFollowTheFieldRules) {
  TfrmTimer form(std::make_unique<TManualTimer>());
  TTimerControls c(&form);
  auto* ui = &c;
  EXPECT_TRUE(CheckFormAgainstSettingsKeys(&form).isEmpty()) << CheckFormAgainstSettingsKeys(&form).join(QLatin1Char('\n')).toStdString();
  form.SetIntervalSecs(5 * 60 + 10);
  // Each row starts from the interval the last one left. 60 carries over, so 5 min becomes 6 min 0
  // s. With 61 the first key gives 6 * 60 + 6 = 366, which stays while the field shows 61 in red;
  // the 7 then clears the mark.
  struct Row {
    const char* Typed;
    uint32_t Interval;
    int Min, Sec;
    bool Red;
  } rows[] = {{"0", 5 * 60 + 0, 5, 0, false},  {"60", 6 * 60, 6, 0, false}, {"61", 6 * 60 + 6, 6, 61, true},  // the "6" typed first counts, the 61 does not
              {"7", 6 * 60 + 7, 6, 7, false}};
  for (const Row& row : rows) {
    Type(ui->spnSec, QString::fromLatin1(row.Typed));
    EXPECT_EQ(form.IntervalSecs(), row.Interval) << row.Typed;
    EXPECT_EQ(ui->spnMin->value(), row.Min) << row.Typed;
    EXPECT_EQ(ui->spnSec->text(), QString::number(row.Sec)) << row.Typed;
    EXPECT_EQ(IsRed(ui->spnSec), row.Red) << row.Typed;
  }
  // Below two seconds the seconds field shows 2.
  Type(ui->spnMin, QStringLiteral("0"));
  for (const char* typed : {"0", "1"}) {
    Type(ui->spnSec, QString::fromLatin1(typed));
    EXPECT_EQ(form.IntervalSecs(), 2u) << typed;
    EXPECT_EQ(ui->spnSec->value(), 2) << typed;
  }
}

TEST(TimerWindow, TheTimedModeSetsTheIntervalAndLocksTheFields) {
  TfrmTimer form(std::make_unique<TManualTimer>());
  TTimerControls c(&form);
  form.SetIntervalSecs(15 * 60);
  // The start of 900 seconds shows that the first row really sets 60. From the second row on 30 is
  // expected throughout, so a mode that altered the interval would be caught.
  const struct {
    TWallType Mode;
    bool IgnoreMinute;
    uint32_t Interval;
    bool FieldsEnabled;
  } rows[] = {{wtTimeInFName, true, 60, false}, {wtTimeInFName, false, 30, false}, {wtSlideShow, true, 30, true},
              {wtDayNight, false, 30, true},     {wtClockOnD, false, 30, false},    {wtPhotoPile, false, 30, true}};
  auto* bar = form.findChild<QWidget*>(QStringLiteral("pnlTimeBar"));
  ASSERT_NE(bar, nullptr);
  for (const auto& r : rows) {
    // Packs both inputs into one number for the failure message: mode 3 with the flag set reads
    // 31.
    SCOPED_TRACE(int(r.Mode) * 10 + int(r.IgnoreMinute));
    form.ChoosePlayMode(r.Mode, r.IgnoreMinute);
    EXPECT_EQ(form.Core().WallType, r.Mode);
    EXPECT_EQ(form.IntervalSecs(), r.Interval);
    EXPECT_EQ(c.spnMin->value() * 60 + c.spnSec->value(), int(r.Interval));
    for (QWidget* w : {static_cast<QWidget*>(c.spnHours), static_cast<QWidget*>(c.spnMin), static_cast<QWidget*>(c.spnSec)})
      EXPECT_EQ(w->isEnabled(), r.FieldsEnabled);
    // The bar itself and everything directly on it.
    EXPECT_EQ(bar->isEnabled(), r.FieldsEnabled);
    for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_EQ(w->isEnabled(), r.FieldsEnabled) << w->objectName().toStdString();
  }
}

TEST(TimerWindow, StartAndStopShowTheRunningState) {
  TfrmTimer form(std::make_unique<TManualTimer>());
  TTimerControls c(&form);
  auto* ui = &c;
  form.SetIntervalSecs(4);
  ui->actStartTimer->trigger();
  EXPECT_FALSE(ui->actStartTimer->isEnabled());
  EXPECT_TRUE(ui->actStopTimer->isEnabled());
  EXPECT_FALSE(ui->proTimeLeft->isHidden());
  // One Fire is one tick of the countdown, which takes the bar to 1.
  form.Core().CntDown.Timer().Fire();
  EXPECT_EQ(ui->proTimeLeft->value(), 1);
  form.Core().ChangeOnce = true;
  ui->actStopTimer->trigger();
  EXPECT_FALSE(form.Core().ChangeOnce);  // "Stop countdown" ends the change-once mode
  EXPECT_TRUE(ui->proTimeLeft->isHidden());
  EXPECT_TRUE(ui->actStartTimer->isEnabled());
}

TEST(LogWindow, ErrorsOpenItLevelsFollowTheBarAndClearEmptiesIt) {
  TfrmLog form;
  TLogControls c(&form);
  auto* ui = &c;
  EXPECT_TRUE(CheckFormAgainstSettingsKeys(&form).isEmpty()) << CheckFormAgainstSettingsKeys(&form).join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(AppLog(), &form.Log());
  form.Initialize();
  // The log takes the bar's level even when the stored position equals the designed one.
  EXPECT_EQ(form.Log().Verbosity, lvInfos);
  // A line below the level is dropped for good: after the bar is moved to Verbose the view gains
  // "now shown", but "hidden" does not come back.
  AppLogVerb(QStringLiteral("hidden"));
  AppLogInfo(QStringLiteral("shown"));
  EXPECT_EQ(ui->LogView->toPlainText(), QStringLiteral("shown"));
  ui->trkLogVerb->Slider()->setValue(1);
  EXPECT_EQ(ui->trkLogVerb->LabelText(), QStringLiteral("Verbosity: Verbose"));
  AppLogVerb(QStringLiteral("now shown"));
  EXPECT_EQ(ui->LogView->toPlainText(), QStringLiteral("shown\nnow shown"));

  // The window has not been shown so far, so isVisible tells whether a message opened it. The
  // quiet cases must come first, because once "loud" has opened it they would prove nothing.
  ui->chkAutoOpen->setChecked(false);
  AppLogError(QStringLiteral("quiet"));
  EXPECT_FALSE(form.isVisible());
  ui->chkAutoOpen->setChecked(true);
  AppLogWarn(QStringLiteral("a warning does not open it"));
  EXPECT_FALSE(form.isVisible());
  AppLogError(QStringLiteral("loud"));
  EXPECT_TRUE(form.isVisible());

  QTest::mouseClick(ui->btnClear, Qt::LeftButton);
  EXPECT_TRUE(ui->LogView->toPlainText().isEmpty());
  EXPECT_TRUE(form.Log().Lines().isEmpty());
}

TEST(LogWindow, KeepsTheNewestLines) {
  TfrmLog form;
  form.Initialize();
  // Two limits are set to 50, one for the lines the log stores and, below, one for the paragraphs
  // the view keeps; either could pass while the other failed.
  form.Log().MaxLines = 50;
  TLogControls(&form).LogView->setMaximumBlockCount(50);
  for (int i = 0; i < 120; ++i) form.Log().AddInfo(QString::number(i));
  ASSERT_EQ(form.Log().Lines().size(), 50);
  EXPECT_EQ(form.Log().Lines().first().Text, QStringLiteral("70"));
  EXPECT_EQ(form.Log().Lines().last().Text, QStringLiteral("119"));
  EXPECT_EQ(TLogControls(&form).LogView->document()->blockCount(), 50);
  EXPECT_TRUE(TLogControls(&form).LogView->toPlainText().startsWith(QStringLiteral("70\n")));
}

// Each interval field takes three characters at most (999 hours is the longest interval).
TEST(TimerWindow, TheFieldsTakeThreeCharacters) {
  TfrmTimer form(std::make_unique<TManualTimer>());
  for (const char* name : {"spnHours", "spnMin", "spnSec"}) {
    auto* spin = form.findChild<QAbstractSpinBox*>(QString::fromLatin1(name));
    ASSERT_NE(spin, nullptr) << name;
    auto* edit = spin->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    // Real key presses go through the field's own input check, which setting a value would bypass.
    // A field may stop before the third character, so the length is checked as an upper bound.
    QTest::keyClicks(edit, QStringLiteral("12345"));
    EXPECT_LE(edit->text().size(), 3) << name << ": " << edit->text().toStdString();
  }
}
