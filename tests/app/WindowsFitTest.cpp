// Every window of the program on a 1366 x 768 laptop with a 40-pixel panel along the bottom,
// under a real window manager: the window with its frame and its buttons lie inside what the
// panel leaves, and it can be made that small.
#include "app/TFrmRemote.h"
#include "app/TfrmIntro.h"
#include "app/TfrmKorvex.h"
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ui/TfrmLog.h"
#include "i18n/ui/TTranslator.h"
#include "i18n/ui/TfrmLanguage.h"
#include "i18n/ui/TfrmTranslator.h"
#include "info/ui/TfrmAboutKx.h"
#include "modes/ui/TOverlayDialogs.h"
#include "online/ui/TFrmUpdater.h"
#include "online/ui/TfrmAddUrls.h"
#include "online/ui/TfrmComposer.h"
#include "online/ui/TfrmSmtpSettings.h"
#include "online/ui/TfrmWallpaperList.h"
#include "render/rdMonitorsPnl.h"
#include "render/ui/TfrmBorderEditor.h"
#include "render/ui/TfrmMultimonCfg.h"
#include "render/ui/TfrmWallProp.h"
#include "schedule/ui/TfrmReminder.h"
#include "schedule/ui/TfrmTimer.h"
#include "settings/ui/TfrmSettings.h"
#include "settings/ui/TfrmSettingsPlst.h"
#include "settings/ui/TfrmSkins.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"
#include "uninstaller/TfrmMain.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// The outer test puts this variable into the child's environment with the value 1; the inner test
// skips itself while it is unset or empty.
constexpr char kInner[] = "KORVEX_WINDOWS_FIT_INNER";
// 768 less the panel's 40 leaves 728 rows, so y runs from 0 to 727. The outer test waits for the
// same four numbers as text in xprop's answer, so a change here has to be made there as well.
const QRect kWorkArea(0, 0, 1366, 728);

// Whether the button is one the user must reach, not one scrolled along inside a list.
bool InScrollArea(const QWidget* button, const QWidget* window) {
  // The walk starts at the button's parent and stops before the window itself, so a window that is
  // a scroll area does not excuse its own buttons.
  for (const QWidget* w = button->parentWidget(); w && w != window; w = w->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
  return false;
}

// Shows the window, waits for the manager's frame, checks the least possible size, the present
// frame and each reachable button against the work area, then hides it. The checks are EXPECTs, so
// one window can report several misfits and the caller goes on to the next.
void ExpectItFits(QWidget* window, const char* name) {
  SCOPED_TRACE(name);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The manager's frame arrives a moment after the window is mapped.
  QElapsedTimer clock;
  // The wait ends as soon as frame and inner geometry differ. A window that gets no frame uses up
  // the whole 3 seconds and is then measured with margins of 0.
  clock.start();
  while (window->frameGeometry() == window->geometry() && clock.elapsed() < 3000) QTest::qWait(20);
  // Events keep running for another 100 ms, so a move or resize the manager makes along with the
  // frame is taken in before the geometry is read.
  QTest::qWait(100);
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  // Left plus right and top plus bottom of the frame: borders of 1 pixel and a title of 20 give 2
  // x 22 when the bottom border is 1 as well.
  const QSize margins = frame.size() - inner.size();
  // The larger value counts for width and height separately: a minimum of 400x300 and a hint of
  // 350x500 make 400x500, and the frame comes on top. A widget without a layout may hint -1 x -1,
  // which changes nothing here.
  const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint()) + margins;
  EXPECT_LE(least.width(), kWorkArea.width()) << "least size " << least.width() << "x" << least.height();
  EXPECT_LE(least.height(), kWorkArea.height()) << "least size " << least.width() << "x" << least.height();
  // Position counts as well as size: a frame that is small enough but reaches below row 727 fails.
  EXPECT_TRUE(kWorkArea.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    // findChildren goes down into dialogs owned by this window too; their buttons belong to
    // another window() and would be measured at the wrong time. Hidden and scrolled buttons have
    // no place on the screen to check.
    if (!button->isVisible() || button->window() != window || InScrollArea(button, window)) continue;
    const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(kWorkArea.contains(at)) << button->objectName().toStdString() << " at " << at.x() << "," << at.y() << " " << at.width()
                                        << "x" << at.height();
  }
  window->hide();
}

// The program's windows, each made as the program makes it (the playlist window and the mode
// panels live inside the main window).
struct TWindows {
  TTestDir Dir;
  TMonitorsPnl Panel;
  TTranslator Translator;
  // The property editors get pointers to these two, so they have to outlive the windows; the test
  // destroys each window before this struct goes.
  RWallpaper Global, One;
  QAction Next{QStringLiteral("Next")}, Start{QStringLiteral("Start")}, Stop{QStringLiteral("Stop")};
  // Null until the test has written the ini file. The news maker reads the pointer when it is
  // called, not when the list is built, so filling it in before the loop is enough.
  std::unique_ptr<TIniFile> Settings;
  // The editor previews on the laptop's one monitor, as the program opens it.
  std::vector<TPreviewMonitor> Monitors{{QStringLiteral("Monitor 1"), QSize(1366, 768), {}}};

