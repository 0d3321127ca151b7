// The three overlay dialogs: what they show of a record, what Ok and Save write back, what
// the other ways out leave, and the monitor's section afterwards.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ui/cuSpinEdits.h"
#include "modes/mdOverlays.h"
#include "modes/ui/TOverlayDialogs.h"
#include "render/rdMonFrame.h"
#include "support/TestSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The dialog's controls by their names, as the settings store and the translator find them.
struct TControls {
  QWidget& Form;
  template <class T>
  T* Get(const char* name) const {
    T* child = Form.findChild<T*>(QString::fromLatin1(name));
    if (!child) throw std::runtime_error(std::string("no control ") + name);
    return child;
  }
  QCheckBox* Check(const char* name) const { return Get<QCheckBox>(name); }
  QRadioButton* Radio(const char* name) const { return Get<QRadioButton>(name); }
  QSlider* Slider(const char* name) const { return Get<QSlider>(name); }
  QLabel* Label(const char* name) const { return Get<QLabel>(name); }
  QPushButton* Button(const char* name) const { return Get<QPushButton>(name); }
};

// The dialogs keep their window positions in the settings file of a private home.
class OverlayDialogs : public ::testing::Test {
protected:
  void SetUp() override { SetAppName(QStringLiteral("Korvex Wallpaper Changer")); }
};
}  // namespace

