/*
 * Drives the wallpaper properties dialog and its preview through their named child widgets and
 * checks what lands in the records. The fixture holds a global record and a single one; the dialog
 * is opened on both, or on the global one with a null second argument, and accept, reject or
 * ApplyEffects decides what is written back. Preview tests change something, wait until no render
 * is pending and only then compare pixels, taking the command line program, a virtual X root
 * window or RenderWallpaper as the reference. Tests that point LibraryEnv at their own folder put
 * a fresh one back as their last step, since that environment outlives them.
 */
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"
#include "PanelTestSupport.h"
#include "UnusualProps.h"

#include "common/ccAppData.h"
#include "common/ccCachedStream.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "library/KxThumbnails.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdPropRules.h"
#include "render/ui/TPreviewImage.h"
#include "render/ui/TfrmWallProp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

namespace {

// The record as the playlist file holds it.
QByteArray StreamBytes(const TTestDir& dir, RWallpaper& w) {
  const QString file = dir.Path(QStringLiteral("record.bin"));
  // The file name is the same in each call, so the old file goes first and cannot lend its bytes
  // to the new result.
  QFile::remove(file);
  {
    // The inner scope destroys the stream before the file is read, so nothing it still buffers is
    // missed.
    TWriteCachedStream out(file);
    w.SaveToStream(out);
  }
  return ReadWholeFile(file);
}

// A global set and a record with its own set, which differ in Saturation (300 against -600), so a
// test can tell which of the two filled a control.
struct TWallPropFixture : ::testing::Test {
  void SetUp() override {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    QDir().mkpath(DataFolder());
    Global.GraphProp.Saturation = 300;
    Global.GraphProp.Flip = true;
    // No test writes this file, which is what lets the apply test meet the "file not found"
    // refusal.
    One.LocalFile = Dir.Path(QStringLiteral("missing.jpg"));
    One.InheritProp = false;
    One.GraphProp = UnusualProps();
  }
  // findChild gives null unless both the object name and the type T match, so a control renamed or
  // retyped in the form has to be changed here too.
  template <typename T>
  static T* Find(TfrmWallProp& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
  }
  // Keeps the message boxes the dialog raises, so a test reads their text through Shown() instead
  // of waiting for a click.
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  RWallpaper Global, One;
};
}  // namespace

TEST_F(TWallPropFixture, EveryControlRoundTripsAndOkWritesWhatIsShown) {
  TfrmWallProp editor(&Global, &One);
  RGraphProp shown;
  // Starts as the opposite of what is expected, so the check below proves that ObjectFromGUI wrote
  // it.
  bool inherit = true;
  editor.ObjectFromGUI(shown, inherit);
  EXPECT_EQ(shown, UnusualProps());
  EXPECT_FALSE(inherit);
  EXPECT_EQ(Find<QSlider>(editor, "trkDarkness")->value(), 127);  // up is more, no negation

  // The extremes and a zoom type the dialog has no choice for survive OK untouched.
  RGraphProp extreme = UnusualProps();
  // With the 127 of UnusualProps this covers both ends of a signed byte; a slider range one short
  // at either end would clamp the value and fail.
  extreme.Darkness = -128;
  extreme.ZoomType = rsForceWidth;
  editor.GuiFromObject(extreme, false);
  EXPECT_FALSE(Find<QRadioButton>(editor, "radSizeAuto")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(editor, "radCustomZoom")->isChecked());
  editor.accept();
  EXPECT_EQ(One.GraphProp, extreme);
  EXPECT_EQ(Global.GraphProp.Saturation, 300);  // the global set is not the one edited

  // Once a size is clicked, the choice is what counts.
  TfrmWallProp again(&Global, &One);
  // One still holds rsForceWidth from the accept above, so this dialog opens without a matching
  // choice and the click alone brings rsAutoDetect.
  Find<QRadioButton>(again, "radSizeAuto")->click();
  again.accept();
  EXPECT_EQ(One.GraphProp.ZoomType, rsAutoDetect);
}

