// The running program puts its window where the user can reach it, whatever the settings file
// says (a monitor since unplugged, a hand edit), and stores only such places back.
#include "support/ProgramHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace {
// The main window with its window manager's frame, as `xwininfo -frame` measures it.
std::optional<QRect> MainWindowOnScreen(const QProcessEnvironment& env) {
  auto xwininfo = [&](const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xwininfo"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  static const QRegularExpression kLine(QStringLiteral(R"re(^\s*(0x[0-9a-f]+) "Korvex Wallpaper[^"]* v\d[^"]*".*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+-?\d+\+-?\d+$)re"));
  for (const QString& line : xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")}).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = kLine.match(line);
    // The main window (its caption holds the version), not a message box or a tray icon.
    if (!m.hasMatch() || m.captured(2).toInt() <= 100) continue;
    const QString info = xwininfo({QStringLiteral("-frame"), QStringLiteral("-id"), m.captured(1)});
    auto value = [&](const char* label) {
      const QRegularExpressionMatch v = QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
      return v.hasMatch() ? v.captured(1).toInt() : -1;
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
  }
  return std::nullopt;
}

// One integer of a section, as the program wrote it.
std::optional<int> Stored(const QString& ini, const QString& section, const QString& key) {
  const qsizetype at = ini.indexOf(QStringLiteral("[%1]\n").arg(section));
  if (at < 0) return std::nullopt;
  const QString body = ini.mid(at).section(QStringLiteral("\n["), 0, 0);
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\n%1=(-?\\d+)\n").arg(key)).match(body + QLatin1Char('\n'));
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toInt();
}

// The program under a window manager, on a playlist of one picture (no import question), with
// `frmKorvex` lines for its window and the monitors set before it starts; ready once it answers.
class TManagedDesktop {
public:
  TManagedDesktop(QSize root, const QString& window, const QStringList& monitors = {}) : Home(root) {
    if (!Home.Ready() || (!monitors.isEmpty() && !Home.Xvfb().SetMonitors(monitors).isEmpty()) || !Home.Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n[frmKorvex]\n") + window) ||
        !Home.Picture(QStringLiteral("red.bmp"), qRgb(255, 0, 0)))
      return;
    const QString playlist = Home.MakePlaylist(QStringLiteral("list.Korvex"), {Home.Path(QStringLiteral("red.bmp"))});
    if (playlist.isEmpty()) return;
    FWm.setProcessEnvironment(Home.Env());
    FWm.setStandardOutputFile(QProcess::nullDevice());
    FWm.setStandardErrorFile(QProcess::nullDevice());
    FWm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QThread::msleep(500);
    Program = Home.Start({playlist});
    FStarted = Home.WaitUntilAnswering();
  }
  ~TManagedDesktop() {
    FWm.terminate();
    FWm.waitForFinished(5000);
  }
  bool Started() const { return FStarted; }
  // Once the window manager has framed and placed it: its place holds still.
  std::optional<QRect> SettledPlace() const {
    std::optional<QRect> shown, before;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 10000) {
      before = shown;
      shown = MainWindowOnScreen(Home.Env());
      if (shown && before == shown) break;
      QThread::msleep(300);
    }
    return shown;
  }

  TProgramHome Home;
  QProcess* Program = nullptr;

private:
  QProcess FWm;
  bool FStarted = false;
};
}  // namespace

TEST(RunningProgramWindow, ComesBackInsideTheScreenAndStoresWhatItShows) {
  for (const char* tool : {"openbox", "xwininfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  const QRect screen(0, 0, 1280, 800);
  for (const char* stored : {"Left=2500\nTop=-200\nWidth=900\nHeight=600\n", "Left=0\nTop=0\nWidth=100000\nHeight=100000\n"}) {
    SCOPED_TRACE(stored);
    TManagedDesktop desktop(screen.size(), QString::fromLatin1(stored));
    ASSERT_TRUE(desktop.Started());
    const std::optional<QRect> shown = desktop.SettledPlace();
    ASSERT_TRUE(shown.has_value()) << "the main window is not mapped";
    EXPECT_TRUE(screen.contains(*shown)) << shown->x() << "," << shown->y() << " " << shown->width() << "x" << shown->height();

    ASSERT_TRUE(desktop.Home.Quit(desktop.Program));
    const QString ini = desktop.Home.SettingsText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const std::optional<int> left = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Left")),
                             top = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Top")),
                             width = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Width")),
                             height = Stored(ini, QStringLiteral("frmKorvex"), QStringLiteral("Height"));
    ASSERT_TRUE(left && top && width && height) << ini.toStdString();
    EXPECT_TRUE(screen.contains(QRect(*left, *top, *width, *height))) << *left << "," << *top << " " << *width << "x" << *height;
  }
}

// A monitor unplugged while the program runs: its window comes over to the one that is left.
TEST(RunningProgramWindow, ComesOverWhenItsMonitorIsUnplugged) {
  for (const char* tool : {"openbox", "xwininfo", "xrandr"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  TManagedDesktop desktop(QSize(2560, 800), QStringLiteral("Left=1500\nTop=100\nWidth=900\nHeight=600\n"),
                          {QStringLiteral("*LEFT 1280x800+0+0"), QStringLiteral("RIGHT 1280x800+1280+0")});
  ASSERT_TRUE(desktop.Started());
  const std::optional<QRect> onRight = desktop.SettledPlace();
  ASSERT_TRUE(onRight.has_value());
  ASSERT_TRUE(QRect(1280, 0, 1280, 800).contains(*onRight)) << onRight->x() << "," << onRight->y();

  ASSERT_EQ(desktop.Home.Tool(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}).Code, 0);
  const QRect left(0, 0, 1280, 800);
  std::optional<QRect> now;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000 && !((now = MainWindowOnScreen(desktop.Home.Env())) && left.contains(*now))) QThread::msleep(200);
  ASSERT_TRUE(now.has_value());
  EXPECT_TRUE(left.contains(*now)) << now->x() << "," << now->y() << " " << now->width() << "x" << now->height();
  EXPECT_TRUE(desktop.Home.Quit(desktop.Program));
}
