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
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
class Skins : public ::testing::Test {
protected:
  void SetUp() override {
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
  void Sheet(const char* name, const QByteArray& text) { ASSERT_TRUE(WriteWholeFile(UserSkinsFolder() + QString::fromUtf8(name), text)); }
  void StoreLastSkin(const QString& name) { TZenloIniFile(AppName()).Write(QStringLiteral("LastSkin"), name); }
  // The colour a plain window is drawn with under the current look.
  static QRgb WindowColour() {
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
  Sheet("Duviv AzurirarEzovo.qss", "QWidget { background: #00ff00; }");
  LoadSkinAtStart(FirstRunSkinName());
  EXPECT_EQ(WindowColour(), qRgb(0, 255, 0));
  qApp->setStyleSheet(QString());
  LoadSkinAtStart(QString());
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  StoreLastSkin(DefaultSkinName());
  LoadSkinAtStart(FirstRunSkinName());
  EXPECT_TRUE(qApp->styleSheet().isEmpty()) << "the toolkit's look was chosen";
}

TEST_F(Skins, ABrokenOrMissingSkinLeavesTheLookAsItWas) {
  Sheet("Good.qss", "QWidget { background: #0000ff; }");
  Sheet("Broken.qss", "QWidget { background: #ff0000; ");
  ASSERT_TRUE(LoadSkinFile(QStringLiteral("Good.qss")));
  EXPECT_FALSE(LoadSkinFile(QStringLiteral("Broken.qss")));
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_EQ(Boxes->Shown()[0].Text, QStringLiteral("Style is not valid: ") + UserSkinsFolder() + QStringLiteral("Broken.qss"));
  EXPECT_EQ(WindowColour(), qRgb(0, 0, 255));

  Boxes->Clear();
  StoreLastSkin(QStringLiteral("Gone.qss"));
  qApp->setStyleSheet(QString());
  LoadSkinAtStart(QString());
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_TRUE(Boxes->Shown().isEmpty()) << "a skin that is gone is not an error";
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
    emit list->itemClicked(mine.first());
    EXPECT_EQ(WindowColour(), qRgb(0x12, 0x34, 0x56));
    emit list->itemClicked(list->item(0));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    emit list->itemClicked(mine.first());
  }
  EXPECT_EQ(TZenloIniFile(AppName()).Read(QStringLiteral("LastSkin"), QString()), QStringLiteral("Mine.qss"));
}

TEST_F(Skins, ASharedSkinChangesTheLookAndNothingElse) {
  Sheet("Shared.qss", "QCheckBox { qproperty-checked: true; } QLineEdit { qproperty-text: \"/\"; }\n"
                      "QLabel { qproperty-textFormat: RichText; qproperty-openExternalLinks: true; }\n"
                      "QWidget { background: #123456; }\n");
  TRichLog log;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QCheckBox(QStringLiteral("Delete invalid files"));
  auto* edit = new QLineEdit;
  auto* label = new QLabel(QStringLiteral("<a href='https://example.org'>link</a>"));
  label->setTextFormat(Qt::PlainText);
  for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(edit), static_cast<QWidget*>(label)}) layout->addWidget(w);
  ASSERT_TRUE(LoadSkinFile(QStringLiteral("Shared.qss")));
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(WindowColour(), qRgb(0x12, 0x34, 0x56)) << "the look is kept";
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_FALSE(label->openExternalLinks());
  const QString logged = log.PlainText();
  EXPECT_TRUE(logged.contains(QStringLiteral("Shared.qss")) && logged.contains(QStringLiteral("qproperty-checked: true"))) << logged.toStdString();
  ASSERT_FALSE(log.Lines().isEmpty());
  EXPECT_EQ(log.Lines().last().Color, VerbosityColor(lvWarnings));
}

TEST_F(Skins, ASkinReadsFilesOfTheSkinsFoldersOnly) {
  const QString folder = UserSkinsFolder();
  ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("arrow.png"), "png"));
  ASSERT_TRUE(WriteWholeFile(Dir.Path(QStringLiteral("secret.png")), "secret"));
  QFile::link(Dir.Path(QStringLiteral("secret.png")), folder + QStringLiteral("link.png"));
  QFile::link(folder + QStringLiteral("arrow.png"), Dir.Path(QStringLiteral("outside-link.png")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("pipe.png")).constData(), 0600), 0);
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