TEST_F(TWallPropFixture, CancelAfterInheritLeavesTheRecordAsItWas) {
  // Taken before the dialog exists, so a write made by its constructor would show as well.
  const QByteArray before = StreamBytes(Dir, One);
  {
    TfrmWallProp editor(&Global, &One);
    auto* inherit = Find<QCheckBox>(editor, "chkInherit");
    inherit->click();
    // isHidden is asked rather than isVisible because this dialog is not shown: isVisible would be
    // false for each child whatever the rules say.
    EXPECT_TRUE(Find<QWidget>(editor, "pnlGroups")->isHidden());
    EXPECT_FALSE(Find<QLabel>(editor, "lblNote")->isHidden());
    inherit->click();  // unchecked: every group, filled with the global values
    EXPECT_FALSE(Find<QWidget>(editor, "pnlGroups")->isHidden());
    EXPECT_EQ(Find<QSlider>(editor, "trkSatur")->value(), 300);
    editor.reject();
  }
  EXPECT_EQ(StreamBytes(Dir, One), before);
  EXPECT_FALSE(One.InheritProp);

  // OK with "Inherit" changes only the choice.
  TfrmWallProp editor(&Global, &One);
  // The record's own set stays stored while it is out of use; accept must not copy the global
  // values over it.
  Find<QCheckBox>(editor, "chkInherit")->click();
  editor.accept();
  EXPECT_TRUE(One.InheritProp);
  EXPECT_EQ(One.GraphProp, UnusualProps());
}

// Walks one dialog through the rules that hide and lock controls. Each step starts from the state
// the last one left, so the order of the clicks matters.
TEST_F(TWallPropFixture, RulesShowOnTheControls) {
  // The unusual set has custom zoom chosen, which would hide the tile group from the start; the
  // defaults show it and have one-row tiling ticked.
  One.GraphProp = RGraphProp();
  TfrmWallProp editor(&Global, &One);
  auto* custom = Find<QRadioButton>(editor, "radCustomZoom");
  auto* tile = Find<QGroupBox>(editor, "grpTile");
  auto* fill = Find<QGroupBox>(editor, "grpFill");
  EXPECT_FALSE(tile->isHidden());
  EXPECT_FALSE(Find<QSpinBox>(editor, "spnCustomZoom")->isEnabled());
  custom->click();
  EXPECT_TRUE(tile->isHidden());
  EXPECT_FALSE(fill->isEnabled());
  EXPECT_TRUE(Find<QSpinBox>(editor, "spnCustomZoom")->isEnabled());
  EXPECT_FALSE(Find<QSpinBox>(editor, "spnZoomMax")->isEnabled());
  Find<QRadioButton>(editor, "radSizeAuto")->click();
  EXPECT_FALSE(tile->isHidden());
  Find<QCheckBox>(editor, "chkZoomMax")->setChecked(false);
  EXPECT_TRUE(fill->isEnabled());
  auto* oneRow = Find<QCheckBox>(editor, "chkTileOneRow");
  // Vertical tiling excludes a single row. Were the box already off here, finding it unchecked
  // afterwards would prove nothing, hence the assert.
  ASSERT_TRUE(oneRow->isChecked());
  Find<QCheckBox>(editor, "chkTileVertical")->click();
  EXPECT_FALSE(oneRow->isChecked());
  EXPECT_FALSE(oneRow->isEnabled());
  Find<QRadioButton>(editor, "radTileNone")->click();
  EXPECT_FALSE(Find<QCheckBox>(editor, "chkTileHorizontal")->isEnabled());
  EXPECT_TRUE(Find<QLabel>(editor, "lblTileWarning")->isHidden());

  // "Reset" of the enhancement, and the label of the last slider moved.
  Find<QSlider>(editor, "trkContrast")->setValue(40);
  EXPECT_EQ(Find<QLabel>(editor, "lblEnhance")->text(), QStringLiteral("Contrast: 40"));
  Find<QPushButton>(editor, "btnZero")->click();
  RGraphProp shown;
  bool inherit = false;
  editor.ObjectFromGUI(shown, inherit);
  // Saturation rests at 256 and not at 0, unlike contrast, so the button cannot simply set each
  // slider to zero.
  EXPECT_EQ(shown.Saturation, 256);
  EXPECT_EQ(shown.Contrast, 0);
}

