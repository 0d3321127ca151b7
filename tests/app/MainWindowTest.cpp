#include "app/TfrmKorvex.h"
#include "app/TfrmIntro.h"
#include "app/core/acMenus.h"
#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "i18n/ui/TTranslator.h"
#include "library/KxWallpaperListIO.h"
#include "library/ui/TfrmPlaylist.h"
#include "platform/SystemStore.h"
#include "render/ui/TPreviewImage.h"
#include "settings/ui/TfrmSettings.h"
#include "support/FormKeyCheck.h"
#include "support/SessionBus.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <utility>

TEST(MainWindow, ItsControlsAreTheStoredSettingsWithTheirDefaults) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  {
    TfrmKorvex form(nullptr, QString());
    // The check returns one line for each mismatch, so an empty list is a pass and a failure
    // prints them all.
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
    // A fixed size keeps the saved pictures comparable from one run to the next.
    form.resize(820, 560);
    auto* simple = form.findChild<QAction*>(QStringLiteral("mnuGUISimple"));
    auto* full = form.findChild<QAction*>(QStringLiteral("mnuGUIFull"));
    auto* apply = form.findChild<QAction*>(QStringLiteral("actApplyCurWal"));
    auto* modes = form.findChild<QMenu*>(QStringLiteral("mnuMode"));
    // The pointers are used without a check from here on, so a renamed action or menu has to stop
    // the test.
    ASSERT_TRUE(simple && full && apply && modes);

    simple->trigger();
    EXPECT_TRUE(simple->isChecked());
    EXPECT_FALSE(full->isChecked());
    EXPECT_FALSE(apply->isVisible());
    // isHidden, not isVisible: the window is never shown, so isVisible would be false for every
    // widget in it, while isHidden tells whether this one was hidden itself.
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("btnApplyCur"))->isHidden()) << "its button goes too";
    EXPECT_FALSE(modes->menuAction()->isVisible());
    EXPECT_TRUE(form.grab().save(artefacts + QStringLiteral("main-simple.png")));

    // Switching back has to undo each thing the simple layout hid.
    full->trigger();
    EXPECT_FALSE(simple->isChecked());
    EXPECT_TRUE(apply->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("btnApplyCur"))->isHidden());
    EXPECT_TRUE(modes->menuAction()->isVisible());
    EXPECT_TRUE(form.grab().save(artefacts + QStringLiteral("main-full.png")));

    qApp->setStyleSheet(QStringLiteral("QWidget { background: #1f2329; color: #d8dde5; }"));
    EXPECT_TRUE(form.grab().save(artefacts + QStringLiteral("main-dark-skin.png")));
    // The style sheet belongs to the application, not to this window, and would colour the tests
    // after this one.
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

namespace {
// The main window as the program starts it (not a first run), with settings lines of ours.
class TStartedWindow {
public:
  explicit TStartedWindow(const QByteArray& settings = {}, const QString& startFile = {}) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.Path(QStringLiteral("data"))));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    QDir().mkpath(ConfigFolder());
    WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=English\r\n" + settings);
    // A window of an earlier test that ended asked the application to quit, and every dialog's
    // loop would return at once; a loop run and left clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    Form = std::make_unique<TfrmKorvex>(nullptr, startFile);
    // The status bar counts the files once start-up is through.
    Started = QTest::qWaitFor([this] { return !CountText().isEmpty(); }, 30000);
    QTest::qWait(100);
  }
  ~TStartedWindow() {
    Form->CleanUp();
    Form.reset();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
  }
  template <class T>
  T* Find(const QString& name) const {
    return Form->findChild<T*>(name);
  }
  QAction* Action(const char* name) const { return Find<QAction>(QString::fromLatin1(name)); }
  QMenu* Menu(const char* name) const { return Find<QMenu>(QString::fromLatin1(name)); }
  QTabWidget* Pages() const { return Find<QTabWidget>(QStringLiteral("MainPage")); }
  bool PageShown(const char* page) const { return Pages()->isTabVisible(Pages()->indexOf(Find<QWidget>(QString::fromLatin1(page)))); }
  QString CountText() const {
    for (auto* label : Form->statusBar()->findChildren<QLabel*>())
      if (label->text().endsWith(QStringLiteral(" files"))) return label->text();
    return QString();
  }
  // A playlist of `count` pictures in the test's folder.
  QString Playlist(const QString& name, int count) {
    const QString file = Dir.Path(name + QStringLiteral(".Korvex"));
    TWallpaperListIO list;
    list.RememberAsLast = false;
    list.NewPlaylist(file);
    for (int i = 0; i < count; ++i) {
      const QString picture = Dir.Path(name + QString::number(i) + QStringLiteral(".bmp"));
      SolidImage(160, 120, QColor(40 * i, 90, 200)).save(picture);  // as BMP above the small-file filter
      list.AppendFile(picture);
    }
    list.Save(0);
    return file;
  }

  TTestDir Dir;
  std::unique_ptr<TfrmKorvex> Form;
  bool Started = false;
};
}  // namespace

