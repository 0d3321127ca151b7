#include "app/TfrmKorvex.h"
#include "common/ccAppData.h"
#include "i18n/ui/TTranslator.h"
#include "platform/SystemStore.h"
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindow, ItsControlsAreTheStoredSettingsWithTheirDefaults) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  {
    TfrmKorvex form(nullptr, QString());
    const QStringList problems = CheckFormAgainstSettingsKeys(&form);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  }
  qunsetenv("XDG_CONFIG_HOME");
}

// The monitors' report runs to sixty lines and more; the window must still fit a 1366 x 768
// laptop in either layout (the report scrolls on its tab).
TEST(MainWindow, ALongMonitorReportStillFitsALaptopScreen) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  {
    TfrmKorvex form(nullptr, QString());
    auto* report = form.findChild<QLabel*>(QStringLiteral("lblMonitors"));
    ASSERT_TRUE(report);
    QStringList lines;
    for (int i = 0; i < 80; ++i) lines << QStringLiteral("    BoundsRect:\t\tTop: 0,  Left: %1,  Bottom: 1080,  Right: 1920").arg(i);
    report->setText(lines.join(QLatin1Char('\n')));
    for (const char* layout : {"mnuGUISimple", "mnuGUIFull"}) {
      SCOPED_TRACE(layout);
      form.findChild<QAction*>(QString::fromLatin1(layout))->trigger();
      const QSize least = form.minimumSizeHint().expandedTo(form.minimumSize());
      EXPECT_LE(least.height(), 700);
      EXPECT_LE(least.width(), 1366);
    }
  }
  qunsetenv("XDG_CONFIG_HOME");
}

// The two layouts, as the user switches them; pictures of both (and of a skin) are kept in
// the build folder for a look by eye.
TEST(MainWindow, TheSimpleLayoutHidesWhatOnlyTheFullOneOffers) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  const QString artefacts = QStringLiteral(QT_TESTCASE_BUILDDIR "/artefacts/");
  QDir().mkpath(artefacts);
  {
    TfrmKorvex form(nullptr, QString());
    form.resize(820, 560);
    auto* simple = form.findChild<QAction*>(QStringLiteral("mnuGUISimple"));
    auto* full = form.findChild<QAction*>(QStringLiteral("mnuGUIFull"));
    auto* apply = form.findChild<QAction*>(QStringLiteral("actApplyCurWal"));
    auto* modes = form.findChild<QMenu*>(QStringLiteral("mnuMode"));
    ASSERT_TRUE(simple && full && apply && modes);

    simple->trigger();
    EXPECT_TRUE(simple->isChecked());
    EXPECT_FALSE(full->isChecked());
    EXPECT_FALSE(apply->isVisible());
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("btnApplyCur"))->isHidden()) << "its button goes too";
    EXPECT_FALSE(modes->menuAction()->isVisible());
    EXPECT_TRUE(form.grab().save(artefacts + QStringLiteral("main-simple.png")));

    full->trigger();
    EXPECT_FALSE(simple->isChecked());
    EXPECT_TRUE(apply->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("btnApplyCur"))->isHidden());
    EXPECT_TRUE(modes->menuAction()->isVisible());
    EXPECT_TRUE(form.grab().save(artefacts + QStringLiteral("main-full.png")));

    qApp->setStyleSheet(QStringLiteral("QWidget { background: #1f2329; color: #d8dde5; }"));
    EXPECT_TRUE(form.grab().save(artefacts + QStringLiteral("main-dark-skin.png")));
    qApp->setStyleSheet(QString());
  }
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(MainWindow, StartsInTheLanguageChosenLastTime) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QDir().mkpath(DataFolder() + QStringLiteral("Lang"));
  QDir().mkpath(ConfigFolder());
  ASSERT_TRUE(WriteWholeFile(DataFolder() + QStringLiteral("Lang/Deutsch.ini"),
                             "[frmKorvex]\r\nactLanguages.Caption=&Sprachen...\r\nmnuSettings.Caption=&Einstellungen\r\n"));
  ASSERT_TRUE(WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=Deutsch.ini\r\n"));
  {
    TfrmKorvex form(nullptr, QString());
    // Start-up runs from the event loop; the translator comes after every permanent window.
    ASSERT_TRUE(QTest::qWaitFor([] { return Translator() != nullptr; }, 20000));
    EXPECT_EQ(Translator()->LastLanguage, QStringLiteral("Deutsch.ini"));
    auto* languages = form.findChild<QAction*>(QStringLiteral("actLanguages"));
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->text(), QStringLiteral("&Sprachen..."));
    EXPECT_EQ(form.findChild<QMenu*>(QStringLiteral("mnuSettings"))->title(), QStringLiteral("&Einstellungen"));
    form.CleanUp();
  }
  qunsetenv("XDG_CONFIG_HOME");
}

// Minimised while its task-bar button shows (here: no notification area to hide in), the
// window brings the remote; minimised again, it takes it away and stays minimised.
TEST(MainWindow, MinimisingWithATaskBarButtonTogglesTheRemote) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QDir().mkpath(ConfigFolder());
  ASSERT_TRUE(WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=English\r\n"));  // not a first run
  {
    TfrmKorvex form(nullptr, QString());
    ASSERT_TRUE(QTest::qWaitFor([] { return Translator() != nullptr; }, 20000));
    auto remote = [&form] { return form.findChild<QWidget*>(QStringLiteral("FrmRemote")); };
    form.showNormal();
    ASSERT_EQ(remote(), nullptr);
    form.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote() && remote()->isVisible(); }, 5000));
    EXPECT_TRUE(form.isMinimized() || form.isHidden());

    form.showNormal();
    EXPECT_TRUE(remote()->isVisible()) << "restoring the window by itself leaves the remote";
    form.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !remote()->isVisible(); }, 5000));
    EXPECT_TRUE(form.isMinimized());
    form.CleanUp();
  }
  qunsetenv("XDG_CONFIG_HOME");
}

// "Restore wallpaper" in the settings: the picture the desktop had before us goes on every
// monitor as it is (a small one too, that the playlist's least size would refuse), and the
// program ends.
TEST(MainWindow, RestoreWallpaperShowsTheOriginalAsItIsAndEnds) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.Path(QStringLiteral("data"))));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QDir().mkpath(ConfigFolder());
  ASSERT_TRUE(WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=English\r\n"));
  const QString original = dir.Path(QStringLiteral("before.png"));
  ASSERT_TRUE(SolidImage(40, 30, QColor(12, 140, 77)).save(original));
  ASSERT_LT(QFileInfo(original).size(), 15 * 1024);
  ASSERT_TRUE(WriteSystemValue(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("OriginalWallpaper"), original));
  {
    TfrmKorvex form(nullptr, QString());
    ASSERT_TRUE(QTest::qWaitFor([] { return Translator() != nullptr; }, 20000));
    form.show();
    auto* restore = form.findChild<QPushButton*>(QStringLiteral("btnRestoreWallpaper"));
    ASSERT_NE(restore, nullptr);
    restore->click();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }, 10000)) << "the program goes on";
  }
  QString bitmap;
  for (QDirIterator it(dir.Path(), {QStringLiteral("KorvexWallpaper.bmp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    bitmap = it.next();
  ASSERT_FALSE(bitmap.isEmpty()) << "no wallpaper written";
  const QImage shown(bitmap);
  EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(12, 140, 77));
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("XDG_DATA_HOME");
}