  // Returns names with functions that build the windows; no window exists until its function is
  // called, so one can be shown, measured and destroyed before the next. Several functions hold
  // this struct's address, so the list must not outlive it.
  QList<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> Makers() {
    TInfoWindowHost info;
    info.InternalPath = [this] { return Dir.Path(QStringLiteral("internal/")); };
    info.ScreenReport = [] { return QStringLiteral(" [SCREEN]"); };
    info.PanelText = [] { return QString(); };
    info.SaveSettings = [] {};
    info.ResetAndQuit = [] {};
    info.FullLayout = [] { return true; };
    info.Windows = [] { return QApplication::topLevelWidgets(); };
    info.GlobalHotKeys = [] { return QList<QKeySequence>(); };
    // Takes over the new window as a QWidget; QWidget's virtual destructor makes deleting it
    // through that type correct.
    auto window = [](auto* w) { return std::unique_ptr<QWidget>(w); };
    return {
        {"main window", [=] { return window(new TfrmKorvex(nullptr, QString())); }},
        {"settings", [=] { return window(new TfrmSettings); }},
        {"playlist settings", [=] { return window(new TfrmSettingsPlst); }},
        {"skins", [=] { return window(new TfrmSkins); }},
        {"global properties",
         [=, this] {
           auto* editor = new TfrmWallProp(&Global, nullptr);
           editor->SetPreviewMonitors(Monitors);
           return window(editor);
         }},
        {"properties without Inherit",
         [=, this] {
           auto* editor = new TfrmWallProp(&Global, &One);
           auto* inherit = editor->findChild<QCheckBox*>(QStringLiteral("chkInherit"));
           // A click, unlike setChecked, also emits clicked(), so the editor reacts as it does to
           // the user. The test sets One.InheritProp beforehand, which gives this case its box to
           // switch off.
           if (inherit && inherit->isChecked()) inherit->click();
           editor->SetPreviewMonitors(Monitors);
           return window(editor);
         }},
        {"log", [=] { return window(new TfrmLog); }},
        {"translator", [=, this] { return window(new TfrmTranslator(Translator)); }},
        {"languages", [=, this] { return window(new TfrmLanguage(Translator)); }},
        {"information", [=] { return window(new TfrmAboutKx(info)); }},
        {"news", [=, this] { return window(new TFrmUpdater(Settings.get(), Dir.Path(QStringLiteral("OnlineNews")))); }},
        {"online addresses", [=] { return window(new TfrmAddUrls({})); }},
        {"online lists", [=, this] { return window(new TfrmWallpaperList(Dir.Path(QStringLiteral("lists")), {})); }},
        {"e-mail", [=, this] { return window(new TfrmComposer(Dir.Path(QStringLiteral("Email body.txt")))); }},
        {"mail server", [=] { return window(new TfrmSmtpSettings); }},
        {"remote", [=, this] { return window(new TFrmRemote(&Next, &Start, &Stop)); }},
        {"reminder", [=] { return window(new TfrmReminder); }},
        {"countdown", [=] { return window(new TfrmTimer); }},
        {"border editor", [=] { return window(new TfrmBorderEditor); }},
        {"multimonitor", [=, this] { return window(new TfrmMultimonCfg(Panel)); }},
        {"text overlay", [=] { return window(new TfrmTextOverlay); }},
        {"calendar overlay", [=] { return window(new TfrmCalendarEdt); }},
        {"hardware overlay", [=] { return window(new TfrmHardwSpec); }},
        {"welcome", [=] { return window(new TfrmIntro); }},
        {"uninstaller", [=, this] { return window(new TfrmMain(Dir.Path(QStringLiteral("prefix")), Dir.Path(QStringLiteral("data")), false, 600000)); }},
    };
  }
};
}  // namespace

