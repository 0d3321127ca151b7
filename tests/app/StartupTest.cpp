// The main window's start-up as it runs in the program, on the offscreen platform: what a
// stored state brings back, what the windows offer once started, and what the cores were given.
#include "app/TfrmKorvex.h"
#include "common/ccAppData.h"
#include "library/KxWallpaperListIO.h"
#include "render/ui/TMonitorsView.h"
#include "render/ui/TPreviewImage.h"
#include "render/ui/TfrmMultimonCfg.h"
#include "common/ccIniFile.h"
#include "common/ccMessages.h"
#include "common/ccCachedStream.h"
#include "common/ccLog.h"
#include "library/ui/TfrmPlaylist.h"
#include "settings/SettingsView.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
class Startup : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.Path(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(Dir.Path(QStringLiteral("cache"))));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    QDir().mkpath(ConfigFolder());
    QDir().mkpath(Dir.Path(QStringLiteral("pics")));
    for (const char* name : {"a", "b", "c"})
      ASSERT_TRUE(SolidImage(400, 300, Qt::red).save(Dir.Path(QStringLiteral("pics/%1.bmp").arg(QLatin1String(name)))));
  }
  void TearDown() override {
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) qunsetenv(v);
  }
  // Not a first run: a settings file with these lines (and tiny pictures allowed).
  void Settings(const QByteArray& ini) {
    ASSERT_TRUE(WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=English\r\n[frmSettingsPlst]\r\n"
                                              "spnMinFileSize=0\r\n" + ini));
  }
  QString MakePlaylist(const QString& name, const QStringList& pictures) {
    TWallpaperListIO list;
    list.NewPlaylist(Dir.Path(name));
    QStringList files;
    for (const QString& p : pictures) files << Dir.Path(QStringLiteral("pics/") + p);
    list.AppendFiles(files, false);
    EXPECT_TRUE(list.Save(0));
    return Dir.Path(name);
  }
  static bool Started(TfrmKorvex& form) {
    return QTest::qWaitFor([&form] { return form.StartupDone(); }, 30000);
  }
  TTestDir Dir;
};
}  // namespace

// Every hook of the cores the window owns is given something to do: an unassigned one is a
// feature that silently never happens.
TEST_F(Startup, EveryHookOfTheCoresIsWired) {
  Settings("");
  TfrmKorvex form(nullptr, QString());
  ASSERT_TRUE(Started(form));
  EXPECT_EQ(form.UnwiredHooks(), QStringList());
  form.CleanUp();
}

// The list above must keep up with the cores: each hook a core declares is in it.
TEST(StartupSource, TheHookCheckNamesEveryHookOfTheCores) {
  const QString source = QString::fromUtf8(ReadWholeFile(QStringLiteral(KORVEX_SOURCE_DIR "/src/app/TfrmKorvex.cpp")));
  const int begin = source.indexOf(QStringLiteral("QStringList TfrmKorvex::UnwiredHooks()"));
  ASSERT_GE(begin, 0);
  const QString check = source.mid(begin, source.indexOf(QStringLiteral("\n}\n"), begin) - begin);
  const struct {
    const char* Header;
    const char* Core;
    QStringList Optional;  // hooks with a sound default when left alone
  } cores[] = {
      {"src/app/core/acChangeCycle.h", "TChangeCycle", {}},
      {"src/schedule/scTimerCore.h", "TTimerCore", {}},
      {"src/render/rdMonitorsPnl.h", "TMonitorsPnlEx", {}},
      {"src/modes/ui/TfrmClockDsk.h", "TfrmClockDsk", {}},
      {"src/animation/ui/TAnimationCommands.h", "TAnimationCommands", {}},
      {"src/schedule/scPowerWatch.h", "TPowerWatch", {}},
      {"src/modes/ui/TfrmPlstModifiers.h", "TfrmPlstModifiers", {}},
      {"src/modes/ui/TfrmPhotoPile.h", "TfrmPhotoPile", {}},
      {"src/render/ui/TPreviewImage.h", "TPreviewImage", {}},
  };
  static const QRegularExpression member(QStringLiteral(R"(^\s*std::function<.*>\s+(\w+)\s*(=|;))"),
                                         QRegularExpression::MultilineOption);
  for (const auto& core : cores) {
    SCOPED_TRACE(core.Core);
    EXPECT_TRUE(check.contains(QStringLiteral("\"%1\"").arg(QLatin1String(core.Core))));
    const QString header = QString::fromUtf8(ReadWholeFile(QStringLiteral(KORVEX_SOURCE_DIR "/") + QLatin1String(core.Header)));
    ASSERT_FALSE(header.isEmpty());
    int found = 0;
    for (auto it = member.globalMatch(header); it.hasNext();) {
      const QString name = it.next().captured(1);
      if (name.startsWith(QLatin1Char('F')) || core.Optional.contains(name)) continue;  // private state
      ++found;
      EXPECT_TRUE(check.contains(QStringLiteral("{\"%1\"").arg(name))) << name.toStdString() << " is not checked";
    }
    EXPECT_GT(found, 0);
  }
}

