// Animated wallpapers in the running program under a private X server: what ends an animation
// (another playlist, "Previous", a new monitor layout) takes its window off the desktop, and
// the Animator's "Start" with a still picture current leaves the program running.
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
#include <functional>
#include <memory>

namespace {
class RunningAnimator : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* tool : {"xwininfo", "xdotool", "convert"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
    ASSERT_TRUE(Home.Ready());
    QDir().mkpath(Dir.Path(QStringLiteral("pics")));
    // A GIF of three frames (reddish, greenish, bluish clouds) and a still picture, each large
    // enough for the playlist's small-file filter.
    Gif = Dir.Path(QStringLiteral("pics/anim.gif"));
    Still = Dir.Path(QStringLiteral("pics/yellow.jpg"));
    for (const QStringList& args : {QStringList{QStringLiteral("-size"), QStringLiteral("160x120"), QStringLiteral("-delay"), QStringLiteral("10"),
                                                QStringLiteral("plasma:red-red"), QStringLiteral("plasma:lime-lime"), QStringLiteral("plasma:blue-blue"),
                                                QStringLiteral("-loop"), QStringLiteral("0"), Gif},
                                    QStringList{QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("plasma:yellow-yellow"), Still}}) {
      QProcess convert;
      convert.start(QStringLiteral("convert"), args);
      ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0);
    }
    Playlist = MakePlaylist(QStringLiteral("anim.Korvex"), {Gif, Still});
    const QString folder = Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer"));
    QDir().mkpath(folder);
    // Nothing changes by itself; the GIF fills the screen's height, below the program's window too.
    ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("/Korvex Wallpaper Changer.ini"),
                               "[frmSettings]\nradDontChange=1\nradMagFullScr=1\nradMagPercent=0\n[frmSettingsPlst]\nspnMinFileSize=0\n"));
  }
  void TearDown() override {
    if (Program && Program->state() != QProcess::NotRunning) {
      Program->kill();
      Program->waitForFinished(5000);
    }
  }

  QProcessEnvironment Env() const { return Home.Env(); }
  TRun Tool(const QString& program, const QStringList& args) const { return Home.Tool(program, args); }
  TRun Korvex(const QStringList& args) const { return Tool(QStringLiteral(KORVEX), args); }
  QString MakePlaylist(const QString& name, const QStringList& files) const {
    const QString list = Dir.Path(name);
    QStringList args{QStringLiteral("playlist"), QStringLiteral("create"), list};
    args << files;
    const TRun made = Tool(QStringLiteral(KORVEXCTL), args);
    EXPECT_EQ(made.Code, 0) << made.Err.toStdString();
    return list;
  }

  // The program with the playlist, once it answers (its start-up is over), with its window shown.
  void StartProgram(const QString& playlist) {
    Program = std::make_unique<QProcess>();
    Program->setProcessEnvironment(Env());
    Program->setProcessChannelMode(QProcess::ForwardedChannels);
    Program->start(QStringLiteral(KORVEX), {playlist});
    ASSERT_TRUE(Program->waitForStarted(30000));
    QElapsedTimer clock;
    clock.start();
    while (Korvex({QStringLiteral("--show")}).Code == 3 && clock.elapsed() < 60000) QThread::msleep(100);
    ASSERT_TRUE(Alive());
  }
  bool Alive() const {
    Program->waitForFinished(300);
    return Program->state() == QProcess::Running;
  }

  // The map state of our drawing window ("IsViewable", "IsUnMapped"), empty when there is none.
  QString DrawingWindowState() const {
    const TRun tree = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    static const QRegularExpression kOurs(QStringLiteral(R"re((0x[0-9a-f]+) "frmKxDraw")re"));
    const QRegularExpressionMatch m = kOurs.match(tree.Out);
    if (!m.hasMatch()) return QString();
    const QString info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)}).Out;
    static const QRegularExpression kState(QStringLiteral(R"(Map State: (\w+))"));
    return kState.match(info).captured(1);
  }
  bool DrawingWindowBecomes(const QString& state, int ms) const {
    QElapsedTimer clock;
    clock.start();
    while (DrawingWindowState() != state && clock.elapsed() < ms) QThread::msleep(100);
    return DrawingWindowState() == state;
  }
  // The GIF's frames below the middle of the screen (where the program's window is not), and
  // whether they still change.
  QRgb Middle() const {
    const QImage root = Xvfb->ReadRoot();
    return root.isNull() ? 0 : root.pixel(root.width() / 2, root.height() - 30) & 0xFFFFFF;
  }
  bool MiddleChanges(int ms) const {
    const QRgb first = Middle();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      if (Middle() != first) return true;
      QThread::msleep(20);
    }
    return false;
  }
  // Visible windows named exactly so (a message box carries the program's name alone).
  QStringList Visible(const QString& name) const {
    return Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                            QStringLiteral("^%1$").arg(QRegularExpression::escape(name))})
        .Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The GIF handed over plays: its window is on the desktop and its frames change.
  void PlayTheGif() {
    const TRun handed = Korvex({Gif});
    ASSERT_EQ(handed.Code, 0) << handed.Err.toStdString();
    ASSERT_TRUE(DrawingWindowBecomes(QStringLiteral("IsViewable"), 10000)) << DrawingWindowState().toStdString();
    ASSERT_TRUE(MiddleChanges(3000)) << "the GIF does not play";
  }
  // Ended by --quit, with its settings written.
  void QuitAndExpectSettingsSaved() {
    ASSERT_TRUE(Alive()) << "the program ended";
    EXPECT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
    ASSERT_TRUE(Program->waitForFinished(30000));
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program->exitCode(), 0);
    const QString ini = QString::fromUtf8(ReadWholeFile(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"))));
    // Written at the end of a run only (the file held two sections before).
    EXPECT_TRUE(ini.contains(QStringLiteral("[frmKorvex]")) && ini.contains(QStringLiteral("Last_Run="))) << ini.toStdString();
  }

  TProgramHome Home;
  const TProgramHome& Dir = Home;
  TXvfb* const Xvfb = &Home.Xvfb();
  QString Gif, Still, Playlist;
  std::unique_ptr<QProcess> Program;
};
}  // namespace

