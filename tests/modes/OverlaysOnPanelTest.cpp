// The overlays as the monitors draw them: each monitor with its own settings, in their order,
// never on the "Cannot load wallpaper" picture or a preview, and drawn anew for a new day.
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "modes/mdOverlays.h"
#include "render/PanelTestSupport.h"
#include "render/rdRenderWallpaper.h"

#include <gtest/gtest.h>

namespace {
const QRgb kPhoto = qRgb(20, 120, 40);

class OverlaysOnPanel : public ::testing::Test {
protected:
  void SetUp() override {
    UseMonitorOverlays();
    PreparePanel(Panel, Playlist, List, Dir);
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
    LibraryEnv().Now = [this] { return Now; };
    List.AcquireImageRes = false;
    Panel.SetWallpaperBroadcast = [this](const TWallpaperTarget& t, QString*) {
      Shown = t.Image.convertToFormat(QImage::Format_RGB32);
      ++Sets;
      return true;
    };
    Photo = Dir.Path(QStringLiteral("photo.png"));
    SolidImage(1920, 1080, kPhoto).save(Photo);
    Ini = std::make_unique<TIniFile>(Dir.Path(QStringLiteral("settings.ini")));
  }
  void TearDown() override {
    LibraryEnv() = TLibraryEnv();
    SetOverlaysFactory({});
  }
  void UseScreens(const char* text) {
    QString why;
    Panel.Settings = Ini.get();
    Panel.UpdateMonitors(ParseScreensText(QString::fromLatin1(text), &why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    Panel.SetSpanStyle(dsIndiv);
  }
  // The box of what differs from the photo inside `area` of the shown desktop.
  QRect Ink(const QRect& area) const {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (Shown.pixel(x, y) != kPhoto) box |= QRect(x, y, 1, 1);
    return box;
  }

  TRichLog Log{nullptr, QStringLiteral("Log")};
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  std::unique_ptr<TIniFile> Ini;
  QString Photo;
  QImage Shown;
  int Sets = 0;
  QDateTime Now{QDate(2024, 3, 5), QTime(10, 0)};
};
}  // namespace

TEST_F(OverlaysOnPanel, EachMonitorDrawsItsOwnAndAMissingSectionDrawsNothing) {
  // The left monitor shows a calendar and the facts; the right one has no section at all.
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.Show"), QStringLiteral("1"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.X"), QStringLiteral("3"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.Y"), QStringLiteral("3"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.Width"), QStringLiteral("350"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.DateInHeader"), QStringLiteral("1"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("HardwSpecs.Show"), QStringLiteral("1"));
  UseScreens("*1920x1080+0+0,1920x1080+1920+0");
  ASSERT_EQ(Panel.GetMonitor(0)->ID, QStringLiteral("Monitor1"));
  ASSERT_TRUE(Panel.ApplyFile(Photo));
  // The calendar: the lines under its titles on rows 146 and 147 from x 61, its grid (a solid
  // background when the key is missing) down to row 491.
  const QRect calendar = Ink(QRect(0, 0, 700, 700));
  EXPECT_EQ(calendar.left(), 61);
  EXPECT_EQ(calendar.bottom(), 491);
  EXPECT_NE(Shown.pixel(61, 146), kPhoto);
  EXPECT_NE(Shown.pixel(61, 147), kPhoto);
  EXPECT_EQ(Shown.pixel(61, 148), kPhoto);
  EXPECT_NE(Shown.pixel(300, 150), kPhoto);
  const QRect column = Ink(QRect(1000, 0, 920, 400));
  EXPECT_NEAR(column.left(), 1570, 2);
  EXPECT_NEAR(column.top(), 80, 3);
  EXPECT_TRUE(Ink(QRect(1920, 0, 1920, 1080)).isNull());  // the right monitor: its Reset values

  // The right monitor's settings saved and read back show there only.
  TMdOverlays* right = OverlaysOf(*Panel.GetMonitor(1));
  ASSERT_NE(right, nullptr);
  right->OvTextOverlay.CustomText = QStringLiteral("Go buy milk");
  Panel.GetMonitor(1)->Save(*Ini);
  EXPECT_EQ(Ini->ReadString(QStringLiteral("Monitor2"), QStringLiteral("OverlayText CustomText"), QString()), QStringLiteral("Go buy milk"));
  UseScreens("*1920x1080+0+0,1920x1080+1920+0");
  ASSERT_TRUE(Panel.ApplyFile(Photo));
  const QRect text = Ink(QRect(1920, 0, 1920, 60));
  EXPECT_NEAR(text.center().x(), 1920 + 960, 4);
  EXPECT_LT(text.top(), 6);
}

TEST_F(OverlaysOnPanel, NothingOverTheCannotLoadPictureOrThePreview) {
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("OverlayText CustomText"), QStringLiteral("Go buy milk"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("OverlayText OverlayPos"), QStringLiteral("1"));
  UseScreens("1280x720+0+0");
  const QString broken = Dir.Write(QStringLiteral("broken.jpg"), QByteArray("not a picture"));
  ASSERT_TRUE(Panel.ApplyFile(broken));
  // Black with the red message only: no white of the text line at the top.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 1280; ++x) ASSERT_EQ(Shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;

  // The preview renders the picture alone.
  const QImage preview = RenderWallpaper(Photo, RGraphProp(), {1280, 720}, {1280, 720}, BkgClrRec());
  ASSERT_FALSE(preview.isNull());
  for (int x = 0; x < 1280; x += 3) ASSERT_EQ(preview.pixel(x, 10), kPhoto);
  // The desktop has the line.
  ASSERT_TRUE(Panel.ApplyFile(Photo));
  EXPECT_FALSE(Ink(QRect(0, 0, 1280, 40)).isNull());
}

TEST_F(OverlaysOnPanel, ANewDayRendersOnlyTheMonitorsWithACalendar) {
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.Show"), QStringLiteral("1"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.X"), QStringLiteral("3"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.Y"), QStringLiteral("3"));
  Ini->WriteString(QStringLiteral("Monitor1"), QStringLiteral("Calendar.Width"), QStringLiteral("350"));
  UseScreens("*1920x1080+0+0,1920x1080+1920+0");
  const QString other = Dir.Path(QStringLiteral("other.png"));
  SolidImage(1920, 1080, qRgb(200, 0, 0)).save(other);
  QStringList files{Photo, other};
  List.AppendFiles(files, false);
  ASSERT_TRUE(Panel.ApplyWallpaperToMonitor(List.Items(0), Panel.GetMonitor(0)));
  ASSERT_TRUE(Panel.ApplyWallpaperToMonitor(List.Items(1), Panel.GetMonitor(1)));
  const QImage before = Shown;
  const int played = List.Items(0)->Played;

  Now = QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1));
  ASSERT_TRUE(Panel.RefreshDatedMonitors());
  EXPECT_NE(Shown.copy(0, 0, 1920, 1080), before.copy(0, 0, 1920, 1080));        // today moved on
  EXPECT_EQ(Shown.copy(1920, 0, 1920, 1080), before.copy(1920, 0, 1920, 1080));  // kept as it was
  EXPECT_EQ(List.Items(0)->Played, played);  // a refresh is no new showing

  // Without a calendar anywhere nothing is done.
  OverlaysOf(*Panel.GetMonitor(0))->OvCalendar.Show = false;
  const int sets = Sets;
  EXPECT_FALSE(Panel.RefreshDatedMonitors());
  EXPECT_EQ(Sets, sets);
}