// Runs inside the laptop-sized server that the test below starts.
TEST(EveryWindow, DISABLED_FitsTheWorkArea) {
  // The DISABLED_ prefix keeps this test out of a normal run; this second guard covers a run that
  // asks for all disabled tests on some other screen.
  if (qEnvironmentVariableIsEmpty(kInner)) GTEST_SKIP() << "runs on the server of FitsALaptopWithItsPanel";
  // Stops before a window is made when the panel's strip is not taken off, since each later result
  // would then be measured against the wrong area.
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kWorkArea);
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  SetStartupInProgress(false);
  TWindows all;
  QDir().mkpath(DataFolder());
  // Not a first run, and nothing to change: the main window's start-up stays quiet.
  TIniFile(IniFilePath()).WriteString(QStringLiteral("frmSettings"), QStringLiteral("radDontChange"), QStringLiteral("1"));
  all.Settings = std::make_unique<TIniFile>(IniFilePath());
  // No such file is made, so the properties are opened for a picture that is not there.
  all.One.LocalFile = all.Dir.Path(QStringLiteral("missing.jpg"));
  all.One.InheritProp = true;
  for (const auto& [name, make] : all.Makers()) {
    // Owned by this pass of the loop: the window is destroyed before the next one is made, also
    // when the pass ends at the continue below.
    std::unique_ptr<QWidget> w = make();
    ExpectItFits(w.get(), name);
    if (!qobject_cast<TfrmKorvex*>(w.get())) continue;
    // The windows the main window makes at its start-up, with the panels it puts into them.
    QElapsedTimer clock;
    // qWait runs the event loop, without which start-up steps driven by events would not advance.
    // The limit of 60 seconds turns a stuck start-up into a failure at the ASSERT.
    clock.start();
    while (StartupInProgress() && clock.elapsed() < 60000) QTest::qWait(50);
    ASSERT_FALSE(StartupInProgress());
    for (QWidget* owned : w->findChildren<QWidget*>()) {
      // windowType() gives the kind without the other flags, so tool windows, popups and splash
      // screens compare unequal to both kinds tested below and are passed over.
      const Qt::WindowType type = owned->windowType();
      if (!owned->isWindow() || (type != Qt::Window && type != Qt::Dialog) || owned->windowFlags() & Qt::FramelessWindowHint) continue;
      ExpectItFits(owned, qPrintable(QStringLiteral("main window's ") + owned->objectName()));
    }
  }
}

// Builds the laptop from an X server, a window manager and a panel, waits until the work area is
// right, then starts this same test program again for the inner test. A new process is needed
// because Qt picks its platform and display once, when the application object is made.
TEST(EveryWindow, FitsALaptopWithItsPanel) {
  for (const char* tool : {"openbox", "trayer", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  TXvfb server(QSize(1366, 768));
  ASSERT_TRUE(server.Started());
  const QProcessEnvironment env = server.Environment();
  // Declared after the server and so destroyed before it: on each way out of the test, a failed
  // ASSERT included, the panel and then the manager are ended while their display still exists.
  struct TTools {
    QProcess Wm, Panel;
    ~TTools() {
      for (QProcess* p : {&Panel, &Wm}) {
        p->terminate();
        p->waitForFinished(5000);
      }
    }
  } tools;
  QProcess &wm = tools.Wm, &panel = tools.Panel;
  for (QProcess* p : {&wm, &panel}) {
    p->setProcessEnvironment(env);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
  }
  wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  // A head start for the manager before the panel asks for its strip; whether it worked is settled
  // by the loop below, not by this pause.
  QThread::msleep(500);
  // Full width and 40 pixels high at the bottom edge. The dock type and the strut are what tell
  // the manager to reserve the strip; without them the panel would just lie over the windows.
  panel.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--height"), QStringLiteral("40"),
                                         QStringLiteral("--widthtype"), QStringLiteral("percent"), QStringLiteral("--width"),
                                         QStringLiteral("100"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                                         QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
  // The manager leaves the panel's strip out of the work area.
  QElapsedTimer clock;
  clock.start();
  QString workArea;
  while (clock.elapsed() < 20000) {
    QProcess xprop;
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    xprop.waitForFinished(5000);
    workArea = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    // The property holds four numbers for each desktop in a row. The "= " ties the comparison to
    // the first desktop's, whatever follows them.
    if (workArea.contains(QLatin1String("= 0, 0, 1366, 728"))) break;
    QThread::msleep(100);
  }
  ASSERT_TRUE(workArea.contains(QLatin1String("= 0, 0, 1366, 728"))) << workArea.toStdString();

  QProcess inner;
  QProcessEnvironment innerEnv = env;
  innerEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  innerEnv.insert(QString::fromLatin1(kInner), QStringLiteral("1"));
  inner.setProcessEnvironment(innerEnv);
  // Test report and Qt's warnings come through one channel, so the failure messages below can show
  // both.
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=EveryWindow.DISABLED_FitsTheWorkArea"), QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(inner.waitForFinished(240000));
  const QString out = QString::fromUtf8(inner.readAll());
  EXPECT_EQ(inner.exitCode(), 0) << out.toStdString();
  // An exit code of 0 is not enough: a skipped test, or a filter that matches nothing, ends with 0
  // too. This line appears when the test has run and passed.
  EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] EveryWindow.DISABLED_FitsTheWorkArea"))) << out.toStdString();
}