// A mode stored at the last exit is the mode of this run, with its own steps: the countdown
// stays off in the clock mode (the clock has its own timer), the letters fall in the Matrix mode.
TEST_F(Startup, AStoredPlayModeTakesEffectAsIfChosen) {
  const QString list = MakePlaylist(QStringLiteral("list.Korvex"), {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
  const struct {
    const char* Mode;
    bool CountdownRuns;
  } cases[] = {{"actSlideShow", true}, {"actClockOnD", false}, {"actMatrixAnim", false}, {"actPhotoPile", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    const QString others = QLatin1String(c.Mode) == QLatin1String("actSlideShow") ? QString() : QStringLiteral("actSlideShow=0\r\n");
    Settings(QStringLiteral("[frmSettings]\r\nradStartCntdwn=1\r\n[frmKorvex]\r\n%1%2=1\r\n")
                 .arg(others, QLatin1String(c.Mode))
                 .toUtf8());
    TfrmKorvex form(nullptr, list);
    ASSERT_TRUE(Started(form));
    auto* mode = form.findChild<QAction*>(QLatin1String(c.Mode));
    ASSERT_TRUE(mode && mode->isChecked());
    auto* stop = form.findChild<QAction*>(QStringLiteral("actStopTimer"));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->isEnabled(), c.CountdownRuns) << "the countdown runs (Stop is offered)";
    form.CleanUp();
  }
}

// The monitors page was the open page at the last exit: its monitors are there, each with its
// picture, although the page was laid out before the monitors were read.
TEST_F(Startup, TheMonitorsPageOpenAtStartShowsItsMonitors) {
  Settings("[frmKorvex]\r\nMainPage=3\r\n");
  TfrmKorvex form(nullptr, QString());
  ASSERT_TRUE(Started(form));
  auto* page = form.findChild<QTabWidget*>(QStringLiteral("MainPage"));
  ASSERT_EQ(page->currentWidget()->objectName(), QStringLiteral("tabMonitors"));
  auto* view = form.findChild<TMonitorsView*>();
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->Frames().empty());
  int shown = 0;
  for (TMonFrameView* f : view->Frames())
    if (f->isVisible()) {
      ++shown;
      EXPECT_FALSE(f->geometry().isEmpty());
      EXPECT_FALSE(f->Frame().frameBMP.isNull()) << "the monitor's picture";
    }
  EXPECT_GE(shown, 1);
  form.CleanUp();
}

// "Multimonitor settings..." opens the window where the span style is chosen.
TEST_F(Startup, TheMultimonitorSettingsOpenFromTheMenu) {
  Settings("");
  TfrmKorvex form(nullptr, QString());
  ASSERT_TRUE(Started(form));
  auto* open = form.findChild<QAction*>(QStringLiteral("actMonitSettings"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), QStringLiteral("&Multimonitor settings..."));
  open->trigger();
  auto* window = form.findChild<TfrmMultimonCfg*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  form.CleanUp();
}

// A playlist dropped on the window opens as "Open" does: the open playlist's unsaved changes
// are saved first, and the dropped one becomes the current and a recent playlist.
TEST_F(Startup, ADroppedPlaylistKeepsTheOpenOnesChanges) {
  const QString first = MakePlaylist(QStringLiteral("first.Korvex"), {QStringLiteral("a.bmp")});
  const QString second = MakePlaylist(QStringLiteral("second.Korvex"), {QStringLiteral("b.bmp")});
  Settings(QStringLiteral("[Korvex Wallpaper Changer]\r\nLastPlaylist=%1\r\n").arg(first).toUtf8());
  TfrmKorvex form(nullptr, first);
  ASSERT_TRUE(Started(form));
  form.show();
  // An unsaved change: a picture appended to the open playlist.
  auto* drop = new QMimeData;
  drop->setUrls({QUrl::fromLocalFile(Dir.Path(QStringLiteral("pics/c.bmp")))});
  QDropEvent add(QPointF(10, 10), Qt::CopyAction, drop, Qt::LeftButton, Qt::NoModifier);
  // Straight to the window: the application would route a drop only inside a real drag.
  static_cast<QObject&>(form).event(&add);
  delete drop;

  // The playlist comes with a picture: the playlist opens alone, and the user is told.
  TScopedRecordingBoxes boxes;
  auto* playlist = new QMimeData;
  playlist->setUrls({QUrl::fromLocalFile(second), QUrl::fromLocalFile(Dir.Path(QStringLiteral("pics/a.bmp")))});
  QDropEvent open(QPointF(10, 10), Qt::CopyAction, playlist, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject&>(form).event(&open);
  delete playlist;
  EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("second"))) << form.windowTitle().toStdString();
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Kind, TMsgKind::mkWarning);
  EXPECT_TRUE(boxes->Shown()[0].Text.endsWith(second));

  TWallpaperListIO saved;
  int cursor = 0;
  ASSERT_TRUE(saved.Load(first, cursor));
  EXPECT_EQ(saved.Count(), 2) << "the picture appended before the drop was saved";
  form.CleanUp();
}

