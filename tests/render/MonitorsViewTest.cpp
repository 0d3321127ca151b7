// The monitors overview and "Multimonitor config" on the offscreen platform.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdImageServices.h"
#include "render/ui/TMonitorsView.h"
#include "render/ui/TfrmMultimonCfg.h"
#include "support/FormKeyCheck.h"
#include "render/PanelTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QLabel>
#include <gtest/gtest.h>

namespace {
// Panel holds the monitors and the span style, and View and Dialog are both built on it. A test
// changes it through UseScreens, a radio button or a drop and then reads the result from another
// of the three.
class MonitorsViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    PreparePanel(Panel, Playlist, List, Dir);
    View.resize(400, 150);
  }
  // Screens are written as width x height + left + top, separated by commas: in
  // "*1920x1080+0+0,1280x1024+1920+0" the second begins where the first ends. The panel is updated
  // before the dialog, which shows what the panel holds.
  void UseScreens(const char* text) {
    QString why;
    Panel.UpdateMonitors(ParseScreensText(QString::fromLatin1(text), &why));
    Dialog.UpdateGUI();
  }
  QRadioButton* Radio(const char* name) { return Dialog.findChild<QRadioButton*>(QString::fromLatin1(name)); }
  // Sends the two events straight to the view, so the drop has been handled when this returns. The
  // enter event must be accepted first, as in a real drag; if it is not, the ASSERT leaves this
  // helper but not the calling test.
  void Drop(TMonFrameView* target) {
    QMimeData data;
    data.setData(QString::fromLatin1(KorvexWallpaperMime), QByteArray("1"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }

  // The dialog reads its saved state when it is made, so the program's name comes first.
  struct TNamed {
    TNamed() { SetAppName(QStringLiteral("Korvex Wallpaper Changer")); }
  } Named;
  // Members are built in this order and destroyed in reverse: List must outlive Playlist, and
  // Panel must outlive View and Dialog.
  TRichLog Log{nullptr, QStringLiteral("Log")};
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  TMonitorsView View{Panel};
  TfrmMultimonCfg Dialog{Panel};
};
}  // namespace

TEST_F(MonitorsViewTest, TheDialogMatchesItsSettingsKeys) {
  EXPECT_EQ(CheckFormAgainstSettingsKeys(&Dialog), QStringList());
  EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Multimonitor config"));
}

TEST_F(MonitorsViewTest, OneMonitorOffersOnlyIndividualWallpapers) {
  // Clone is chosen before the screens are set, so that going down to one monitor has a choice to
  // take back.
  Radio("radSpanClone")->setChecked(true);
  UseScreens("*1920x1080+0+0");
  EXPECT_FALSE(Radio("radSpanClone")->isEnabled());
  EXPECT_FALSE(Radio("radSpanExpand")->isEnabled());
  EXPECT_TRUE(Radio("radSpanIndiv")->isChecked());
  EXPECT_EQ(Panel.SpanStyle(), dsIndiv);
  EXPECT_EQ(Dialog.findChild<QLabel*>(QStringLiteral("lblMonDetails"))->text(),
            QStringLiteral("1 monitors. Desktop area: 1920x1080px"));
}

TEST_F(MonitorsViewTest, TheSpanChoiceDecidesWhichMonitorsTheOverviewShows) {
  UseScreens("*1920x1080+0+0,1280x1024+1920+0");
  // Two monitors give three views: 0 and 1 are the monitors, and 2 stands for the whole desktop
  // when the picture is expanded over both.
  ASSERT_EQ(View.Frames().size(), 3u);
  EXPECT_TRUE(Radio("radSpanClone")->isEnabled());
  Radio("radSpanExpand")->setChecked(true);
  EXPECT_EQ(Panel.SpanStyle(), dsExpand);
  // View is never shown, so isVisible() would be false throughout; isVisibleTo() tells whether the
  // frame would appear if its parent did.
  EXPECT_TRUE(View.Frames()[2]->isVisibleTo(&View));
  EXPECT_FALSE(View.Frames()[0]->isVisibleTo(&View));
  Radio("radSpanClone")->setChecked(true);
  EXPECT_EQ(Panel.SpanStyle(), dsClone);
  EXPECT_FALSE(View.Frames()[2]->isVisibleTo(&View));
  EXPECT_EQ(View.Frames()[1]->geometry(), Panel.Frame(1)->PanelRect);
  EXPECT_FALSE(Panel.Frame(1)->frameBMP.isNull());
}