TEST_F(OverlayDialogs, TextOverWallpaper) {
  ROverlayText record;
  record.OverlayPos = opRight;
  record.UseShadowText = false;
  record.CustomText = QStringLiteral("Go buy milk");
  TfrmTextOverlay dialog;
  dialog.SetSettings(&record);
  const TControls f{dialog};
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text over wallpaper"));
  EXPECT_TRUE(f.Radio("radPosRight")->isChecked());
  EXPECT_TRUE(f.Get<QGroupBox>("GroupBox1")->isEnabled());
  EXPECT_EQ(f.Get<QLineEdit>("edtTextOverWall")->text(), QStringLiteral("Go buy milk"));

  // The shadow box: checking selects Center and greys the group; unchecking frees it again,
  // the selection kept.
  QTest::mouseClick(f.Check("chkShadowText"), Qt::LeftButton);
  EXPECT_TRUE(f.Check("chkShadowText")->isChecked());
  EXPECT_TRUE(f.Radio("radPosCenter")->isChecked());
  EXPECT_FALSE(f.Get<QGroupBox>("GroupBox1")->isEnabled());
  QTest::mouseClick(f.Check("chkShadowText"), Qt::LeftButton);
  EXPECT_TRUE(f.Get<QGroupBox>("GroupBox1")->isEnabled());
  EXPECT_TRUE(f.Radio("radPosCenter")->isChecked());

  f.Radio("radPosLeft")->setChecked(true);
  f.Check("chkShowName")->setChecked(true);
  f.Check("chkShowExifDate")->setChecked(true);
  f.Get<QLineEdit>("edtTextOverWall")->setText(QStringLiteral("Meeting at 3"));
  ROverlayText untouched = record;
  dialog.reject();  // any other way out leaves the record
  EXPECT_EQ(record.CustomText, untouched.CustomText);
  EXPECT_EQ(record.OverlayPos, opRight);
  QTest::mouseClick(f.Button("btnOk"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(record.OverlayPos, opLeft);
  EXPECT_TRUE(record.ShowWallName);
  EXPECT_TRUE(record.ShowExifDate);
  EXPECT_FALSE(record.UseShadowText);
  EXPECT_EQ(record.CustomText, QStringLiteral("Meeting at 3"));
}

TEST_F(OverlayDialogs, CalendarBringsFileValuesIntoItsRanges) {
  RCalendarSettings record;
  record.Position = QPoint(-7, 95);
  record.Width = -7;
  record.DateInHeader = false;
  TfrmCalendarEdt dialog;
  dialog.SetSettings(&record);
  const TControls f{dialog};
  EXPECT_EQ(f.Slider("scrCalendarPosX")->value(), 1);
  EXPECT_EQ(f.Slider("scrCalendarPosY")->value(), 80);
  EXPECT_EQ(f.Slider("scrSize")->value(), 130);
  EXPECT_EQ(f.Label("lblPosXValue")->text(), QStringLiteral("1%"));
  EXPECT_EQ(f.Label("lblSize")->text(), QStringLiteral("Size: 130 pix"));
  f.Slider("scrSize")->setValue(420);
  EXPECT_EQ(f.Label("lblSize")->text(), QStringLiteral("Size: 420 pix"));
  EXPECT_EQ(record.Width, -7);  // nothing written before Save
  f.Check("chkShow")->setChecked(true);
  f.Check("chkShowWeeks")->setChecked(true);
  f.Check("chkWkStartMonday")->setChecked(false);
  QTest::mouseClick(f.Button("btnSave"), Qt::LeftButton);
  EXPECT_TRUE(record.Show);
  EXPECT_EQ(record.Position, QPoint(1, 80));
  EXPECT_EQ(record.Width, 420);
  EXPECT_TRUE(record.ShowWeeks);
  EXPECT_FALSE(record.WkStartMonday);
  EXPECT_FALSE(record.DateInHeader);
}

TEST_F(OverlayDialogs, HardwareInfoAndItsFont) {
  THardwareSpecs record;
  TfrmHardwSpec dialog;
  dialog.SetSettings(&record);
  const TControls f{dialog};
  EXPECT_EQ(f.Get<QSpinBox>("spnDistance")->value(), 350);
  EXPECT_EQ(f.Get<QSpinBox>("spnDistance")->minimum(), 20);
  EXPECT_EQ(f.Get<QSpinBox>("spnDistance")->maximum(), 5000);
  EXPECT_TRUE(f.Check("chkShadow")->isChecked());
  // A font confirmed in the font dialog is the record's at once, Save or not.
  dialog.ChooseFont(FontStruct{QStringLiteral("DejaVu Sans"), 10, fsItalic, 0x0000FF});
  EXPECT_EQ(record.Font.Name, QStringLiteral("DejaVu Sans"));
  f.Check("chkShow")->setChecked(true);
  f.Get<QSpinBox>("spnDistance")->setValue(600);
  dialog.reject();
  EXPECT_FALSE(record.Show);
  QTest::mouseClick(f.Button("btnSave"), Qt::LeftButton);
  EXPECT_TRUE(record.Show);
  EXPECT_EQ(record.Distance, 600);
}

// "Distance" colours and steps by its own range, 20..5000; a number past it is not saved.
TEST_F(OverlayDialogs, HardwareDistanceStepsInItsRangeAndARedNumberIsNotTaken) {
  THardwareSpecs record;
  TfrmHardwSpec dialog;
  dialog.SetSettings(&record);
  auto* distance = TControls{dialog}.Get<TZenloSpinEdit>("spnDistance");
  EXPECT_TRUE(distance->InRange());
  EXPECT_NE(distance->palette().color(QPalette::Base), QColor(Qt::red));
  QTest::keyClick(distance, Qt::Key_Up);
  EXPECT_EQ(distance->value(), 351);
  distance->selectAll();
  QTest::keyClicks(distance, QStringLiteral("9999"));  // 999 is in range, 9999 is not
  EXPECT_EQ(distance->text(), QStringLiteral("9999"));
  EXPECT_EQ(distance->palette().color(QPalette::Base), QColor(Qt::red));
  QTest::mouseClick(TControls{dialog}.Button("btnSave"), Qt::LeftButton);
  EXPECT_EQ(record.Distance, 999);
}

TEST_F(OverlayDialogs, TheMonitorSavesItsSectionHoweverTheDialogCloses) {
  UseMonitorOverlays();
  TTestDir dir;
  TIniFile ini(dir.Path(QStringLiteral("settings.ini")));
  TMonFrame frame;
  frame.ID = QStringLiteral("DEL-1234");
  TMdOverlays* overlays = OverlaysOf(frame);
  ASSERT_NE(overlays, nullptr);
  overlays->OvCalendar.Width = 500;
  // Closed by Escape: nothing of the dialog is taken, but the record is saved.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Escape);
  });
  ASSERT_TRUE(ShowCallendarSettings(frame, ini, nullptr));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("DEL-1234"), QStringLiteral("Calendar.Width"), 0), 500);
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("DEL-1234"), QStringLiteral("OverlayText ShowWallName")));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("DEL-1234"), QStringLiteral("HardwSpecs.FontName")));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("DEL-1234"), QStringLiteral("Border.FillType")));

  // Ok in the text dialog reaches the file too.
  QTimer::singleShot(0, [] {
    if (auto* w = qobject_cast<TfrmTextOverlay*>(QApplication::activeModalWidget())) {
      const TControls f{*w};
      f.Get<QLineEdit>("edtTextOverWall")->setText(QStringLiteral("Hello"));
      QTest::mouseClick(f.Button("btnOk"), Qt::LeftButton);
    }
  });
  ASSERT_TRUE(ShowOverlayTextSettings(frame, ini, nullptr));
  EXPECT_EQ(ini.ReadString(QStringLiteral("DEL-1234"), QStringLiteral("OverlayText CustomText"), QString()), QStringLiteral("Hello"));
  SetOverlaysFactory({});
  TMonFrame plain;
  EXPECT_FALSE(ShowHardwareSettings(plain, ini, nullptr));  // no overlays installed: no dialog
}
