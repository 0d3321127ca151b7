// Skins as a user meets them: a sheet of their own chosen last time, a broken one, a missing one.
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "settings/Skins.h"
#include "settings/ZenloIniFile.h"
#include "settings/ui/TfrmSkins.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFileDialog>
#include <QHash>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace {
// Each test gets its own temporary configuration home, so the skins folder and the stored choice
// start empty and the user's real settings are not touched. The application's style sheet is
// shared by the whole process, so it is cleared before and after each test; otherwise one test's
// colours would show in the next.
class Skins : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path()));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    // Made only after the environment and the application name are set, so that the folder asked
    // for belongs to this test.
    ASSERT_TRUE(QDir().mkpath(UserSkinsFolder()));
    qApp->setStyleSheet(QString());
  }
  void TearDown() override {
    qApp->setStyleSheet(QString());
    qunsetenv("XDG_CONFIG_HOME");
  }
  // A failed ASSERT here leaves only this helper, so the test itself runs on with the failure
  // recorded.
  void Sheet(const char* name, const QByteArray& text) { ASSERT_TRUE(WriteWholeFile(UserSkinsFolder() + QString::fromUtf8(name), text)); }
  void StoreLastSkin(const QString& name) { TZenloIniFile(AppName()).Write(QStringLiteral("LastSkin"), name); }
  // The colour a plain window is drawn with under the current look.
  static QRgb WindowColour() {
    // A fresh widget picks up the application's style sheet as it is now. It is drawn off screen
    // by grab(), without being shown, and the pixel read is the middle of its 40 by 30 area.
    QWidget w;
    w.resize(40, 30);
    return w.grab().toImage().pixel(20, 15);
  }

  TTestDir Dir;
  // Message boxes are recorded here, which lets a test count them and read their text.
  TScopedRecordingBoxes Boxes;
};

