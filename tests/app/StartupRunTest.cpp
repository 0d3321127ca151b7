// The window program's start as a user meets it, under a private X server: what the desktop
// shows once it has started, by the command line, the stored mode and the last run.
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
#include <memory>

namespace {
class StartupRun : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Home.Ready());
    for (auto [name, colour] : {std::pair{"red", qRgb(255, 0, 0)}, {"green", qRgb(0, 255, 0)}, {"blue", qRgb(0, 0, 255)}})
      ASSERT_TRUE(Home.Picture(QStringLiteral("pics/%1.bmp").arg(QLatin1String(name)), colour));
    Playlist = Home.MakePlaylist(QStringLiteral("list.Korvex"), {Home.Path(QStringLiteral("pics/red.bmp")),
                                                                 Home.Path(QStringLiteral("pics/green.bmp")),
                                                                 Home.Path(QStringLiteral("pics/blue.bmp"))});
    ASSERT_FALSE(Playlist.isEmpty());
  }
  void Settings(const QString& ini) { ASSERT_TRUE(Home.Settings(ini)); }
  int Run(const QString& program, const QStringList& args) const { return Home.Tool(program, args).Code; }
  void Start(const QStringList& args) {
    Program = Home.Start(args);
    ASSERT_TRUE(Home.WaitUntilAnswering());
  }
  void Quit() { ASSERT_TRUE(Home.Quit(Program)); }
  QString RootColour() const { return Home.RootColour(); }
  bool RootShows(const QString& colour, int ms) const { return Home.RootShows(colour, ms); }
  QString SettingsText() const { return Home.SettingsText(); }
  int TotalChanged() const { return Home.SettingsNumber(QStringLiteral("Monitors.TotalChanged")); }
  QProcessEnvironment Env() const { return Home.Env(); }

  TProgramHome Home;
  QString Playlist;
  QProcess* Program = nullptr;
};
}  // namespace

// The first start of the day with a picture: it is on the desktop, the folder lock stays off.
TEST_F(StartupRun, APictureOnTheCommandLineIsShownAtOnce) {
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n[frmKorvex]\nactLockOnFolder=1\n"));
  Start({Home.Path(QStringLiteral("pics/blue.bmp"))});
  EXPECT_TRUE(RootShows(QStringLiteral("blue"), 20000)) << RootColour().toStdString();
  EXPECT_TRUE(QFile::exists(Home.Path(QStringLiteral("data/Korvex Wallpaper Changer/Commando.Korvex"))));
  Quit();
  EXPECT_TRUE(SettingsText().contains(QStringLiteral("actLockOnFolder=0"))) << SettingsText().toStdString();
}

// After a log-in the desktop shows its own picture; with "Start the countdown" ours comes back
// at once, and that is not a change: the counter stays.
TEST_F(StartupRun, TheLastWallpaperComesBackAtStartWithoutCountingAChange) {
  Settings(QStringLiteral("[frmSettings]\nradStartCntdwn=1\n[frmTimer]\nspnMin=10\nspnSec=0\n"));
  Start({Playlist});
  ASSERT_EQ(Run(QStringLiteral(KORVEX), {QStringLiteral("--next")}), 0);
  const QString shown = RootColour();
  ASSERT_NE(shown, QStringLiteral("other"));
  Quit();
  const int changes = TotalChanged();
  ASSERT_GT(changes, 0);

  ASSERT_TRUE(Home.NewSession());  // a new session: nothing on the desktop
  ASSERT_EQ(RootColour(), QStringLiteral("other"));
  Start({});
  EXPECT_TRUE(RootShows(shown, 20000)) << RootColour().toStdString();
  Quit();
  EXPECT_EQ(TotalChanged(), changes);
}

// Started in the clock mode: the clock is the wallpaper and the countdown never changes it.
TEST_F(StartupRun, StartedInTheClockModeItShowsTheClockAndNoCountdown) {
  Settings(QStringLiteral("[frmSettings]\nradStartCntdwn=1\n[frmTimer]\nspnSec=2\n[frmKorvex]\nactSlideShow=0\nactClockOnD=1\n"));
  Start({Playlist});
  QElapsedTimer clock;
  clock.start();
  while (Home.Xvfb().RootPixmapProperty("_XROOTPMAP_ID") == 0 && clock.elapsed() < 20000) QThread::msleep(100);
  EXPECT_NE(Home.Xvfb().RootPixmapProperty("_XROOTPMAP_ID"), 0u) << "no clock on the desktop";
  // Several countdown rounds: none puts a playlist picture up.
  clock.restart();
  while (clock.elapsed() < 7000) {
    ASSERT_EQ(RootColour(), QStringLiteral("other"));
    QThread::msleep(200);
  }
  Quit();
}