// After a GIF, a still picture becomes current: "Start" of the Animator menu has nothing to
// animate and the program goes on.
TEST_F(RunningAnimator, StartWithAStillPictureCurrentLeavesTheProgramRunning) {
  StartProgram(Playlist);
  PlayTheGif();
  ASSERT_EQ(Korvex({Still}).Code, 0);
  ASSERT_TRUE(DrawingWindowBecomes(QStringLiteral("IsUnMapped"), 10000));
  // The menu by its mnemonic, then its first command.
  QString window;
  for (const QString& id : Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                             QStringLiteral("^Korvex Wallpaper")})
                               .Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    window = id.trimmed();
  ASSERT_FALSE(window.isEmpty());
  ASSERT_EQ(Tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).Code, 0);
  QThread::msleep(300);
  ASSERT_EQ(Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+a")}).Code, 0);
  QThread::msleep(500);
  ASSERT_EQ(Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}).Code, 0);
  QThread::msleep(1500);
  ASSERT_TRUE(Alive()) << "the program ended";
  EXPECT_EQ(DrawingWindowState(), QStringLiteral("IsUnMapped"));
  QuitAndExpectSettingsSaved();
}

// Whatever ends an animation without a new wallpaper of its own uncovers the desktop; the
// animation does not come back by itself.
TEST_F(RunningAnimator, AnotherPlaylistPreviousAndANewMonitorLayoutEndTheAnimation) {
  QImage blue(400, 300, QImage::Format_RGB32);
  blue.fill(qRgb(0, 0, 255));
  const QString bluePicture = Dir.Path(QStringLiteral("pics/blue.bmp"));
  ASSERT_TRUE(blue.save(bluePicture));
  const QString other = MakePlaylist(QStringLiteral("other.Korvex"), {bluePicture});
  const struct {
    const char* What;
    std::function<void()> End;
  } endings[] = {
      {"a playlist handed over", [&] { EXPECT_EQ(Korvex({other}).Code, 0); }},
      // The GIF is all the history holds, and it is what the monitors show.
      {"previous", [&] { Korvex({QStringLiteral("--previous")}); }},
      {"a new monitor layout", [&] { EXPECT_EQ(Xvfb->SetMonitors({QStringLiteral("*LEFT 640x800+0+0"), QStringLiteral("RIGHT 640x800+640+0")}), QString()); }},
  };
  StartProgram(Playlist);
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.What);
    PlayTheGif();
    ending.End();
    EXPECT_TRUE(DrawingWindowBecomes(QStringLiteral("IsUnMapped"), 5000)) << DrawingWindowState().toStdString();
    EXPECT_FALSE(MiddleChanges(1500)) << "still playing";
    // No box about dropping animations on a monitor.
    EXPECT_TRUE(Visible(QStringLiteral("Korvex Wallpaper Changer")).isEmpty());
  }
  QuitAndExpectSettingsSaved();
}