// A null second argument makes the global set the one edited, so there is nothing to inherit from
// and no single wallpaper to apply.
TEST_F(TWallPropFixture, TheGlobalSetAndApplyingEffects) {
  TfrmWallProp global(&Global, nullptr);
  EXPECT_TRUE(Find<QCheckBox>(global, "chkInherit")->isHidden());
  EXPECT_TRUE(Find<QPushButton>(global, "btnApply")->isHidden());
  EXPECT_EQ(Find<QLabel>(global, "lblTitle")->text(), QStringLiteral("Global graphic properties"));
  Find<QPushButton>(global, "btnReset")->click();  // the global set goes back to the defaults
  global.accept();
  EXPECT_EQ(Global.GraphProp, RGraphProp());

  TfrmWallProp editor(&Global, &One);
  EXPECT_EQ(Find<QLabel>(editor, "lblTitle")->text(), QStringLiteral("Graphic properties for missing.jpg"));
  int applied = 0;
  // The count shows where the first attempt stops: it is 1 after the second one, so the missing
  // file was noticed before this callback was reached.
  editor.ApplyWallpaper = [&](PWallpaper, TDecodeCache*) { return ++applied > 0; };
  Find<QCheckBox>(editor, "chkFxFlip")->setChecked(false);
  EXPECT_FALSE(editor.ApplyEffects());
  EXPECT_FALSE(One.GraphProp.Flip);  // written even so
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_TRUE(Boxes->Shown()[0].Text.startsWith(QStringLiteral("Cannot apply wallpaper. Local file not found!")));
  // One byte will do, since the file only has to exist and the callback above decodes nothing.
  One.LocalFile = Dir.Write(QStringLiteral("here.jpg"), "x");
  EXPECT_TRUE(editor.ApplyEffects());
  EXPECT_EQ(applied, 1);
}

TEST_F(TWallPropFixture, ThePreviewShowsTheThumbnailWithItsEffects) {
  // Thumbnails go into the test's own folder, so none from elsewhere can be picked up in place of
  // the one made here.
  LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
  TRichLog log;
  // Red on the left and blue on the right, so one pixel of the left half tells whether the picture
  // was flipped.
  QImage picture(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) picture.setPixel(x, y, x < 200 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  ASSERT_TRUE(picture.save(Dir.Path(QStringLiteral("halves.png"))));
  RWallpaper w;
  w.Reset();
  w.LocalFile = Dir.Path(QStringLiteral("halves.png"));
  // While the record inherits, its effects come from the preview's DefaultWallpaper, so the flip
  // seen below is def's.
  w.InheritProp = true;
  RWallpaper def;
  def.GraphProp.Flip = true;  // the global set flips

  TPreviewImage preview;
  preview.resize(200, 150);
  preview.Preview(&w);
  EXPECT_TRUE(preview.pixmap().isNull());  // not switched on yet
  preview.Enabled = true;
  preview.DefaultWallpaper = &def;
  preview.Preview(&w);
  ASSERT_FALSE(preview.pixmap().isNull());
  // No MakeThumbnailLater is set, so Preview has made the thumbnail itself before it returned.
  EXPECT_TRUE(w.ThumbExists());
  // Thumbnails are JPEGs: colours come back near, not exact.
  auto leftIsBlue = [](const QImage& i) {
    // The middle of the left half, far from the border where JPEG mixes the two colours: x = 50 in
    // an image 200 wide.
    const QColor c(i.pixel(i.width() / 4, i.height() / 2));
    return c.blue() > 200 && c.red() < 60;
  };
  QImage shown = preview.pixmap().toImage();
  EXPECT_TRUE(leftIsBlue(shown));  // flipped

  w.InheritProp = false;  // its own set: no flip
  preview.Preview(&w);
  shown = preview.pixmap().toImage();
  EXPECT_FALSE(leftIsBlue(shown));

  // A thumbnail that cannot be read: a placeholder and a word in the log.
  ASSERT_TRUE(WriteWholeFile(w.ThumbFullPath(), "not a picture"));
  preview.Preview(&w);
  EXPECT_FALSE(preview.pixmap().isNull());
  bool warned = false;
  for (const TLogLine& line : log.Lines()) warned = warned || line.Text == QStringLiteral("Invalid cached image. Please clear your cache!");
  EXPECT_TRUE(warned);
  preview.Preview(nullptr);
  EXPECT_TRUE(preview.pixmap().isNull());
  LibraryEnv() = TLibraryEnv();
}

// A missing thumbnail is made on the thumbnail workers; the window shows it when it comes.
TEST_F(TWallPropFixture, ThePreviewsMissingThumbnailComesFromTheWorkers) {
  LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(Dir.Path(QStringLiteral("green.png"))));
  TWallpaperListIO list;
  QStringList names{Dir.Path(QStringLiteral("green.png"))};
  // A single flat colour compresses to a tiny PNG, which the list's size threshold could otherwise
  // leave out.
  list.FileThreshSmall = 0;
  list.AppendFiles(names, false);
  ASSERT_EQ(list.Count(), 1);
  PWallpaper w = list.Items(0);
  TThumbnailService thumbs(list);
  // Holding the workers makes the state "asked for but not made" last, so the checks in between do
  // not race with them.
  thumbs.HoldWorkersForTest(true);
  TPreviewImage preview;
  preview.resize(200, 150);
  preview.Enabled = true;
  int asked = 0;
  // Returning true tells the preview that the thumbnail is on its way, so it stays empty and does
  // not decode the picture here.
  preview.MakeThumbnailLater = [&](PWallpaper r) {
    ++asked;
    thumbs.Want({r});
    return true;
  };
  // Ready leads back into Preview, which then finds the file. With the preview as context object
  // the connection ends when it is destroyed.
  QObject::connect(&thumbs, &TThumbnailService::Ready, &preview, [&](PWallpaper r) { preview.Preview(r); });
  preview.Preview(w);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(w->ThumbExists());  // nothing decoded on this thread
  EXPECT_TRUE(preview.pixmap().isNull());
  thumbs.HoldWorkersForTest(false);
  // qWaitFor keeps the event loop turning, which a signal queued from another thread needs to
  // arrive; the 20 seconds are a ceiling, not a delay.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.pixmap().isNull(); }, 20000));
  EXPECT_TRUE(w->ThumbExists());
  const QColor c(preview.pixmap().toImage().pixel(50, 40));
  EXPECT_TRUE(c.green() > 80 && c.red() < 40) << c.name().toStdString();
  EXPECT_EQ(asked, 1);

  // A thumbnail the workers cannot leave behind: the second time it is made here, no loop.
  ASSERT_TRUE(QFile::remove(w->ThumbFullPath()));
  // Promises a thumbnail but makes none. The first Preview asks, which takes the count from 1 to
  // 2; the second finds the same record still without one and makes it itself.
  preview.MakeThumbnailLater = [&](PWallpaper) { return ++asked, true; };
  preview.Preview(w);
  preview.Preview(w);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(w->ThumbExists());
  LibraryEnv() = TLibraryEnv();
}