TEST_F(Skins, TheSkinChosenLastTimeColoursTheWindowsAtStart) {
  Sheet("Mine.qss", "QWidget { background: #123456; }");
  StoreLastSkin(QStringLiteral("Mine.qss"));
  // Taken before the skin is loaded, to prove at the end that the colour came from the sheet and
  // was not there already.
  const QRgb before = WindowColour();
  LoadSkinAtStart(QString());
  EXPECT_EQ(WindowColour(), qRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(ActiveSkin(), QStringLiteral("Mine.qss"));
  EXPECT_NE(before, qRgb(0x12, 0x34, 0x56));
}

TEST_F(Skins, AFirstStartGetsTheDefaultSkinAndNothingStoredMeansTheToolkitsLook) {
  // No choice is stored yet, so the name handed to LoadSkinAtStart decides. The user's folder
  // holds a green sheet under that name, which makes the result easy to tell.
  Sheet("Duviv AzurirarEzovo.qss", "QWidget { background: #00ff00; }");
  LoadSkinAtStart(FirstRunSkinName());
  EXPECT_EQ(WindowColour(), qRgb(0, 255, 0));
  // Cleared by hand, so that an empty sheet after the next call shows that a start with no stored
  // choice and no first-run name loads nothing.
  qApp->setStyleSheet(QString());
  LoadSkinAtStart(QString());
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  // The default entry is a stored choice like any other: it must win over the first-run name,
  // although the green sheet is still there to be loaded.
  StoreLastSkin(DefaultSkinName());
  LoadSkinAtStart(FirstRunSkinName());
  EXPECT_TRUE(qApp->styleSheet().isEmpty()) << "the toolkit's look was chosen";
}

TEST_F(Skins, ABrokenOrMissingSkinLeavesTheLookAsItWas) {
  Sheet("Good.qss", "QWidget { background: #0000ff; }");
  // The closing brace is missing. Red would show up in the window colour if the sheet were applied
  // in spite of that.
  Sheet("Broken.qss", "QWidget { background: #ff0000; ");
  ASSERT_TRUE(LoadSkinFile(QStringLiteral("Good.qss")));
  // The refusal must show one box with the full path and keep the good sheet in force, hence blue
  // further down.
  EXPECT_FALSE(LoadSkinFile(QStringLiteral("Broken.qss")));
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_EQ(Boxes->Shown()[0].Text, QStringLiteral("Style is not valid: ") + UserSkinsFolder() + QStringLiteral("Broken.qss"));
  EXPECT_EQ(WindowColour(), qRgb(0, 0, 255));

  // Emptied so that the later check counts only boxes caused by the missing skin.
  Boxes->Clear();
  StoreLastSkin(QStringLiteral("Gone.qss"));
  qApp->setStyleSheet(QString());
  LoadSkinAtStart(QString());
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_TRUE(Boxes->Shown().isEmpty()) << "a skin that is gone is not an error";
  // A skin is named by its bare file name. Names that climb out of the folder or are absolute give
  // an empty path, even though Good.qss itself exists.
  for (const char* hostile : {"../Good.qss", "/etc/passwd", ".."}) EXPECT_TRUE(SkinFile(QString::fromUtf8(hostile)).isEmpty()) << hostile;

  // Too large to be a sheet.
  Sheet("Huge.qss", QByteArray(1024 * 1024 + 1, ' '));
  // The file holds 1,048,577 blanks, one byte more than 1 MiB.
  EXPECT_FALSE(LoadSkinFile(QStringLiteral("Huge.qss")));
}

TEST_F(Skins, TheSelectorListsChoosesAndRemembers) {
  // The selector lives in an inner block, so the stored choice is read back only after the window
  // is gone.
  Sheet("Mine.qss", "QWidget { background: #123456; }");
  {
    TfrmSkins selector;
    auto* list = selector.findChild<QListWidget*>(QStringLiteral("lstSkins"));
    ASSERT_NE(list, nullptr);
    // At least the default entry and Mine.qss; installed skins may add more, so the count is not
    // fixed.
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), DefaultSkinName());
    EXPECT_EQ(list->currentItem()->text(), DefaultSkinName());
    const QList<QListWidgetItem*> mine = list->findItems(QStringLiteral("Mine.qss"), Qt::MatchExactly);
    ASSERT_EQ(mine.size(), 1);
    // The signal is emitted directly in place of a mouse click, so the window need not be shown.
    emit list->itemClicked(mine.first());
    EXPECT_EQ(WindowColour(), qRgb(0x12, 0x34, 0x56));
    // The first entry stands for the toolkit's own look, which is an empty style sheet.
    emit list->itemClicked(list->item(0));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // Chosen once more so that the last choice differs from the default; the stored name then
    // shows that the latest click is the one remembered.
    emit list->itemClicked(mine.first());
  }
  EXPECT_EQ(TZenloIniFile(AppName()).Read(QStringLiteral("LastSkin"), QString()), QStringLiteral("Mine.qss"));
}

TEST_F(Skins, ASharedSkinChangesTheLookAndNothingElse) {
  Sheet("Shared.qss", "QCheckBox { qproperty-checked: true; } QLineEdit { qproperty-text: \"/\"; }\n"
                      "QLabel { qproperty-textFormat: RichText; qproperty-openExternalLinks: true; }\n"
                      "QWidget { background: #123456; }\n");
  // The log has to exist before the skin is loaded, since the dropped declarations are reported
  // during loading.
  TRichLog log;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QCheckBox(QStringLiteral("Delete invalid files"));
  auto* edit = new QLineEdit;
  auto* label = new QLabel(QStringLiteral("<a href='https://example.org'>link</a>"));
  // Set explicitly so that a RichText coming from the skin would be seen as a change.
  label->setTextFormat(Qt::PlainText);
  for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(edit), static_cast<QWidget*>(label)}) layout->addWidget(w);
  ASSERT_TRUE(LoadSkinFile(QStringLiteral("Shared.qss")));
  // The toolkit applies qproperty declarations when it polishes a widget, which happens at the
  // latest when it is shown. Without this step the checks below could pass with nothing put to the
  // test.
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(WindowColour(), qRgb(0x12, 0x34, 0x56)) << "the look is kept";
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_FALSE(label->openExternalLinks());
  const QString logged = log.PlainText();
  // The warning must name both the skin and what was dropped, so that the user can see why the
  // skin does less than it says.
  EXPECT_TRUE(logged.contains(QStringLiteral("Shared.qss")) && logged.contains(QStringLiteral("qproperty-checked: true"))) << logged.toStdString();
  ASSERT_FALSE(log.Lines().isEmpty());
  EXPECT_EQ(log.Lines().last().Color, VerbosityColor(lvWarnings));
}