TEST_F(MonitorsViewTest, AWallpaperDroppedOnAMonitorGoesToThatMonitorOnly) {
  UseScreens("*800x600+0+0,800x600+800+0");
  Radio("radSpanIndiv")->setChecked(true);
  QImage red(800, 600, QImage::Format_RGB32), blue(800, 600, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  QStringList files{Dir.Path(QStringLiteral("red.png")), Dir.Path(QStringLiteral("blue.png"))};
  ASSERT_TRUE(red.save(files[0]) && blue.save(files[1]));
  List.AppendFiles(files, false);
  ASSERT_EQ(List.Count(), 2);
  Playlist.SetCursorPosition(0);
  // Both monitors start red, so a drop that reached the wrong one, or both, would show in the
  // pixels below.
  Panel.ApplyWallpaperToAllMonitors(List.Items(0));
  Playlist.SetCursorPosition(1);
  Drop(View.Frames()[1]);
  // The two 800x600 monitors lie side by side in one 1600x600 picture: x = 400 is the middle of
  // the first and x = 1200, which is 800 + 400, the middle of the second. RGB32 makes the pixels
  // comparable with qRgb().
  const QImage desk = QImage(Panel.WallpaperFileName()).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(desk.pixel(400, 300), qRgb(255, 0, 0));
  EXPECT_EQ(desk.pixel(1200, 300), qRgb(0, 0, 255));
  EXPECT_EQ(Panel.Frame(1)->Wallpaper, List.Items(1));
  EXPECT_EQ(Panel.GetMonitor(List.Items(1)), Panel.Frame(1));
}

TEST_F(MonitorsViewTest, TheMonitorsMenuIsAskedForWithItsFrame) {
  UseScreens("*800x600+0+0,800x600+800+0");
  TMonFrame* asked = nullptr;
  // The handler runs inside sendEvent, so `asked` is set by the time it is checked.
  QObject::connect(View.Frames()[1], &TMonFrameView::MenuRequested, [&asked](TMonFrame* f, QPoint) { asked = f; });
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(903, 3));
  QApplication::sendEvent(View.Frames()[1], &menu);
  EXPECT_EQ(asked, Panel.Frame(1));
}

TEST_F(MonitorsViewTest, BackgroundSettingsAreSavedInTheMonitorsSectionHoweverTheDialogCloses) {
  UseScreens("*800x600+0+0");
  TMonFrame& frame = *Panel.Frame(0);
  TIniFile settings(Dir.Path(QStringLiteral("settings.ini")));
  struct TCase {
    const char* Button;
    bool Changed;
  };
  // Cancel goes first because the frame is kept between the cases: after OK it is already ftFade,
  // and a Cancel that wrongly changed it would go unseen.
  for (const TCase& c : {TCase{"btnCancel", false}, TCase{"btnOk", true}}) {
    int applied = 0;
    // ShowBorderSettings blocks until its dialog closes, so the click is queued beforehand and
    // runs in the dialog's own event loop.
    QTimer::singleShot(0, [&c] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QRadioButton*>(QStringLiteral("radFillFade"))->setChecked(true);
      dialog->findChild<QPushButton*>(QString::fromLatin1(c.Button))->click();
    });
    ShowBorderSettings(frame, settings, &View, [&applied] { ++applied; });
    EXPECT_EQ(frame.BkgColorSettings.FillType == ftFade, c.Changed) << c.Button;
    EXPECT_TRUE(settings.SectionExists(frame.ID)) << c.Button;
    // The default of -1 tells a key that was not written from a saved 0.
    EXPECT_EQ(settings.ReadInteger(frame.ID, QStringLiteral("Border.FillType"), -1), c.Changed ? 1 : 0) << c.Button;
  }
  // A new frame for the same monitor starts with what was saved.
  TMonFrame again;
  // The ID names the section to read, so it is set before Load.
  again.ID = frame.ID;
  again.Load(settings);
  EXPECT_EQ(again.BkgColorSettings.FillType, ftFade);
}