namespace {
// A photo-like picture: gradients and edges, so every effect, turn and reduction shows.
QImage Photo(QSize size) {
  // Red grows to the right and green downwards, so a turn or mirror moves them. Blue steps by 50
  // each 29 columns or 17 rows and wraps at 256 for hard edges: four steps give 200, six give 300
  // & 255 = 44.
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), ((x / 29 + y / 17) * 50) & 255));
  return image;
}

// QImage's == treats images of different formats as unequal, so both sides are brought to one
// format first.
QImage Rgb32(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

// Runs the event loop until no render is outstanding; false means 60 seconds went by. Call it
// after the last change and before PreviewImage is read.
bool PreviewReady(const TfrmWallProp& editor) {
  return QTest::qWaitFor([&] { return !editor.PreviewPending(); }, 60000);
}

TRun Korvexctl(const QStringList& args, const QString& home) { return RunProgram(QStringLiteral(KORVEXCTL), args, home); }
}  // namespace

// Each case makes a playlist, sets its properties and renders it in separate program runs, then
// opens the same record in the dialog. The comparison allows no tolerance, so a step done
// differently on either side fails.
TEST_F(TWallPropFixture, ThePreviewIsWhatTheCommandLineRendersForTheSameRecord) {
  // Larger than the monitor both ways and of another shape, so it must be reduced; the 400x300 one
  // is smaller, for enlarging and tiling.
  ASSERT_TRUE(Photo({2000, 1300}).save(Dir.Path(QStringLiteral("photo.jpg")), "JPG", 92));
  ASSERT_TRUE(Photo({400, 300}).save(Dir.Path(QStringLiteral("small.bmp"))));  // large enough a file to be listed
  const QSize monitor(1280, 720);
  const QString home = Dir.Path(QStringLiteral("home"));
  // Name also becomes the playlist's file name, so each must be unique and fit for a file. Props
  // are passed on as they stand; an empty list leaves the defaults.
  const struct {
    const char* Name;
    const char* Picture;
    QStringList Props;
  } cases[] = {
      {"as it comes", "photo.jpg", {}},
      {"flip", "photo.jpg", {"Flip=1"}},
      {"mirror", "photo.jpg", {"Mirror=1"}},
      {"rotated left", "photo.jpg", {"Rotate=1"}},
      {"rotated right", "photo.jpg", {"Rotate=2"}},
      {"exif turn", "photo.jpg", {"Rotate=3"}},
      {"contrast", "photo.jpg", {"Contrast=90"}},
      {"brightness", "photo.jpg", {"Brightness=-70"}},
      {"darkest", "photo.jpg", {"Darkness=127"}},
      {"lightest", "photo.jpg", {"Darkness=-128"}},
      {"saturation", "photo.jpg", {"Saturation=-600"}},
      {"smoothing", "photo.jpg", {"Smooth=1"}},
      {"custom zoom -50", "photo.jpg", {"ZoomType=7", "ZoomCustom=-50"}},
      {"fill", "photo.jpg", {"FillType=1"}},
      {"fit", "photo.jpg", {"FillType=2"}},
      {"tiled with mirrors", "small.bmp", {"TileAuto=1", "TileHorizontal=1", "TileVertical=1"}},
      {"small, enlarged and filled", "small.bmp", {"TileAuto=0", "FillType=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString list = Dir.Path(QString::fromLatin1(c.Name) + QStringLiteral(".Korvex"));
    TRun run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list, Dir.Path(QString::fromLatin1(c.Picture))}, home);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    // Without InheritProp=0 the record would follow the global set and the case's own values would
    // not show.
    run = Korvexctl(QStringList{QStringLiteral("playlist"), QStringLiteral("props"), list, QStringLiteral("0"), QStringLiteral("InheritProp=0")} + c.Props,
                    home);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString out = Dir.Path(QStringLiteral("rendered.bmp"));
    run = Korvexctl({QStringLiteral("render"), list, QStringLiteral("--screens"), QStringLiteral("1280x720+0+0"), QStringLiteral("--out"), out},
                    home);
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QImage rendered(out);
    // An unreadable file gives a null image, whose size is 0x0, so the case ends here with a clear
    // reason.
    ASSERT_EQ(rendered.size(), monitor);

    TWallpaperListIO playlist;
    int cursor = 0;
    ASSERT_TRUE(playlist.Load(list, cursor));
    PWallpaper record = playlist.Items(0);
    const QByteArray before = StreamBytes(Dir, *record);
    TfrmWallProp editor(playlist.DefaultWallpaper(), record);
    editor.SetPreviewMonitors({{QStringLiteral("only"), monitor, BkgClrRec()}});
    ASSERT_TRUE(PreviewReady(editor));
    EXPECT_TRUE(Rgb32(editor.PreviewImage()) == Rgb32(rendered));
    editor.reject();
    EXPECT_EQ(StreamBytes(Dir, *record), before);  // the preview rendered a copy
  }
}