// WCAG: relative luminance and the contrast of two colours (1 to 21).
double Luminance(QRgb c) {
  // Turns a stored channel value into linear light, with a straight piece near black and a power
  // curve above it. For 128: 128 / 255 = 0.502, which gives about 0.216.
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
// The lighter colour goes on top, so the order of the arguments does not matter. White on black
// gives 1.05 / 0.05 = 21, two equal colours give 1, and the added 0.05 keeps black from dividing
// by zero.
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// The colour most pixels of the area have: the background under whatever is drawn on it.
QRgb Dominant(const QImage& image, const QRect& area) {
  // Alpha is forced to opaque in the keys, so pixels that differ only in alpha count as one
  // colour.
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
  // Zero is never a key, because each key has its alpha bits set. Its count reads as 0 and the
  // first colour met replaces it. An empty area returns 0.
  QRgb best = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(best)) best = it.key();
  return best;
}
// The strongest contrast any pixel of the area makes with the colour: a glyph's core or a line.
double StrongestAgainst(const QImage& image, const QRect& area, QRgb background) {
  // 1 is the lowest contrast there is, so an empty area fails any threshold above it.
  double best = 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) best = std::max(best, Contrast(image.pixel(x, y), background));
  return best;
}
// The widths of the rows that carry ink against the background (3:1 or more).
QList<int> InkRows(const QImage& image, const QRect& area, QRgb background) {
  // Counts ink pixels per row and leaves out rows without ink, so the list's length is the number
  // of inked rows. An arrow may give 1, 3, 5, where a bar gives 7, 7, 7.
  QList<int> widths;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int ink = 0;
    for (int x = area.left(); x <= area.right(); ++x) ink += Contrast(image.pixel(x, y), background) >= 3;
    if (ink) widths << ink;
  }
  return widths;
}

