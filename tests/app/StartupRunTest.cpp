// The window program's start as a user meets it, under a private X server: what the desktop
// shows once it has started, by the command line, the stored mode and the last run.
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {
class StartupRun : public ::testing::Test {
protected:
  void SetUp() override {
    Xvfb = std::make_unique<TXvfb>(QSize(1280, 800));
    ASSERT_TRUE(Xvfb->Started());
    QDir().mkpath(Dir.Path(QStringLiteral("run")));
    QFile::setPermissions(Dir.Path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(Dir.Path(QStringLiteral("pics")));
    for (auto [name, colour] : {std::pair{"red", qRgb(255, 0, 0)}, {"green", qRgb(0, 255, 0)}, {"blue", qRgb(0, 0, 255)}}) {
      QImage image(400, 300, QImage::Format_RGB32);
      image.fill(colour);
      ASSERT_TRUE(image.save(Dir.Path(QStringLiteral("pics/%1.bmp").arg(QLatin1String(name)))));
    }
    Playlist = Dir.Path(QStringLiteral("list.Korvex"));
    ASSERT_EQ(Run(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), Playlist,
                                               Dir.Path(QStringLiteral("pics/red.bmp")), Dir.Path(QStringLiteral("pics/green.bmp")),
                                               Dir.Path(QStringLiteral("pics/blue.bmp"))}),
              0);
  }
  void TearDown() override {
    if (Program && Program->state() != QProcess::NotRunning) {
      Program->kill();
      Program->waitForFinished(5000);
    }
  }
  void Settings(const QString& ini) {
    const QString folder = Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer"));
    QDir().mkpath(folder);
    ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("/Korvex Wallpaper Changer.ini"),
                               (ini + QStringLiteral("\n[frmSettingsPlst]\nspnMinFileSize=0\n")).toUtf8()));
  }
  QString SettingsText() const {
    return QString::fromUtf8(ReadWholeFile(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"))));
  }
  int TotalChanged() const {
    static const QRegularExpression total(QStringLiteral(R"(Monitors\.TotalChanged=(\d+))"));
    const QRegularExpressionMatch m = total.match(SettingsText());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  QProcessEnvironment Env() const {
    QProcessEnvironment env = Xvfb->Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir.Path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Dir.Path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Dir.Path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Dir.Path(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
  }
  int Run(const QString& program, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(program, args);
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  void Start(const QStringList& args) {
    Program = std::make_unique<QProcess>();
    Program->setProcessEnvironment(Env());
    Program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Program->start(QStringLiteral(KORVEX), args);
    QElapsedTimer clock;
    clock.start();
    // It answers once start-up is over.
    while (clock.elapsed() < 60000 && Run(QStringLiteral(KORVEX), {QStringLiteral("--show")}) == 3)
      QThread::msleep(100);
  }
  void Quit() {
    ASSERT_EQ(Run(QStringLiteral(KORVEX), {QStringLiteral("--quit")}), 0);
    ASSERT_TRUE(Program->waitForFinished(30000));
  }
  // The colour the desktop shows away from the program's window.
  QString RootColour() const {
    const QImage root = Xvfb->ReadRoot();
    if (root.isNull()) return QStringLiteral("none");
    const QRgb p = root.pixel(root.width() - 100, root.height() - 100);
    for (auto [name, value] : {std::pair{"red", qRgb(255, 0, 0)}, {"green", qRgb(0, 255, 0)}, {"blue", qRgb(0, 0, 255)}})
      if (qAbs(qRed(p) - qRed(value)) < 40 && qAbs(qGreen(p) - qGreen(value)) < 40 && qAbs(qBlue(p) - qBlue(value)) < 40)
        return QString::fromLatin1(name);
    return QStringLiteral("other");
  }
  bool RootShows(const QString& colour, int ms) const {
    QElapsedTimer clock;
    clock.start();
    while (RootColour() != colour && clock.elapsed() < ms) QThread::msleep(50);
    return RootColour() == colour;
  }

  std::unique_ptr<TXvfb> Xvfb;
  TTestDir Dir;
  QString Playlist;
  std::unique_ptr<QProcess> Program;
};
}  // namespace

// The first start of the day with a picture: it is on the desktop, the folder lock stays off.
TEST_F(StartupRun, APictureOnTheCommandLineIsShownAtOnce) {
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n[frmKorvex]\nactLockOnFolder=1\n"));
  Start({Dir.Path(QStringLiteral("pics/blue.bmp"))});
  EXPECT_TRUE(RootShows(QStringLiteral("blue"), 20000)) << RootColour().toStdString();
  EXPECT_TRUE(QFile::exists(Dir.Path(QStringLiteral("data/Korvex Wallpaper Changer/Commando.Korvex"))));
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

  Xvfb = std::make_unique<TXvfb>(QSize(1280, 800));  // a new session: nothing on the desktop
  ASSERT_TRUE(Xvfb->Started());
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
  while (Xvfb->RootPixmapProperty("_XROOTPMAP_ID") == 0 && clock.elapsed() < 20000) QThread::msleep(100);
  EXPECT_NE(Xvfb->RootPixmapProperty("_XROOTPMAP_ID"), 0u) << "no clock on the desktop";
  // Several countdown rounds: none puts a playlist picture up.
  clock.restart();
  while (clock.elapsed() < 7000) {
    ASSERT_EQ(RootColour(), QStringLiteral("other"));
    QThread::msleep(200);
  }
  Quit();
}

// Started in the Matrix mode: the letters fall over the desktop, without a countdown change.
TEST_F(StartupRun, StartedInTheMatrixModeTheLettersFall) {
  Settings(QStringLiteral("[frmSettings]\nradStartCntdwn=1\n[frmTimer]\nspnSec=2\n[frmKorvex]\nactSlideShow=0\nactMatrixAnim=1\n"));
  Start({Playlist});
  auto greenLetters = [this] {
    const QImage root = Xvfb->ReadRoot();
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
  Quit();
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