TEST_F(TWallPropFixture, ApplyingEffectsPutsThePreviewOnTheRootWindow) {
  TXvfb x(QSize(1280, 720));
  ASSERT_TRUE(x.Started());
  TRichLog log;
  TWallpaperListIO list;
  TPlayList playlist(list);
  TMonitorsPnlEx panel;
  PreparePanel(panel, playlist, list, Dir);
  QString why;
  panel.UpdateMonitors(ParseScreensText(QStringLiteral("1280x720+0+0"), &why));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  RWallpaper w;
  w.LocalFile = Dir.Path(QStringLiteral("photo.jpg"));
  ASSERT_TRUE(Photo({2000, 1300}).save(w.LocalFile, "JPG", 92));
  w.InheritProp = false;
  TfrmWallProp editor(&Global, &w);
  // The layout comes from the panel that will apply the picture, so the preview is rendered for
  // the same screen.
  editor.SetPreviewMonitors(panel.PreviewMonitors());
  Find<QSlider>(editor, "trkContrast")->setValue(70);
  Find<QRadioButton>(editor, "chkRotateR")->setChecked(true);
  ASSERT_TRUE(PreviewReady(editor));
  editor.ApplyWallpaper = [&](PWallpaper p, TDecodeCache* decode) { return panel.ApplyWallpaper(p, decode); };
  // DISPLAY names the virtual server only during the apply and is put back before the assert,
  // which would leave the test at once on a failure.
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("DISPLAY", x.Display().toUtf8());
  const bool applied = editor.ApplyEffects();
  qputenv("DISPLAY", display);
  ASSERT_TRUE(applied);
  EXPECT_EQ(w.GraphProp.Contrast, 70);
  EXPECT_TRUE(Rgb32(x.ReadRoot()) == Rgb32(editor.PreviewImage()));
}