// Each shipped skin keeps every control readable: a disabled button's text reads (4.5:1) and
// the button looks different from an enabled one, an unticked box and radio button show their
// outline (3:1, as any control's edge), a ticked one differs from an unticked one, the spin
// box's arrows are arrows, and the tab bar's scroll buttons and the file dialog's buttons are
// not blank.
TEST_F(Skins, EveryShippedSkinKeepsEveryControlReadable) {
  const QStringList shipped = QDir(SystemSkinsFolder()).entryList({QStringLiteral("*.qss")}, QDir::Files);
  // Guards against a wrong or empty folder, with which the loop would run zero times and the test
  // would pass.
  ASSERT_GE(shipped.size(), 3) << SystemSkinsFolder().toStdString();
  for (const QString& skin : shipped) {
    SCOPED_TRACE(skin.toStdString());
    QFile::remove(UserSkinsFolder() + skin);  // a user's own of that name would win
    ASSERT_TRUE(LoadSkinFile(skin));
    // Makes sure that the sheet under test is the shipped one and not a copy from the user's
    // folder.
    ASSERT_EQ(SkinFile(skin), SystemSkinsFolder() + skin);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Both buttons carry the same text, so a difference between their pictures comes from their
    // state.
    auto* enabled = new QPushButton(QStringLiteral("Apply"));
    auto* disabled = new QPushButton(QStringLiteral("Apply"));
    disabled->setEnabled(false);
    auto* box = new QCheckBox(QStringLiteral("Shuffle"));
    auto* ticked = new QCheckBox(QStringLiteral("Shuffle"));
    ticked->setChecked(true);
    auto* radio = new QRadioButton(QStringLiteral("Auto"));
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);
    auto* tabs = new QTabBar;
    // Twelve tabs cannot fit into the 200 pixels allowed below, which forces the scroll buttons to
    // appear.
    for (int i = 0; i < 12; ++i) tabs->addTab(QStringLiteral("Page %1").arg(i));
    tabs->setUsesScrollButtons(true);
    tabs->setMaximumWidth(200);
    for (QWidget* w : std::initializer_list<QWidget*>{enabled, disabled, box, ticked, radio, spin, tabs}) layout->addWidget(w);
    window.resize(320, 320);
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    // Maps a rectangle of a widget into the window's picture and clips it there, so that no pixel
    // outside the image is read. A null rectangle stands for the whole widget.
    const auto areaOf = [&](QWidget* w, QRect r = QRect()) {
      if (r.isNull()) r = w->rect();
      return QRect(w->mapTo(&window, r.topLeft()), r.size()).intersected(shot.rect());
    };

    // Three pixels go on each side, so that the button's border is not taken for its text.
    const QRect disabledArea = areaOf(disabled).adjusted(3, 3, -3, -3), enabledArea = areaOf(enabled).adjusted(3, 3, -3, -3);
    const QRgb disabledBack = Dominant(shot, disabledArea), enabledBack = Dominant(shot, enabledArea);
    EXPECT_GE(StrongestAgainst(shot, disabledArea, disabledBack), 4.5) << "a disabled button's text";
    EXPECT_NE(shot.copy(disabledArea), shot.copy(enabledArea)) << "a disabled button looks different";
    // A different fill is enough. With equal fills the strongest ink must differ by more than 1.5:
    // contrasts of 4.6 and 12 pass, 4.6 and 6 do not.
    EXPECT_TRUE(disabledBack != enabledBack || Contrast(disabledBack, enabledBack) > 1.1 ||
                std::abs(StrongestAgainst(shot, disabledArea, disabledBack) - StrongestAgainst(shot, enabledArea, enabledBack)) > 1.5)
        << "disabled and enabled differ in fill or in ink";

    const QRgb windowBack = Dominant(shot, areaOf(&window));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{box, radio}) {
      QStyleOptionButton option;
      option.initFrom(b);
      // The style is asked where the indicator lies, because a skin may move or resize it.
      const QRect indicator = b->style()->subElementRect(
          qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, b);
      // Needed before areaOf, which would take a null rectangle for the whole widget; the label's
      // text would then pass for the outline.
      ASSERT_FALSE(indicator.isEmpty());
      EXPECT_GE(StrongestAgainst(shot, areaOf(b, indicator), windowBack), 3.0) << "an unticked box's outline: " << b->text().toStdString();
      EXPECT_GE(StrongestAgainst(shot, areaOf(b, b->rect()), windowBack), 4.5) << "its text";
    }
    {
      QStyleOptionButton option;
      option.initFrom(box);
      const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      // The rectangle found for one box serves for both, since they share text, style and layout
      // width.
      EXPECT_NE(shot.copy(areaOf(box, indicator)), shot.copy(areaOf(ticked, indicator))) << "ticked and unticked differ";
    }

    QStyleOptionSpinBox spinOption;
    spinOption.initFrom(spin);
    spinOption.subControls = QStyle::SC_All;
    // The value 50 lies inside 0 to 100, so both steps are possible and neither arrow is drawn as
    // disabled.
    spinOption.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    for (const QStyle::SubControl arrow : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
      const QRect area = areaOf(spin, spin->style()->subControlRect(QStyle::CC_SpinBox, &spinOption, arrow, spin));
      ASSERT_FALSE(area.isEmpty());
      // The background is taken from the arrow's own area, since a skin may fill the buttons
      // differently from the field.
      const QList<int> rows = InkRows(shot, area.adjusted(1, 1, -1, -1), Dominant(shot, area));
      ASSERT_GE(rows.size(), 2) << "an arrow is drawn";
      // Rows of 1, 3, 5 differ in width and pass; a bar with 7 in each row does not.
      EXPECT_NE(*std::min_element(rows.cbegin(), rows.cend()), *std::max_element(rows.cbegin(), rows.cend()))
          << "a pointed arrow, not a bar";
    }

    const QList<QToolButton*> scrollers = tabs->findChildren<QToolButton*>();
    ASSERT_FALSE(scrollers.isEmpty());
    for (QToolButton* b : scrollers) {
      if (!b->isVisible()) continue;
      const QRect area = areaOf(b);
      EXPECT_GE(InkRows(shot, area.adjusted(1, 1, -1, -1), Dominant(shot, area)).size(), 3) << "a tab scroll button shows its arrow";
    }
    window.close();

    QFileDialog dialog(nullptr, QStringLiteral("Open a playlist..."), Dir.Path());
    // Only the toolkit's own dialog consists of widgets that follow the skin and can be found
    // below; a native one would offer neither.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(700, 450);
    dialog.show();
    QApplication::processEvents();
    const QImage dialogShot = dialog.grab().toImage();
    int toolButtons = 0;
    for (QToolButton* b : dialog.findChildren<QToolButton*>()) {
      if (!b->isVisible() || !b->isEnabled() || b->icon().isNull()) continue;  // a disabled icon is faded on purpose
      ++toolButtons;
      const QRect area = QRect(b->mapTo(&dialog, QPoint()), b->size()).adjusted(2, 2, -2, -2);
      EXPECT_GE(InkRows(dialogShot, area, Dominant(dialogShot, area)).size(), 4) << "the file dialog's " << b->objectName().toStdString();
    }
    // Buttons can be skipped above, so this keeps the test from passing with hardly any of them
    // looked at.
    EXPECT_GE(toolButtons, 3);
    dialog.close();
  }
}