// The layout and the enabling rules find their commands by name: each name must be one the
// window really has, or the rule silently does nothing.
TEST(MainWindow, EveryNameTheRulesUseIsOnTheWindow) {
  TStartedWindow w;
  ASSERT_TRUE(w.Started);
  QStringList names = AdvancedOnlyNames().values();
  names << WallpaperCommandNames() << PropertiesCommandName() << RedownloadCommandName();
  for (const QString& name : names) EXPECT_NE(w.Find<QObject>(name), nullptr) << name.toStdString();
}

TEST(MainWindow, TheSimpleLayoutHidesTheModePageAndLeavesTheMode) {
  TStartedWindow w("[frmKorvex]\r\nactSlideShow=0\r\nactPhotoPile=1\r\n");
  ASSERT_TRUE(w.Started);
  ASSERT_TRUE(w.Action("actPhotoPile")->isChecked());
  w.Action("mnuGUISimple")->trigger();
  EXPECT_FALSE(w.PageShown("tabWallMode"));
  EXPECT_TRUE(w.Action("actSlideShow")->isChecked()) << "no Mode menu is left to leave the photo pile by";
  EXPECT_FALSE(w.Action("mnuTrayDelete")->isVisible());
  w.Action("mnuGUIFull")->trigger();
  EXPECT_TRUE(w.PageShown("tabWallMode"));
  EXPECT_TRUE(w.Action("mnuTrayDelete")->isVisible());
}

// The captions as the user reads them, and the pages in their stored order.
TEST(MainWindow, CaptionsAndPages) {
  TStartedWindow w;
  ASSERT_TRUE(w.Started);
  const struct {
    const char* Name;
    const char* Caption;
  } actions[] = {{"actStayOnTop", "Stay on &top"}, {"actDispPreview", "&Preview"},      {"actDispMonitors", "&Monitors"},
                 {"actTabSupport", "&Support"},    {"actScreenSaver", "Screen saver"}, {"actAnimSettings", "Animation settings"}},
    menus[] = {{"mnuMode", "Play &mode"}, {"mnuInterface", "&Interface"}, {"mnuMRU", "Re&cent playlists..."}};
  for (const auto& a : actions) {
    ASSERT_NE(w.Action(a.Name), nullptr) << a.Name;
    EXPECT_EQ(w.Action(a.Name)->text(), QString::fromUtf8(a.Caption));
  }
  for (const auto& m : menus) {
    ASSERT_NE(w.Menu(m.Name), nullptr) << m.Name;
    EXPECT_EQ(w.Menu(m.Name)->title(), QString::fromUtf8(m.Caption));
  }
  for (const char* shown : {"actDispPreview", "actDispMonitors", "actDispTime"})
    EXPECT_TRUE(w.Menu("mnuInterface")->actions().contains(w.Action(shown))) << shown;
  int index = 0;
  for (const char* page : {"tabPlaylist", "tabWallMode", "tabCountDown"})
    EXPECT_EQ(w.Pages()->indexOf(w.Find<QWidget>(QString::fromLatin1(page))), index++) << page;
}