// Pictures dropped on the window that the playlist settings turn away are told once, with
// the reason: in the status bar, and in a box when nothing came in.
TEST_F(Startup, ADropOfPicturesTheSettingsRefuseSaysWhy) {
  const QString list = MakePlaylist(QStringLiteral("list.Korvex"), {QStringLiteral("a.bmp")});
  ASSERT_TRUE(WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=English\r\n[frmSettingsPlst]\r\n"
                                            "spnMinFileSize=15\r\n"));
  TfrmKorvex form(nullptr, list);
  ASSERT_TRUE(Started(form));
  const QString tiny = Dir.Write(QStringLiteral("tiny.jpg"), "small");
  TScopedRecordingBoxes boxes;
  auto* mime = new QMimeData;
  mime->setUrls({QUrl::fromLocalFile(tiny)});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject&>(form).event(&drop);
  delete mime;
  const QString told = QStringLiteral("1 picture was skipped: smaller than 15 KB (Settings > Playlist)");
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Text, told);
  EXPECT_EQ(form.statusBar()->currentMessage(), told);
  form.CleanUp();
}

// On a first run there is no settings file yet, and still the settings can be written.
TEST(SettingsViewOnFirstRun, ExistsBeforeTheFile) {
  TTestDir dir;
  const QString file = dir.Path(QStringLiteral("none.ini"));
  TAppSettingsView view(file);
  ASSERT_NE(view.Ini(), nullptr);
  EXPECT_FALSE(QFile::exists(file)) << "reading makes no file";
  view.Ini()->WriteString(QStringLiteral("Monitor 1"), QStringLiteral("Calendar.Show"), QStringLiteral("1"));
  EXPECT_TRUE(QFile::exists(file));
}

