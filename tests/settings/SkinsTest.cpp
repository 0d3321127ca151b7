// Skins as a user meets them: a sheet of their own chosen last time, a broken one, a missing one.
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "settings/Skins.h"
#include "settings/ZenloIniFile.h"
#include "settings/ui/TfrmSkins.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Gives each test its own config home, so sheets and the stored choice from one test never reach
// the next. Sheet() puts a file in the user's skins folder, StoreLastSkin() plays the part of an
// earlier session, and WindowColour() checks what is really drawn.
class Skins : public ::testing::Test {
protected:
  void SetUp() override {
    // Must come before anything asks for UserSkinsFolder() or opens the settings file.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path()));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    ASSERT_TRUE(QDir().mkpath(UserSkinsFolder()));
    qApp->setStyleSheet(QString());
  }
  void TearDown() override {
    qApp->setStyleSheet(QString());
    qunsetenv("XDG_CONFIG_HOME");
  }
  // A failed ASSERT here returns only from this helper, not from the calling test.
  void Sheet(const char* name, const QByteArray& text) { ASSERT_TRUE(WriteWholeFile(UserSkinsFolder() + QString::fromUtf8(name), text)); }
  void StoreLastSkin(const QString& name) { TZenloIniFile(AppName()).Write(QStringLiteral("LastSkin"), name); }
  // The colour a plain window is drawn with under the current look.
  static QRgb WindowColour() {
    // The widget is rendered without being shown; (20, 15) is the middle of its 40x30 area.
    QWidget w;
    w.resize(40, 30);
    return w.grab().toImage().pixel(20, 15);
  }

  TTestDir Dir;
  TScopedRecordingBoxes Boxes;
};

TEST_F(Skins, TheSkinChosenLastTimeColoursTheWindowsAtStart) {
  Sheet("Mine.qss", "QWidget { background: #123456; }");
  StoreLastSkin(QStringLiteral("Mine.qss"));
  const QRgb before = WindowColour();
  LoadSkinAtStart(QString());
  EXPECT_EQ(WindowColour(), qRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(ActiveSkin(), QStringLiteral("Mine.qss"));
  EXPECT_NE(before, qRgb(0x12, 0x34, 0x56));
}

TEST_F(Skins, AFirstStartGetsTheDefaultSkinAndNothingStoredMeansTheToolkitsLook) {
  // The file name has to equal the name the first run asks for, or no green would appear.
  Sheet("Duviv AzurirarEzovo.qss", "QWidget { background: #00ff00; }");
  LoadSkinAtStart(FirstRunSkinName());
  EXPECT_EQ(WindowColour(), qRgb(0, 255, 0));
  // Cleared so that an empty sheet below shows that the load itself applied nothing.
  qApp->setStyleSheet(QString());
  LoadSkinAtStart(QString());
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  // The green sheet is still on disk, so only the stored name can keep it from being applied.
  StoreLastSkin(DefaultSkinName());
  LoadSkinAtStart(FirstRunSkinName());
  EXPECT_TRUE(qApp->styleSheet().isEmpty()) << "the toolkit's look was chosen";
}

TEST_F(Skins, ABrokenOrMissingSkinLeavesTheLookAsItWas) {
  Sheet("Good.qss", "QWidget { background: #0000ff; }");
  // The closing brace is left out on purpose; that makes the sheet unparsable.
  Sheet("Broken.qss", "QWidget { background: #ff0000; ");
  ASSERT_TRUE(LoadSkinFile(QStringLiteral("Good.qss")));
  EXPECT_FALSE(LoadSkinFile(QStringLiteral("Broken.qss")));
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_EQ(Boxes->Shown()[0].Text, QStringLiteral("Style is not valid: ") + UserSkinsFolder() + QStringLiteral("Broken.qss"));
  // Still Good.qss's blue: the refused sheet did not replace the one in use.
  EXPECT_EQ(WindowColour(), qRgb(0, 0, 255));

  Boxes->Clear();
  StoreLastSkin(QStringLiteral("Gone.qss"));
  qApp->setStyleSheet(QString());
  LoadSkinAtStart(QString());
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_TRUE(Boxes->Shown().isEmpty()) << "a skin that is gone is not an error";
  // Names that lead out of the skins folder must resolve to no file at all.
  for (const char* hostile : {"../Good.qss", "/etc/passwd", ".."}) EXPECT_TRUE(SkinFile(QString::fromUtf8(hostile)).isEmpty()) << hostile;

  // Too large to be a sheet.
  Sheet("Huge.qss", QByteArray(1024 * 1024 + 1, ' '));
  EXPECT_FALSE(LoadSkinFile(QStringLiteral("Huge.qss")));
}

TEST_F(Skins, TheSelectorListsChoosesAndRemembers) {
  Sheet("Mine.qss", "QWidget { background: #123456; }");
  {
    TfrmSkins selector;
    auto* list = selector.findChild<QListWidget*>(QStringLiteral("lstSkins"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), DefaultSkinName());
    EXPECT_EQ(list->currentItem()->text(), DefaultSkinName());
    const QList<QListWidgetItem*> mine = list->findItems(QStringLiteral("Mine.qss"), Qt::MatchExactly);
    ASSERT_EQ(mine.size(), 1);
    // Emitting the signal runs the selector's handler without needing a visible window or mouse
    // events.
    emit list->itemClicked(mine.first());
    EXPECT_EQ(WindowColour(), qRgb(0x12, 0x34, 0x56));
    emit list->itemClicked(list->item(0));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // Ends on Mine.qss, so the stored name read below differs from the default clicked just
    // before. The scope then closes the selector before the settings are read.
    emit list->itemClicked(mine.first());
  }
  EXPECT_EQ(TZenloIniFile(AppName()).Read(QStringLiteral("LastSkin"), QString()), QStringLiteral("Mine.qss"));
}
}  // namespace