// Stored unchecked, the preview and the monitors page are hidden (not an empty preview), and
// come back when checked.
TEST(MainWindow, StoredPanelsAreHiddenAndComeBack) {
  TStartedWindow w("[frmKorvex]\r\nactDispPreview=0\r\nactDispMonitors=0\r\nactDispTime=0\r\n");
  ASSERT_TRUE(w.Started);
  auto* preview = w.Find<QWidget>(QStringLiteral("imgPreview"));
  auto* countdown = w.Find<QWidget>(QStringLiteral("aciCountDown"));
  EXPECT_TRUE(preview->isHidden());
  EXPECT_TRUE(countdown->isHidden());
  EXPECT_FALSE(w.PageShown("tabMonitors"));
  for (const char* name : {"actDispPreview", "actDispMonitors", "actDispTime"}) w.Action(name)->trigger();
  EXPECT_FALSE(preview->isHidden());
  EXPECT_FALSE(countdown->isHidden());
  EXPECT_TRUE(w.PageShown("tabMonitors"));
  EXPECT_LE(preview->maximumWidth(), 255) << "beside the monitors it keeps to a column";
}

TEST(MainWindow, ThePlayModeShowsItsCountdownAndNotice) {
  TStartedWindow w;
  ASSERT_TRUE(w.Started);
  auto* notice = w.Find<QLabel>(QStringLiteral("lblAnnouncements"));
  auto* bar = w.Find<QWidget>(QStringLiteral("aciCountDown"));
  auto* global = w.Find<QWidget>(QStringLiteral("btnGlobalProp"));
  ASSERT_TRUE(notice && bar && global);
  EXPECT_FALSE(global->isHidden());

  w.Action("actClockOnD")->trigger();
  EXPECT_EQ(notice->text(), QStringLiteral("'Clock on desktop' mode active"));
  EXPECT_FALSE(w.PageShown("tabCountDown"));
  EXPECT_FALSE(bar->isEnabled());
  EXPECT_TRUE(global->isHidden());
  w.Pages()->setCurrentIndex(0);
  QTest::mouseClick(notice, Qt::LeftButton);
  EXPECT_EQ(w.Pages()->currentWidget()->objectName(), QStringLiteral("tabWallMode"));
  EXPECT_EQ(w.Find<QLabel>(QStringLiteral("lblWallMode"))->text(), QStringLiteral("Return to 'Normal mode' to access these controls"));

  w.Action("actTimedWall")->trigger();
  EXPECT_TRUE(w.PageShown("tabCountDown"));
  EXPECT_FALSE(bar->isEnabled());
  EXPECT_NE(notice->text(), QStringLiteral("'Clock on desktop' mode active"));

  w.Action("actSlideShow")->trigger();
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_FALSE(global->isHidden());
}