// Started in the Matrix mode: the letters fall over the desktop; the slideshow chosen in the
// "Play mode" menu takes them away (no last frame left over the wallpaper).
TEST_F(StartupRun, StartedInTheMatrixModeTheLettersFallUntilAnotherModeIsChosen) {
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n[frmKorvex]\nactSlideShow=0\nactMatrixAnim=1\n"));
  Start({Playlist});
  auto greenLetters = [this] {
    const QImage root = Home.Xvfb().ReadRoot();
    int green = 0;
    // Below the program's window, whose icons have green in them too.
    for (int y = root.height() - 100; y < root.height(); y += 2)
      for (int x = 0; x < root.width(); x += 2) {
        const QRgb p = root.pixel(x, y);
        if (qGreen(p) > 60 && qGreen(p) > 2 * qRed(p) && qGreen(p) > 2 * qBlue(p)) ++green;
      }
    return green;
  };
  QElapsedTimer clock;
  clock.start();
  while (greenLetters() < 20 && clock.elapsed() < 15000) QThread::msleep(200);
  EXPECT_GE(greenLetters(), 20) << "no falling letters on the desktop";

  // The user picks "&Slideshow" from "Play &mode", by the keys.
  const QStringList windows = Home.Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                     QStringLiteral("--name"), QStringLiteral("^Korvex Wallpaper")})
                                  .Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(windows.isEmpty());
  ASSERT_EQ(Home.Tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.last().trimmed()}).Code, 0);
  QThread::msleep(300);
  ASSERT_EQ(Home.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+m")}).Code, 0);
  QThread::msleep(500);
  ASSERT_EQ(Home.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("s")}).Code, 0);
  clock.restart();
  while (greenLetters() > 0 && clock.elapsed() < 10000) QThread::msleep(200);
  EXPECT_EQ(greenLetters(), 0) << "the letters stay on the desktop";
  Quit();
  EXPECT_TRUE(SettingsText().contains(QStringLiteral("actMatrixAnim=0"))) << SettingsText().toStdString();
}

// "--countdown on" in the clock mode is answered at once (the box that says the clock ended
// asks nobody's sender to wait), and the clock gives way to the slideshow for good.
TEST_F(StartupRun, StartingTheCountdownInTheClockModeEndsTheClock) {
  Settings(QStringLiteral("[frmSettings]\nradStartCntdwn=1\n[frmTimer]\nspnSec=2\n[frmKorvex]\nactSlideShow=0\nactClockOnD=1\n"));
  Start({Playlist});
  QProcess on;
  on.setProcessEnvironment(Env());
  on.start(QStringLiteral(KORVEX), {QStringLiteral("--countdown"), QStringLiteral("on")});
  ASSERT_TRUE(on.waitForFinished(15000)) << "the hand-over waits on a box";
  EXPECT_EQ(on.exitCode(), 0) << on.readAllStandardError().toStdString();
  // The user reads the box ("'Clock on desktop' was automatically switched off …") and closes it.
  QElapsedTimer clock;
  clock.start();
  while (RootColour() == QLatin1String("other") && clock.elapsed() < 20000) {
    QThread::msleep(500);
    QProcess key;
    key.setProcessEnvironment(Env());
    key.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    key.waitForFinished(5000);
  }
  EXPECT_NE(RootColour(), QStringLiteral("other")) << "the countdown changes the wallpaper again";
  Quit();
  const QString saved = SettingsText();
  EXPECT_TRUE(saved.contains(QStringLiteral("actSlideShow=1")) && saved.contains(QStringLiteral("actClockOnD=0"))) << saved.toStdString();
}

// The animations' window follows the monitors: after another, larger monitor becomes the
// primary one, the next animation plays over it, not over the rectangle of the start.
TEST_F(StartupRun, TheAnimationWindowFollowsThePrimaryMonitor) {
  if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) GTEST_SKIP() << "skipped: xwininfo not installed";
  ASSERT_TRUE(Home.NewSession(QSize(2560, 800)));
  ASSERT_TRUE(Home.Xvfb().SetMonitors({QStringLiteral("*LEFT 1280x800+0+0"), QStringLiteral("RIGHT 1280x800+1280+0")}).isEmpty());
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n"));
  Start({Playlist});
  auto drawingWindow = [this] {
    static const QRegularExpression kOurs(QStringLiteral(R"re("frmKxDraw".*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s)re"));
    const QRegularExpressionMatch m = kOurs.match(Home.Tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}).Out);
    return m.hasMatch() ? QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt()) : QRect();
  };
  EXPECT_EQ(drawingWindow(), QRect(0, 0, 1280, 800));
  // The right monitor, larger now, becomes the primary one.
  ASSERT_EQ(Home.Tool(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}).Code, 0);
  // The server may still be busy with the removal (and the program's answer to it): asked again.
  int set = -1;
  for (int attempt = 0; attempt < 20 && set != 0; ++attempt, QThread::msleep(250))
    set = Home.Tool(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("*RIGHT"), QStringLiteral("1600/423x800/211+960+0"),
                                               QStringLiteral("none")}).Code;
  ASSERT_EQ(set, 0);
  const QRect primary(960, 0, 1600, 800);
  QElapsedTimer clock;
  clock.start();
  while (drawingWindow() != primary && clock.elapsed() < 20000) QThread::msleep(200);
  EXPECT_EQ(drawingWindow(), primary);
  Quit();
}