// Locking on a folder starts the countdown whatever the mode (a loaded playlist starts it in
// the slideshow only): the lock's playlist is played by the mode's own rules.
TEST_F(Startup, LockingOnAFolderStartsTheCountdownInEveryMode) {
  const QString list = MakePlaylist(QStringLiteral("list.Korvex"), {QStringLiteral("a.bmp")});
  for (const char* mode : {"actDayNight", "actTimedWall", "actPhotoPile"}) {
    SCOPED_TRACE(mode);
    Settings(QStringLiteral("[frmSettings]\r\nradDontChange=1\r\n[frmKorvex]\r\nactSlideShow=0\r\n%1=1\r\n"
                            "[frmPlstModifiers]\r\nedtTrackPath=%2\r\n")
                 .arg(QLatin1String(mode), Dir.Path(QStringLiteral("pics")))
                 .toUtf8());
    TfrmKorvex form(nullptr, list);
    ASSERT_TRUE(Started(form));
    auto* stop = form.findChild<QAction*>(QStringLiteral("actStopTimer"));
    ASSERT_FALSE(stop->isEnabled()) << "\"not change the wallpaper\" at start";
    form.findChild<QAction*>(QStringLiteral("actLockOnFolder"))->trigger();
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("actLockOnFolder"))->isChecked());
    EXPECT_TRUE(stop->isEnabled()) << "the countdown runs";
    form.CleanUp();
  }
}

// "Download all online wallpapers" keeps the download rules: a copy that exists is kept, an
// item that failed minutes ago waits its turn, and only what came is counted; a failure is
// told in the status bar, and the grid shows the picture that came.
TEST_F(Startup, DownloadAllKeepsTheCopiesAndTheWaitAndCountsWhatCame) {
  TTestDir site;
  // Green with a little noise: big enough not to pass for an error page.
  QImage green(160, 120, QImage::Format_RGB32);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) green.setPixel(x, y, qRgb(20 + (x * 7 + y * 3) % 5, 200 + (x * 5 + y) % 5, 60 + (x + y * 11) % 5));
  ASSERT_TRUE(green.save(site.Path(QStringLiteral("good.png"))));
  ASSERT_TRUE(SolidImage(160, 120, Qt::blue).save(site.Path(QStringLiteral("kept.png"))));
  ASSERT_TRUE(SolidImage(160, 120, Qt::blue).save(site.Path(QStringLiteral("recent.png"))));
  THttpTestServer server(site.Path());
  const QString kept = server.Url(QStringLiteral("/kept.png")), recent = server.Url(QStringLiteral("/recent.png"));
  const QString missing = server.Url(QStringLiteral("/missing.png")), good = server.Url(QStringLiteral("/good.png"));
  const QString list = Dir.Path(QStringLiteral("online.Korvex"));
  QByteArray keptCopy;
  {
    TWallpaperListIO io;
    io.NewPlaylist(list);
    QStringList urls{kept, recent, good, missing};
    ASSERT_EQ(io.AppendFiles(urls, false), 4);
    // The first has its copy already; the second failed a moment ago.
    PWallpaper k = io.Items(0);
    QDir().mkpath(QFileInfo(k->LocalFile).path());
    ASSERT_TRUE(SolidImage(160, 120, Qt::red).save(k->LocalFile, "PNG"));
    keptCopy = ReadWholeFile(k->LocalFile);
    PWallpaper r = io.Items(1);
    r->FailedDownload = true;
    r->DownloadTime = DateTimeToDays(QDateTime::currentDateTime());
    ASSERT_TRUE(io.Save(0));
  }
  Settings(QStringLiteral("[frmSettings]\r\nradDontChange=1\r\n[Korvex Wallpaper Changer]\r\nLastPlaylist=%1\r\n").arg(list).toUtf8());
  TfrmKorvex form(nullptr, list);
  ASSERT_TRUE(Started(form));
  form.show();
  auto* playlist = form.findChild<TfrmPlaylist*>();
  ASSERT_NE(playlist, nullptr);
  TWallpaperList& items = playlist->Grid()->Playlist().Wallpapers();
  ASSERT_EQ(items.Count(), 4);
  const double recentTime = items.Items(1)->DownloadTime;
  // The grid has shown the stand-in of the good one before it came.
  ASSERT_TRUE(WaitUntil([&] { return playlist->Grid()->Thumbnails().Cached(items.Items(2)) != nullptr; }, 20000));

  TScopedRecordingBoxes boxes;
  form.findChild<QAction*>(QStringLiteral("actDownloadAll"))->trigger();
  EXPECT_TRUE(boxes->Shown().isEmpty()) << "fewer than 10: no question";
  EXPECT_EQ(ReadWholeFile(items.Items(0)->LocalFile), keptCopy) << "the existing copy is not fetched again";
  EXPECT_EQ(items.Items(1)->DownloadTime, recentTime) << "a failure of a moment ago is not retried yet";
  EXPECT_TRUE(QFileInfo(items.Items(2)->LocalFile).isFile());
  EXPECT_TRUE(items.Items(3)->FailedDownload);
  EXPECT_EQ(form.statusBar()->currentMessage(), QStringLiteral("Download failed: ") + missing);
  auto* notice = form.findChild<QLabel*>(QStringLiteral("lblAnnouncements"));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), QStringLiteral("Downloaded 1 online wallpapers"));
  // The grid's cell now holds the picture that came, not the stand-in.
  ASSERT_TRUE(WaitUntil([&] {
    const QImage* cell = playlist->Grid()->Thumbnails().Cached(items.Items(2));
    if (!cell || cell->isNull()) return false;
    const QColor c = cell->pixelColor(cell->width() / 2, cell->height() / 2);
    return qAbs(c.red() - 20) < 12 && qAbs(c.green() - 200) < 12 && qAbs(c.blue() - 60) < 12;
  }, 20000));
  form.CleanUp();
}

