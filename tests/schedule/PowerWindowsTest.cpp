/*
 * Runs the power and reminder windows as a user would, through their named controls, and checks
 * what they show, decide and store. The power window reads a made-up supply folder and stat file,
 * and its controls live in a settings tab between Initialize() and Finish(). The reminder is
 * started by its button but ticked by hand, with its session request replaced by a list.
 */
#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "schedule/ui/TfrmPower.h"
#include "schedule/ui/TfrmReminder.h"
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A control by the name the settings file knows it by.
// Every window stores its choices when it goes, in a settings file of its own here.
struct TSettingsHome {
  // Has to come before the windows in each test, so that the name is set when they are built and
  // when they store their choices. Nothing is undone at the end: the name and the flag stay set
  // for later tests.
  TSettingsHome() {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
  }
};

template <class T>
T& Named(QWidget& form, const char* name) {
  // The search goes through all levels below the form and needs both the type and the name to
  // match. A miss throws, which fails the test with the control's name instead of using a null
  // pointer.
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  if (!child) throw std::runtime_error(std::string("no control ") + name);
  return *child;
}
}  // namespace

TEST(PowerWindows, TheirControlsAreTheStoredSettingsWithTheirDefaults) {
  TSettingsHome home;
  TfrmPower power;
  TfrmReminder reminder;
  reminder.setObjectName(QStringLiteral("frmReminder"));
  EXPECT_EQ(CheckFormAgainstSettingsKeys(&power), QStringList());
  EXPECT_EQ(CheckFormAgainstSettingsKeys(&reminder), QStringList());
}

TEST(PowerWindows, ThePanelShowsTheTickAndItsChoicesDecide) {
  TSettingsHome home;
  TTestDir dir;
  dir.Write(QStringLiteral("ps/AC/type"), "Mains\n");
  dir.Write(QStringLiteral("ps/AC/online"), "0\n");
  dir.Write(QStringLiteral("ps/BAT0/type"), "Battery\n");
  dir.Write(QStringLiteral("ps/BAT0/capacity"), "31\n");
  const QString stat = dir.Write(QStringLiteral("stat"), "cpu  0 0 0 100 0 0 0 0\n");
  QTabWidget settings;
  // addTab makes the page a child of the tab widget, which then deletes it.
  auto* tab = new QWidget;
  settings.addTab(tab, QStringLiteral("Power"));
  {
    TfrmPower power(nullptr, dir.Path(QStringLiteral("ps")), stat);
    // Looked up before Initialize(), because once the container has moved to the tab it is no
    // longer found below the power window. Later lookups start from the container for the same
    // reason.
    QWidget& container = Named<QWidget>(power, "Container");  // the controls move into the tab
    power.Initialize(tab);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    EXPECT_EQ(container.parentWidget(), tab);
    dir.Write(QStringLiteral("stat"), "cpu  30 0 0 170 0 0 0 0\n");  // 30 of 100 busy
    power.Watch().Tick();
    EXPECT_EQ(Named<QLabel>(container, "lblPwrType").text(), QStringLiteral("Running on batteries!"));
    EXPECT_EQ(Named<QLabel>(container, "lblBatProc").text(), QStringLiteral(" Battery left: 31%"));
    EXPECT_EQ(Named<QProgressBar>(container, "proCpu").value(), 30);
    EXPECT_TRUE(power.OkToChangeWallpaper());
    Named<QCheckBox>(container, "chkBatteries").setChecked(true);
    EXPECT_FALSE(power.OkToChangeWallpaper());
    // Cleared first, so that the refusal below comes from the processor limit alone.
    Named<QCheckBox>(container, "chkBatteries").setChecked(false);
    Named<QSpinBox>(container, "spnMaxCPU").setValue(30);  // a load of 30 is not below 30
    EXPECT_FALSE(power.OkToChangeWallpaper());
    // The tab widget outlives the power window, so the container has to leave the tab before the
    // window goes.
    power.Finish();
    EXPECT_NE(container.parentWidget(), tab);
  }
  // By now both Finish() and the window's destructor have run, so the limit set above must be in
  // the file.
  EXPECT_TRUE(ReadWholeFile(IniFilePath()).contains("spnMaxCPU=30"));
}

TEST(PowerWindows, TheReminderCountsDownInItsCaptionAndCallsTheMainWindow) {
  TSettingsHome home;
  TScopedRecordingBoxes boxes;
  TfrmReminder reminder;
  QStringList asked;
  // Never the real logind from a test: it would put this computer to sleep.
  reminder.Core().RequestSession = [&asked](TSessionAction a) { asked << (a == saSuspend ? "sleep" : "power off"); };
  QList<int> advanced;
  int timeUp = 0;
  QStringList notices;
  QObject::connect(&reminder, &TfrmReminder::Advanced, [&advanced](int left) { advanced << left; });
  QObject::connect(&reminder, &TfrmReminder::TimeIsUp, [&timeUp] { ++timeUp; });
  QObject::connect(&reminder, &TfrmReminder::Notice, [&notices](const QString& t) { notices << t; });
  EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Timer disabled!"));
  // Without noise no tune is played. The action is left as designed, which the list below shows to
  // be sleep.
  Named<QCheckBox>(reminder, "chkMakeNoise").setChecked(false);
  Named<QSpinBox>(reminder, "spnTime").setValue(1);
  Named<QPushButton>(reminder, "btnStart").click();
  EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Reminder in 1m 0s"));
  reminder.Core().Tick();
  EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Reminder in 0m 59s"));
  for (int i = 0; i < 59; ++i) reminder.Core().Tick();
  // Advanced carries the seconds left, so 10 arrives on the 50th of the 60 ticks.
  EXPECT_TRUE(advanced.contains(10));
  EXPECT_EQ(timeUp, 1);
  EXPECT_EQ(notices, QStringList{QStringLiteral("Reminder!")});
  EXPECT_EQ(asked, QStringList{QStringLiteral("sleep")});
  EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Timer disabled!"));
  Named<QRadioButton>(reminder, "radShutDown").setChecked(true);
  // With run-once off, shutting down does not end the reminder: 120 ticks are two rounds of one
  // minute, and each asks for "power off". It is still running after them, so the stop button has
  // something to stop.
  Named<QCheckBox>(reminder, "chkRunOnce").setChecked(false);
  Named<QPushButton>(reminder, "btnStart").click();
  for (int i = 0; i < 120; ++i) reminder.Core().Tick();
  EXPECT_EQ(asked, (QStringList{QStringLiteral("sleep"), QStringLiteral("power off"), QStringLiteral("power off")}));
  Named<QPushButton>(reminder, "btnStop").click();
  EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Timer disabled!"));
  EXPECT_TRUE(boxes->Shown().isEmpty());
}