TEST_F(TWallPropFixture, TheGlobalSetPreviewsTheCurrentWallpaperOnTheChosenMonitor) {
  TfrmWallProp editor(&Global, nullptr);
  // The second size is the first one turned, so a preview that stayed on the first monitor could
  // not match the later comparison.
  editor.SetPreviewMonitors({{QStringLiteral("1. wide"), QSize(960, 540), BkgClrRec()}, {QStringLiteral("2. tall"), QSize(540, 960), BkgClrRec()}});
  // Nothing to show yet: it says so rather than showing an old picture.
  EXPECT_EQ(Find<QLabel>(editor, "imgPreview")->text(), QStringLiteral("No wallpaper to preview."));
  const QString photo = Dir.Path(QStringLiteral("current.jpg"));
  ASSERT_TRUE(Photo({1600, 1000}).save(photo, "JPG", 92));
  editor.SetPreviewFile(photo);
  ASSERT_TRUE(PreviewReady(editor));
  EXPECT_TRUE(Rgb32(editor.PreviewImage()) == Rgb32(RenderWallpaper(photo, Global.GraphProp, {960, 540}, {960, 540}, BkgClrRec())));

  auto* monitors = Find<QComboBox>(editor, "cmbMonitor");
  ASSERT_EQ(monitors->count(), 2);
  EXPECT_FALSE(monitors->isHidden());
  monitors->setCurrentIndex(1);
  ASSERT_TRUE(PreviewReady(editor));
  EXPECT_TRUE(Rgb32(editor.PreviewImage()) == Rgb32(RenderWallpaper(photo, Global.GraphProp, {540, 960}, {540, 960}, BkgClrRec())));

  // One monitor: no choice to make.
  editor.SetPreviewMonitors({{QStringLiteral("1. wide"), QSize(960, 540), BkgClrRec()}});
  EXPECT_TRUE(monitors->isHidden());
}

// As the dialog opens, the tile warning shows all its lines and every slider of the
// enhancement carries its name right under it.
TEST_F(TWallPropFixture, TheTileWarningShowsWholeAndEverySliderIsNamed) {
  One.GraphProp = RGraphProp();
  TfrmWallProp editor(&Global, &One);
  Find<QRadioButton>(editor, "radTileAuto")->click();
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  editor.resize(editor.minimumSize().expandedTo(editor.minimumSizeHint()));  // as small as a laptop makes it
  // The resize reaches the layout through events; without this the heights below could still
  // belong to the former size.
  QApplication::processEvents();
  auto* warning = Find<QLabel>(editor, "lblTileWarning");
  ASSERT_TRUE(warning->isVisible());
  // A wrapped text needs more height the narrower it gets, so the height is measured against the
  // width the label really received.
  EXPECT_GE(warning->height(), warning->heightForWidth(warning->width())) << "cut off";
  const QList<QLabel*> labels = editor.findChildren<QLabel*>();
  for (const auto& [slider, name] : {std::pair{"trkSatur", "Saturation"}, std::pair{"trkContrast", "Contrast"},
                                     std::pair{"trkBright", "Brightness"}, std::pair{"trkDarkness", "Darkness"}}) {
    QWidget* bar = Find<QSlider>(editor, slider);
    const QRect barRect(bar->mapTo(&editor, QPoint()), bar->size());
    const QLabel* named = nullptr;
    for (QLabel* l : labels) {
      const QRect r(l->mapTo(&editor, QPoint()), l->size());
      // A label counts as the slider's name if it spans the slider's centre and starts at most 12
      // pixels below it: for a bar ending at 100, a top of 112 passes and 113 does not.
      if (l->isVisible() && l->text() == QLatin1String(name) && r.left() <= barRect.center().x() && r.right() >= barRect.center().x() &&
          r.top() >= barRect.bottom() && r.top() <= barRect.bottom() + 12)
        named = l;
    }
    EXPECT_NE(named, nullptr) << slider;
    if (named) {
      EXPECT_GE(named->width(), named->sizeHint().width()) << name;
    }
  }
}