// The commands about one wallpaper follow the playlist, "Panic" and the history.
TEST(MainWindow, TheMenusFollowThePlaylistPanicAndTheHistory) {
  TTestDir other;
  TStartedWindow w("[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  auto enabled = [&w](const char* menu) { return w.Menu(menu)->menuAction()->isEnabled(); };
  ASSERT_EQ(w.CountText(), QStringLiteral("0 files"));
  EXPECT_FALSE(enabled("mnuWallpaper"));
  EXPECT_FALSE(enabled("mnuMoveToFolder"));
  EXPECT_FALSE(w.Action("actPrevWallp")->isEnabled());

  auto* playlist = w.Find<TfrmPlaylist>(QStringLiteral("frmPlaylist"));
  ASSERT_NE(playlist, nullptr);
  ASSERT_TRUE(playlist->LoadPlaylist(w.Playlist(QStringLiteral("first"), 3)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.CountText() == QStringLiteral("3 files"); }, 5000));
  EXPECT_TRUE(enabled("mnuWallpaper"));
  EXPECT_TRUE(enabled("mnuMoveToFolder"));
  w.Action("actNexWallp")->trigger();
  w.Action("actNexWallp")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Action("actPrevWallp")->isEnabled(); }, 5000)) << "two changes make a history";

  // A new playlist starts a new history.
  ASSERT_TRUE(playlist->LoadPlaylist(w.Playlist(QStringLiteral("second"), 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.CountText() == QStringLiteral("2 files"); }, 5000));
  QTest::qWait(200);
  EXPECT_FALSE(w.Action("actPrevWallp")->isEnabled());

  // After "Panic" no wallpaper is current: nothing offers to move or delete one.
  ASSERT_TRUE(enabled("mnuMoveToFolder"));
  w.Action("actPanic")->trigger();
  QTest::qWait(200);
  EXPECT_FALSE(enabled("mnuMoveToFolder"));
  EXPECT_FALSE(w.Action("actDeleteFromPlaylist")->isEnabled());
  EXPECT_TRUE(w.Action("actNexWallp")->isEnabled());
}

TEST(MainWindow, ADoubleClickRunsPanicAndTheSettingsCommandsOpenTheirPages) {
  TStartedWindow w;
  ASSERT_TRUE(w.Started);
  QSignalSpy panic(w.Action("actPanic"), &QAction::triggered);
  QTest::mouseDClick(w.Form->statusBar(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(panic.count(), 1);
  w.Form->showNormal();
  auto* pages = w.Find<QTabWidget>(QStringLiteral("pgSettings"));
  ASSERT_NE(pages, nullptr);
  for (const auto& [action, page] : {std::pair{"actScreenSaver", "tabScreenSaver"}, std::pair{"actAnimSettings", "tabAnimation"}}) {
    w.Action(action)->trigger();
    EXPECT_TRUE(pages->window()->isVisible()) << action;
    EXPECT_EQ(pages->currentWidget()->objectName(), QString::fromLatin1(page)) << action;
  }
}

// On Linux nothing the user can see speaks of Windows, its Explorer, drive letters or its
// paths (nor of a doubled quote left from an escape).
TEST(MainWindow, NoShownTextSpeaksOfWindowsOnLinux) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows texts are the right ones there";
#endif
  TStartedWindow w;
  ASSERT_TRUE(w.Started);
  TfrmIntro intro(w.Form.get());
  const QStringList forbidden = {QStringLiteral("Windows"), QStringLiteral("Explorer"), QStringLiteral("drive letter"),
                                 QStringLiteral("c:\\"), QStringLiteral("C:\\"), QStringLiteral("''")};
  QStringList found;
  const auto check = [&](QObject* o, const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    for (const QString& word : forbidden)
      if (plain.contains(word)) found << o->objectName() + QStringLiteral(": ") + plain;
  };
  for (QObject* root : {static_cast<QObject*>(w.Form.get()), static_cast<QObject*>(&intro)}) {
    for (auto* a : root->findChildren<QAction*>())
      if (a->isVisible()) check(a, a->text());
    for (auto* m : root->findChildren<QMenu*>())
      if (m->menuAction()->isVisible()) check(m, m->title());
    for (auto* b : root->findChildren<QAbstractButton*>()) check(b, b->text());
    for (auto* l : root->findChildren<QLabel*>()) check(l, l->text());
    for (auto* e : root->findChildren<QLineEdit*>()) check(e, e->text());
  }
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// "Is Korvex a resource hog?" answers, then shows the memory page, but only in the full layout.
TEST(MainWindow, TheResourceHogAnswerOpensTheMemoryPageInTheFullLayout) {
  TStartedWindow w;
  ASSERT_TRUE(w.Started);
  for (const bool full : {true, false}) {
    w.Action(full ? "mnuGUIFull" : "mnuGUISimple")->trigger();
    QString page;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&page] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* pages = modal ? modal->findChild<QTabWidget*>(QStringLiteral("pageInfo")) : nullptr;
      if (!pages) return;
      page = pages->currentWidget()->objectName();
      modal->close();
    });
    look.start();
    w.Action("actResourceHog")->trigger();
    look.stop();
    EXPECT_EQ(page, full ? QStringLiteral("tabMemInfo") : QString()) << (full ? "full" : "simple");
  }
}

