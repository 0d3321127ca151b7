/*
 * Drives the background colour dialog through its named controls and checks three things: which
 * controls enable or show each other, when the caller's record is written, and what outlasts the
 * dialog. The dialogs are never shown; clicks and values go straight to the controls. The fixture
 * clears the stored settings before each test, because the hint's state is saved and would
 * otherwise carry over. The last test also needs a GNOME-like environment, which it sets up and
 * removes itself.
 */
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ccMessages.h"
#include "platform/DesktopColor.h"
#include "render/ui/TfrmBorderEditor.h"
#include "settings/ZenloIniFile.h"
#include "common/ui/cuSpinEdits.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The dialog's controls by their designed names, as a user's tools would find them.
struct TControls {
  // Keeps only a reference, so the dialog has to outlive this object.
  explicit TControls(QWidget& d) : D(d) {}
  template <typename T>
  T* Get(const char* name) const {
    // The search goes through all nested children and needs both the type and the object name to
    // match; otherwise it gives null.
    T* w = D.findChild<T*>(QString::fromLatin1(name));
    // Throwing ends the test with the control's name, where a null pointer would crash the whole
    // run.
    if (!w) throw std::runtime_error(std::string("no control ") + name);
    return w;
  }
  QWidget& D;
};

class BorderEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    ForgetIniCache();
    QFile::remove(IniFilePath());
  }
  TScopedRecordingBoxes boxes;
};
}  // namespace