// A dropped web page whose picture cannot be had is an error in the log, naming the page.
TEST_F(Startup, ADroppedPageWithoutItsPictureIsAnError) {
  TTestDir site;
  site.Write(QStringLiteral("story.html"), "<html><head><title>No picture</title></head><body>words</body></html>");
  THttpTestServer server(site.Path());
  Settings("[frmSettings]\r\nradDontChange=1\r\n");
  TfrmKorvex form(nullptr, QString());
  ASSERT_TRUE(Started(form));
  ASSERT_NE(AppLog(), nullptr);
  QSignalSpy errors(AppLog(), &TRichLog::OnError);
  const QString page = server.Url(QStringLiteral("/story.html"));
  auto* mime = new QMimeData;
  mime->setUrls({QUrl(page)});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject&>(form).event(&drop);
  delete mime;
  ASSERT_TRUE(WaitUntil([&] { return !errors.isEmpty(); }, 20000)) << "logged as an error";
  const QString expected = QStringLiteral("Cannot download ") + page;
  bool found = false;
  for (const TLogLine& line : AppLog()->Lines()) found = found || line.Text.endsWith(expected);
  EXPECT_TRUE(found) << AppLog()->PlainText().toStdString();
  form.CleanUp();
}

// What start-up leaves: the caption without a suffix, the summary naming the internal folder,
// the preview showing the current wallpaper.
TEST_F(Startup, StartUpEndsWithAPlainCaptionItsSummaryAndThePreview) {
  const QString list = MakePlaylist(QStringLiteral("list.Korvex"), {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
  const QString internal = Dir.Path(QStringLiteral("internal"));
  QDir().mkpath(internal);
  // The log keeps verbose lines, where the summary's folders are.
  Settings(QStringLiteral("[frmSettings]\r\nradDontChange=1\r\nedtTempFolder=%1\r\n[frmLog]\r\ntrkLogVerb=1\r\n").arg(internal).toUtf8());
  TfrmKorvex form(nullptr, list);
  ASSERT_TRUE(Started(form));
  EXPECT_FALSE(form.windowTitle().contains(QStringLiteral(" - "))) << form.windowTitle().toStdString();
  bool summary = false;
  for (const TLogLine& line : AppLog()->Lines()) summary = summary || line.Text.startsWith(QStringLiteral(" * Internal folder: ") + internal);
  EXPECT_TRUE(summary) << "the summary names the internal folder";
  auto* preview = form.findChild<TPreviewImage*>(QStringLiteral("imgPreview"));
  ASSERT_NE(preview, nullptr);
  EXPECT_NE(preview->Wallpaper, nullptr) << "the preview shows the current wallpaper";
  form.CleanUp();
}

// The first run offers the shipped online wallpapers: the list is where the program looks.
TEST_F(Startup, TheFirstRunOffersTheShippedOnlineImages) {
  ASSERT_FALSE(QFile::exists(IniFilePath()));
  bool offered = false, seen = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* box = modal->findChild<QCheckBox*>(QStringLiteral("chkOnlineImages"))) {
      seen = true;
      offered = !box->isHidden();  // on a later page of the dialog, not hidden by the program
    }
    modal->close();  // each question of the first run, answered by closing it
  });
  watch.start(100);
  TfrmKorvex form(nullptr, QString());
  ASSERT_TRUE(Started(form));
  watch.stop();
  EXPECT_TRUE(seen) << "the first run's preparation was shown";
  EXPECT_TRUE(offered) << "with the shipped list the online images are offered";
  form.CleanUp();
}