// "&System details" in the simplified layout opens the information window with its System page
// hidden; its "Show keyboard conflicts" shows the log window with the report.
TEST(MainWindow, TheInformationWindowKeepsTheLayoutsPagesAndShowsTheConflictsInTheLog) {
  TStartedWindow w;
  ASSERT_TRUE(w.Started);
  w.Action("mnuGUISimple")->trigger();
  auto* log = w.Find<QWidget>(QStringLiteral("frmLog"));
  ASSERT_NE(log, nullptr);
  log->hide();  // start-up may have opened it
  bool seen = false, systemShown = true;
  QString page;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* pages = modal ? modal->findChild<QTabWidget*>(QStringLiteral("pageInfo")) : nullptr;
    if (!pages) return;
    seen = true;
    page = pages->currentWidget()->objectName();
    systemShown = pages->isTabVisible(pages->indexOf(modal->findChild<QWidget*>(QStringLiteral("tabSysInfo"))));
    modal->findChild<QPushButton*>(QStringLiteral("btnConflicts"))->click();
    modal->close();
  });
  look.start();
  w.Action("actSystem")->trigger();
  look.stop();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(systemShown);
  EXPECT_NE(page, QStringLiteral("tabSysInfo"));
  EXPECT_TRUE(log->isVisible());
  EXPECT_TRUE(AppLog()->PlainText().contains(QStringLiteral("Form: frmKorvex")));
}

namespace {
// The class of the modal window `act` opens (closed at once), empty when none opens.
QString ModalOpenedBy(const std::function<void()>& act) {
  QString opened;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = QString::fromLatin1(modal->metaObject()->className());
      modal->close();
    }
  });
  look.start();
  act();
  QTest::qWait(100);
  return opened;
}
}  // namespace