TEST_F(BorderEditorTest, ControlsFollowTheConsistencyRules) {
  TfrmBorderEditor dialog;
  const TControls f(dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Automatic background color settings"));
  EXPECT_TRUE(CheckFormAgainstSettingsKeys(&dialog).isEmpty());
  // A fresh record: the picture's average, one colour, no fade.
  EXPECT_TRUE(f.Get<QRadioButton>("radAverageColor")->isChecked());
  EXPECT_TRUE(f.Get<QRadioButton>("radShapeSolid")->isChecked());
  EXPECT_FALSE(f.Get<TZenloSpinEdit>("spnTolerance")->isEnabled());
  EXPECT_FALSE(f.Get<QRadioButton>("radShapeRectangles")->isEnabled());
  EXPECT_FALSE(f.Get<QGroupBox>("grpFadeParams")->isEnabled());
  // isVisibleTo asks whether the control would show if the dialog did. Plain isVisible would be
  // false for all controls here, as the dialog is never opened.
  EXPECT_FALSE(f.Get<QLabel>("lblCpuWarning")->isVisibleTo(&dialog));

  f.Get<QRadioButton>("radDetectedColor")->click();  // detected colours while "Solid" is checked: rectangles
  EXPECT_TRUE(f.Get<QRadioButton>("radShapeRectangles")->isChecked());
  EXPECT_TRUE(f.Get<TZenloSpinEdit>("spnTolerance")->isEnabled());
  EXPECT_FALSE(f.Get<QRadioButton>("radShapeSolid")->isEnabled());
  // Moves away from rectangles first, so the fall back to "Solid" is also proved for a shape the
  // user picked.
  f.Get<QRadioButton>("radShapeTriangles")->click();
  f.Get<QRadioButton>("radUserColor")->click();  // back to one colour
  EXPECT_TRUE(f.Get<QRadioButton>("radShapeSolid")->isChecked());
  EXPECT_FALSE(f.Get<QRadioButton>("radShapeTriangles")->isEnabled());

  f.Get<QRadioButton>("radFillFade")->click();
  EXPECT_TRUE(f.Get<QGroupBox>("grpFadeParams")->isEnabled());
  EXPECT_TRUE(f.Get<QLabel>("lblCpuWarning")->isVisibleTo(&dialog));
  // Fade enables the group but leaves it folded away; only the button below unfolds it.
  EXPECT_FALSE(f.Get<QGroupBox>("grpFadeParams")->isVisibleTo(&dialog));
  f.Get<QPushButton>("btnFadeParams")->click();
  EXPECT_TRUE(f.Get<QGroupBox>("grpFadeParams")->isVisibleTo(&dialog));
}

TEST_F(BorderEditorTest, ApplyOkCancelAndReset) {
  BkgClrRec record;
  // Declared before the dialog, which is handed its address and writes to it later, so the record
  // is destroyed last.
  TfrmBorderEditor dialog;
  dialog.SetSettings(&record);
  const TControls f(dialog);
  QSignalSpy applied(&dialog, &TfrmBorderEditor::OnApplySettings);
  // Detected colours come first: "Triangles" is disabled while one colour is chosen, and click()
  // on a disabled button does nothing.
  f.Get<QRadioButton>("radDetectedColor")->click();
  f.Get<QRadioButton>("radShapeTriangles")->click();
  f.Get<QRadioButton>("radFillFade")->click();
  // The five numbers differ from each other, so two controls wired to each other's fields would be
  // noticed.
  f.Get<TZenloSpinEdit>("spnTolerance")->setValue(30);
  f.Get<TFloatSpinEdit>("fltFadeSpeed")->SetValue(3.3);
  f.Get<TZenloSpinEdit>("spnEdgeSmear")->setValue(12);
  f.Get<TFloatSpinEdit>("fltNeighbourWeight")->SetValue(-0.5);
  f.Get<TZenloSpinEdit>("spnFuzzyness")->setValue(4);
  EXPECT_EQ(record, BkgClrRec());  // nothing written before Apply
  f.Get<QPushButton>("btnApply")->click();
  EXPECT_EQ(applied.count(), 1);
  EXPECT_EQ(record.EffectColor, ecAutoDetBorder);
  EXPECT_EQ(record.EffectShape, esTriangles);
  EXPECT_EQ(record.FillType, ftFade);
  EXPECT_EQ(record.Tolerance, 30);
  EXPECT_DOUBLE_EQ(record.FadeSpeed, 3.3);
  EXPECT_EQ(record.EdgeSmear, 12);
  EXPECT_DOUBLE_EQ(record.NeighborWeight, -0.5);
  // The control called spnFuzzyness feeds NeighborDist.
  EXPECT_EQ(record.NeighborDist, 4);

  f.Get<QRadioButton>("radAverageColor")->click();
  f.Get<QPushButton>("btnCancel")->click();
  EXPECT_EQ(record.EffectColor, ecAutoDetBorder);  // Cancel writes nothing
  // Reset reaches the record at once, without Apply, unlike the other controls.
  f.Get<QPushButton>("btnReset")->click();
  EXPECT_EQ(record, BkgClrRec());
  EXPECT_TRUE(f.Get<QRadioButton>("radAverageColor")->isChecked());
  f.Get<QRadioButton>("radFillFade")->click();
  // OK writes the pending fade choice as Apply does, and also closes with Accepted.
  f.Get<QPushButton>("btnOk")->click();
  EXPECT_EQ(record.FillType, ftFade);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(BorderEditorTest, TheHintIsShownUntilClicked) {
  {
    // The inner scope destroys this dialog before the setting is read back and a second dialog is
    // built.
    TfrmBorderEditor dialog;
    EXPECT_TRUE(TControls(dialog).Get<QLabel>("lblHint")->isVisibleTo(&dialog));
    QTest::mouseClick(TControls(dialog).Get<QLabel>("lblHint"), Qt::LeftButton);
    EXPECT_FALSE(TControls(dialog).Get<QLabel>("lblHint")->isVisibleTo(&dialog));
  }
  // The fallback passed here is true, so false can only come from a stored value.
  EXPECT_FALSE(ReadAppBool(QStringLiteral("AutoBkg.ShowInfo"), true));
  TfrmBorderEditor again;
  EXPECT_FALSE(TControls(again).Get<QLabel>("lblHint")->isVisibleTo(&again));
}

TEST_F(BorderEditorTest, AUserColourAlsoBecomesTheDesktopColour) {
  if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) GTEST_SKIP() << "skipped: gsettings not installed";
  // A GNOME session whose settings live in a key file under the test's own home.
  qputenv("XDG_CURRENT_DESKTOP", "GNOME");
  qputenv("GSETTINGS_BACKEND", "keyfile");
  TfrmBorderEditor dialog;
  dialog.ChooseUserColor(0x00336699);  // 00BBGGRR: red 0x99, green 0x66, blue 0x33
  quint32 desktop = 0;
  QString why;
  // Reading back through the desktop's own setting shows that the colour left the dialog.
  ASSERT_TRUE(GetDesktopColor(desktop, &why)) << why.toStdString();
  EXPECT_EQ(desktop, 0x00336699u);
  EXPECT_EQ(dialog.UserColor(), TColor(0x00336699));

  qputenv("XDG_CURRENT_DESKTOP", "SomethingElse");
  EXPECT_FALSE(SetDesktopColor(0, &why));
  EXPECT_EQ(why, QStringLiteral("Setting the desktop colour is not available on this desktop."));
  // Environment variables belong to the whole process, so later tests would still see this made-up
  // desktop.
  qunsetenv("XDG_CURRENT_DESKTOP");
  qunsetenv("GSETTINGS_BACKEND");
}