// The countdown started in the day/night mode says so in the notice line; on an empty playlist
// it does not start, and the playlist's own check tells the user in a box — never during
// start-up, never while the folder lock keeps the playlist.
TEST_F(Startup, StartingTheCountdownSaysWhatItDoesAndRefusesAnEmptyPlaylistOnce) {
  const QString list = MakePlaylist(QStringLiteral("list.Korvex"), {QStringLiteral("a.bmp")});
  {
    Settings("[frmSettings]\r\nradDontChange=1\r\n[frmKorvex]\r\nactSlideShow=0\r\nactDayNight=1\r\n");
    TfrmKorvex form(nullptr, list);
    ASSERT_TRUE(Started(form));
    form.findChild<QAction*>(QStringLiteral("actStartTimer"))->trigger();
    auto* notice = form.findChild<QLabel*>(QStringLiteral("lblAnnouncements"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("Countdown running (Day/night wallpapers)"));
    form.CleanUp();
  }
  TWallpaperListIO empty;
  empty.NewPlaylist(Dir.Path(QStringLiteral("empty.Korvex")));
  ASSERT_TRUE(empty.Save(0));
  Settings("[frmSettings]\r\nradStartCntdwn=1\r\n");
  TScopedRecordingBoxes boxes;
  TfrmKorvex form(nullptr, Dir.Path(QStringLiteral("empty.Korvex")));
  ASSERT_TRUE(Started(form));
  for (const auto& b : boxes->Shown()) ADD_FAILURE() << "asked during start-up: " << b.Text.toStdString();
  boxes->Clear();
  auto* start = form.findChild<QAction*>(QStringLiteral("actStartTimer"));
  start->setEnabled(true);  // as a key or the tray would reach it
  start->trigger();
  EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("actStopTimer"))->isEnabled()) << "the countdown did not start";
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("The playlist is empty! Drag and drop some images into Korvex."));
  form.CleanUp();
}

// "Countdown settings" on the countdown page opens the settings on the page of the start-up rules.
TEST_F(Startup, TheCountdownSettingsButtonOpensTheStartUpPage) {
  Settings("[frmSettings]\r\nradDontChange=1\r\n");
  TfrmKorvex form(nullptr, QString());
  ASSERT_TRUE(Started(form));
  form.findChild<QAction*>(QStringLiteral("actCountDwnSett"))->trigger();
  auto* settings = form.findChild<QWidget*>(QStringLiteral("frmSettings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isVisible());
  auto* page = settings->findChild<QWidget*>(QStringLiteral("tabStartUp"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible()) << "the start-up page is the one shown";
  form.CleanUp();
}