// A click on the preview opens the current wallpaper's properties only while the playlist's
// properties command may: not after "Panic", when no wallpaper is current.
TEST(MainWindow, AClickOnThePreviewFollowsThePropertiesCommand) {
  TStartedWindow w("[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  auto* playlist = w.Find<TfrmPlaylist>(QStringLiteral("frmPlaylist"));
  ASSERT_TRUE(playlist->LoadPlaylist(w.Playlist(QStringLiteral("pictures"), 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.CountText() == QStringLiteral("2 files"); }, 5000));
  QTest::qWait(100);
  auto* preview = w.Find<QWidget>(QStringLiteral("imgPreview"));
  ASSERT_TRUE(w.Action("actWallProp")->isEnabled());
  EXPECT_EQ(ModalOpenedBy([&] { QTest::mouseClick(preview, Qt::LeftButton); }), QStringLiteral("TfrmWallProp"));
  w.Action("actPanic")->trigger();
  QTest::qWait(100);
  ASSERT_FALSE(w.Action("actWallProp")->isEnabled());
  EXPECT_EQ(ModalOpenedBy([&] { QTest::mouseClick(preview, Qt::LeftButton); }), QString());
}

// A simple layout stored with another mode (an older version let that be) starts in the
// slideshow: no Mode menu is there to leave the other one by.
TEST(MainWindow, AStoredSimpleLayoutStartsInTheSlideshow) {
  TStartedWindow w("[frmKorvex]\r\nmnuGUISimple=1\r\nmnuGUIFull=0\r\nactSlideShow=0\r\nactPhotoPile=1\r\n");
  ASSERT_TRUE(w.Started);
  EXPECT_TRUE(w.Action("mnuGUISimple")->isChecked());
  EXPECT_TRUE(w.Action("actSlideShow")->isChecked());
  EXPECT_FALSE(w.PageShown("tabWallMode"));
  EXPECT_FALSE(w.Menu("mnuMode")->menuAction()->isVisible());
}

// At the 3000th change the share question comes; answered Yes, the window comes back and
// "Support" runs.
TEST(MainWindow, AtAMilestoneAYesBringsTheWindowAndSupport) {
  TStartedWindow w("[Main Form]\r\nMonitors.TotalChanged=2999\r\n[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  auto* playlist = w.Find<TfrmPlaylist>(QStringLiteral("frmPlaylist"));
  ASSERT_TRUE(playlist->LoadPlaylist(w.Playlist(QStringLiteral("pictures"), 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.CountText() == QStringLiteral("2 files"); }, 5000));
  w.Form->hide();
  TScopedRecordingBoxes boxes;
  boxes->QueueAnswer(true);
  w.Action("actNexWallp")->trigger();
  QStringList shown;
  for (const auto& box : boxes->Shown()) shown << box.Caption + QStringLiteral(": ") + box.Text;
  ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Do you like Korvex?: Would you spread the word")));
  EXPECT_TRUE(shown[1].contains(QStringLiteral("Support is not available"))) << shown[1].toStdString();
  EXPECT_TRUE(w.Form->isVisible());
}

namespace {
// The desktop's file manager as the D-Bus interface every one of them offers: it only notes
// what it was asked to show.
class TFileManagerService : public QDBusVirtualObject {
public:
  QStringList Shown;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("ShowItems")) return false;
    Shown << message.arguments().value(0).toStringList();
    connection.send(message.createReply());
    return true;
  }
  QString introspect(const QString&) const override { return QString(); }
};
}  // namespace

// Chosen while the folder lock is on, "change once, then shut down" plays the folder in random
// order (else every start would show its first picture); chosen without the lock it leaves
// the order alone.
TEST(MainWindow, ChangingOnceFromALockedFolderShufflesIt) {
  TTestDir pictures;
  for (int i = 0; i < 3; ++i) SolidImage(160, 120, QColor(60 * i, 90, 200)).save(pictures.Path(QStringLiteral("p%1.bmp").arg(i)));
  TScopedRecordingBoxes boxes;
  TStartedWindow w(QStringLiteral("[frmSettings]\r\nradDontChange=1\r\n[frmKorvex]\r\nactLockOnFolder=1\r\n"
                                  "[frmPlstModifiers]\r\nedtTrackPath=%1\r\n")
                       .arg(pictures.Path())
                       .toUtf8());
  ASSERT_TRUE(w.Started);
  auto* settings = w.Find<TfrmSettings>(QStringLiteral("frmSettings"));
  auto* shuffle = w.Find<TfrmPlaylist>(QStringLiteral("frmPlaylist"))->ShuffleAction();
  auto* changeOnce = settings->findChild<QRadioButton*>(QStringLiteral("radChangeAndClose"));
  auto* dontChange = settings->findChild<QRadioButton*>(QStringLiteral("radDontChange"));
  ASSERT_TRUE(w.Action("actLockOnFolder")->isChecked());
  settings->ShowStartUpTab();
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "not locked");
    if (w.Action("actLockOnFolder")->isChecked() != locked) w.Action("actLockOnFolder")->trigger();
    ASSERT_EQ(w.Action("actLockOnFolder")->isChecked(), locked);
    shuffle->setChecked(false);
    QTest::mouseClick(dontChange, Qt::LeftButton, {}, QPoint(6, dontChange->height() / 2));
    QTest::mouseClick(changeOnce, Qt::LeftButton, {}, QPoint(6, changeOnce->height() / 2));
    ASSERT_TRUE(changeOnce->isChecked());
    EXPECT_EQ(shuffle->isChecked(), locked);
  }
  settings->hide();
}