TEST_F(Skins, ASkinReadsFilesOfTheSkinsFoldersOnly) {
  const QString folder = UserSkinsFolder();
  // The content need not be a picture: only the path decides here, and no image is decoded.
  ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("arrow.png"), "png"));
  ASSERT_TRUE(WriteWholeFile(Dir.Path(QStringLiteral("secret.png")), "secret"));
  // The two links cross the border in opposite directions: this one lies inside and leads out, the
  // next lies outside and leads in. Only the target may count.
  QFile::link(Dir.Path(QStringLiteral("secret.png")), folder + QStringLiteral("link.png"));
  QFile::link(folder + QStringLiteral("arrow.png"), Dir.Path(QStringLiteral("outside-link.png")));
  // Opening a pipe that has no writer blocks, so a skin naming one could hang the program.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("pipe.png")).constData(), 0600), 0);
  // The expected path is resolved as well, because the temporary folder may itself be reached
  // through a link.
  const QString arrow = QFileInfo(folder + QStringLiteral("arrow.png")).canonicalFilePath();
  const struct {
    QString Url;
    QString Path;
  } cases[] = {
      {QStringLiteral("arrow.png"), arrow},
      {folder + QStringLiteral("arrow.png"), arrow},
      {QStringLiteral("./arrow.png"), arrow},
      {Dir.Path(QStringLiteral("outside-link.png")), arrow},  // what is read counts, not the name
      {QStringLiteral("link.png"), QString()},                    // leads outside
      {QStringLiteral("../../secret.png"), QString()},
      {Dir.Path(QStringLiteral("secret.png")), QString()},
      {QStringLiteral("pipe.png"), QString()},  // would never end reading
      {QStringLiteral("missing.png"), QString()},
      {QString(), QString()},
      {QStringLiteral(":/qt-project.org/styles/commonstyle/images/up-16.png"), QString()},
      {QStringLiteral("file://") + folder + QStringLiteral("arrow.png"), QString()},
      {QStringLiteral("https://example.org/a.png"), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(SkinUrlPath(c.Url, folder), c.Path) << c.Url.toStdString();
}
}  // namespace