// The label that asks where the panic image is shows that picture selected in its folder.
TEST(MainWindow, ThePanicLabelShowsThePanicPictureInTheFileManager) {
  TSessionBus bus(true);
  ASSERT_TRUE(bus.Started());
  // The file manager answers on the program's own connection: the bus of this test when the
  // process has not used one before, else the one it uses.
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.isConnected()) GTEST_SKIP() << "this process's session bus connection failed before the test's bus existed";
  TStartedWindow w("[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  TFileManagerService fileManager;
  ASSERT_TRUE(session.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
  ASSERT_TRUE(session.registerService(QStringLiteral("org.freedesktop.FileManager1")));
  auto* settings = w.Find<TfrmSettings>(QStringLiteral("frmSettings"));
  settings->ShowGeneralTab();
  auto* label = settings->findChild<QLabel*>(QStringLiteral("lblPanicImage"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(8, label->height() / 2));
  QTest::qWait(50);
  session.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
  session.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  settings->hide();
  ASSERT_EQ(fileManager.Shown.size(), 1);
  EXPECT_EQ(QUrl(fileManager.Shown[0]).toLocalFile(), SystemFolder() + QStringLiteral("Panic.png"));
  EXPECT_TRUE(QFileInfo::exists(SystemFolder() + QStringLiteral("Panic.png")));
}

// The preview follows the grid: a click on a cell, a key that moves the cursor and a count
// change each show the wallpaper now current, the one a click on the preview opens.
TEST(MainWindow, ThePreviewFollowsTheGridsCursor) {
  TStartedWindow w("[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  auto* playlist = w.Find<TfrmPlaylist>(QStringLiteral("frmPlaylist"));
  ASSERT_TRUE(playlist->LoadPlaylist(w.Playlist(QStringLiteral("pictures"), 6)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.CountText() == QStringLiteral("6 files"); }, 5000));
  w.Pages()->setCurrentWidget(w.Find<QWidget>(QStringLiteral("tabPlaylist")));
  auto* preview = w.Find<TPreviewImage>(QStringLiteral("imgPreview"));
  TPlayListGrid* grid = playlist->Grid();
  TPlayList& list = grid->Playlist();
  ASSERT_TRUE(w.Action("actDispPreview")->isChecked());
  auto cellOf = [&](int pos) {
    const RGridCell c = list.IndexToCell(pos);
    return grid->visualRect(grid->model()->index(c.Row, c.Col)).center();
  };
  const struct {
    const char* Step;
    std::function<void()> Act;
  } steps[] = {
      {"a click", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellOf(4)); }},
      {"a key", [&] { QTest::keyClick(grid, Qt::Key_Home); }},
      {"a click on the current cell after a change showed another",
       [&] {
         preview->Preview(list.Wallpapers().Items(5));
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellOf(0));
       }},
      {"a count change", [&] { list.Wallpapers().DeleteItem(list.Wallpapers().Items(0), false); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    s.Act();
    QTest::qWait(50);
    ASSERT_FALSE(list.Wallpapers().IsEmpty());
    EXPECT_EQ(preview->Wallpaper, list.CurrentWallpaper());
  }
}

// On the Countdown page the h, m and s labels sit right under their boxes, however tall the
// page is.
TEST(MainWindow, TheCountdownUnitsSitUnderTheirBoxes) {
  TStartedWindow w("[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  w.Form->resize(1000, 700);
  w.Form->show();
  w.Pages()->setCurrentWidget(w.Find<QWidget>(QStringLiteral("tabCountDown")));
  QTest::qWait(50);
  for (const auto& [box, unit] : {std::pair{"spnHours", "lblHours"}, std::pair{"spnMin", "lblMin"}, std::pair{"spnSec", "lblSec"}}) {
    const auto* b = w.Find<QWidget>(QString::fromLatin1(box));
    const auto* l = w.Find<QLabel>(QString::fromLatin1(unit));
    ASSERT_TRUE(b && l && l->isVisible());
    const QRect boxRect(b->mapTo(w.Form.get(), QPoint()), b->size());
    QRect text = l->fontMetrics().boundingRect(l->text());
    text.moveCenter(QPoint(l->width() / 2, l->height() / 2));  // centred in its label
    text.moveTopLeft(l->mapTo(w.Form.get(), text.topLeft()));
    EXPECT_GE(text.top(), boxRect.bottom()) << unit;
    EXPECT_LE(text.top() - boxRect.bottom(), 12) << unit << " is " << text.top() - boxRect.bottom() << " pixels below";
  }
}

// A film's size is not known from its placeholder picture: the status bar gives none.
TEST(MainWindow, TheStatusBarGivesNoSizeForAFilm) {
  TStartedWindow w("[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  const QString file = w.Dir.Path(QStringLiteral("films.Korvex"));
  {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    list.NewPlaylist(file);
    const QString clip = w.Dir.Write(QStringLiteral("clip.mp4"), QByteArray(20000, 'x'));
    list.AppendFile(clip);
    ASSERT_EQ(list.Count(), 1);
    list.Items(0)->ResolutionX = 234;  // as the placeholder thumbnail left it
    list.Items(0)->ResolutionY = 174;
    ASSERT_TRUE(list.Save(0));
  }
  auto* playlist = w.Find<TfrmPlaylist>(QStringLiteral("frmPlaylist"));
  ASSERT_TRUE(playlist->LoadPlaylist(file));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.CountText() == QStringLiteral("1 files"); }, 5000));
  QStringList texts;
  for (auto* label : w.Form->statusBar()->findChildren<QLabel*>()) texts << label->text();
  const QString all = texts.join(QLatin1Char('|'));
  EXPECT_TRUE(all.contains(QStringLiteral("clip.mp4"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("234x174"))) << all.toStdString();
}

// The animation panel joins the tool row without moving the pages under the mouse, and a
// photo pile's notice goes when another mode is chosen.
TEST(MainWindow, TheAnimationPanelMovesNothingAndAPilesNoticeGoesWithItsMode) {
  TStartedWindow w("[frmSettings]\r\nradDontChange=1\r\n");
  ASSERT_TRUE(w.Started);
  w.Form->show();
  QTest::qWait(50);
  auto* panel = w.Find<QWidget>(QStringLiteral("pnlAnimation"));
  ASSERT_TRUE(panel && panel->isHidden());
  const int pagesAt = w.Pages()->mapTo(w.Form.get(), QPoint()).y();
  panel->show();
  QTest::qWait(50);
  EXPECT_EQ(w.Pages()->mapTo(w.Form.get(), QPoint()).y(), pagesAt);
  panel->hide();

  auto* playlist = w.Find<TfrmPlaylist>(QStringLiteral("frmPlaylist"));
  ASSERT_TRUE(playlist->LoadPlaylist(w.Playlist(QStringLiteral("pictures"), 2)));
  auto* notice = w.Find<QLabel>(QStringLiteral("lblAnnouncements"));
  w.Action("actPhotoPile")->trigger();
  QTest::qWait(100);
  auto* build = w.Find<QAbstractButton>(QStringLiteral("bntBuildPile"));
  ASSERT_TRUE(build);
  ASSERT_TRUE(QTest::qWaitFor([&] { return build->isEnabled(); }, 20000));
  build->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return notice->text() == QStringLiteral("Photo Pile"); }, 20000)) << notice->text().toStdString();
  w.Action("actSlideShow")->trigger();
  EXPECT_NE(notice->text(), QStringLiteral("Photo Pile"));
}
