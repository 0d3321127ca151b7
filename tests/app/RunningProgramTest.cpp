// The window program as a user and a script meet it, under a private X server: it changes
// the root window by itself, takes commands from later starts, stays one, and ends cleanly.
#include "support/TestSupport.h"
#include "support/ProgramHome.h"
#include "support/XvfbSupport.h"

#include "common/ccIniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Pure colours; as BMP they are big enough that the small-file filter keeps them.
void SolidPicture(const QString& file, QRgb colour) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(file));
}


class RunningProgram : public ::testing::Test {
protected:
  void SetUp() override {
    Xvfb = std::make_unique<TXvfb>(QSize(1280, 800));
    ASSERT_TRUE(Xvfb->Started());
    QDir().mkpath(Dir.Path(QStringLiteral("run")));
    QFile::setPermissions(Dir.Path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(Dir.Path(QStringLiteral("pics")));
    for (auto [name, colour] : {std::pair{"red", qRgb(255, 0, 0)}, {"green", qRgb(0, 255, 0)}, {"blue", qRgb(0, 0, 255)}})
      SolidPicture(Dir.Path(QStringLiteral("pics/%1.bmp").arg(QLatin1String(name))), colour);
    Settings(QStringLiteral("[frmTimer]\nspnSec=2\n[frmSettings]\nradStartCntdwn=1\n"));
    Playlist = Dir.Path(QStringLiteral("list.Korvex"));
    const TRun made = Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), Playlist,
                                                       Dir.Path(QStringLiteral("pics/red.bmp")), Dir.Path(QStringLiteral("pics/green.bmp")),
                                                       Dir.Path(QStringLiteral("pics/blue.bmp"))});
    ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
  }
  void TearDown() override {
    for (QProcess* p : Started) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
      delete p;
    }
  }

  void Settings(const QString& ini) {
    const QString folder = Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer"));
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/Korvex Wallpaper Changer.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Tiny solid pictures are fine here.
    f.write((ini + QStringLiteral("[frmSettingsPlst]\nspnMinFileSize=0\n")).toUtf8());
  }
  QString SettingsText() const {
    return QString::fromUtf8(ReadWholeFile(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"))));
  }

  QProcessEnvironment Env() const { return ProgramEnvironment(*Xvfb, Dir, ExtraEnv); }
  QMap<QString, QString> ExtraEnv;

  TRun Tool(const QString& program, const QStringList& args, const QString& workDir = QString()) {
    QProcess p;
    p.setProcessEnvironment(Env());
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  TRun Korvex(const QStringList& args, const QString& workDir = QString()) { return Tool(QStringLiteral(KORVEX), args, workDir); }

  // A running program; returns once it answers (its start-up is over).
  QProcess* Start(const QStringList& args) {
    auto* p = new QProcess;
    Started << p;
    p->setProcessEnvironment(Env());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(KORVEX), args);
    return p;
  }
  // By default asks it to show itself; a quiet probe leaves the window as it is.
  bool WaitUntilAnswering(bool quietly = false) {
    QElapsedTimer clock;
    clock.start();
    const QStringList probe = quietly ? QStringList{QStringLiteral("--countdown"), QStringLiteral("off")} : QStringList{QStringLiteral("--show")};
    while (clock.elapsed() < 60000) {
      if (Korvex(probe).Code != 3) return true;
      QThread::msleep(100);
    }
    return false;
  }

  QString RootColour() const {
    const QImage root = Xvfb->ReadRoot();
    // Away from the top left, where the program's own window is.
    return root.isNull() ? QStringLiteral("none") : ColourName(root.pixel(root.width() - 100, root.height() - 100));
  }
  // The colours the root shows, each change once, until `count` were seen or time is out.
  QStringList WatchRoot(int count, int ms) {
    QStringList seen;
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < count && clock.elapsed() < ms) {
      const QString c = RootColour();
      if (c != QLatin1String("other") && c != QLatin1String("none") && (seen.isEmpty() || seen.last() != c)) seen << c;
      QThread::msleep(50);
    }
    return seen;
  }
  // The root shows `colour` within `ms` and still shows it a second later (no further change
  // was on its way). For changes that may already have happened when watching starts.
  bool RootSettlesOn(const QString& colour, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (RootColour() != colour && clock.elapsed() < ms) QThread::msleep(50);
    if (RootColour() != colour) return false;
    QThread::msleep(1000);
    return RootColour() == colour;
  }

  std::unique_ptr<TXvfb> Xvfb;
  TTestDir Dir;
  QString Playlist;
  QList<QProcess*> Started;
};
}  // namespace

TEST_F(RunningProgram, TheCountdownChangesTheDesktopInPlaylistOrderAndLaterStartsCommandIt) {
  EXPECT_EQ(Korvex({QStringLiteral("--next")}).Code, 3);
  QProcess* program = Start({Playlist});
  // Two changes by the countdown alone, in the playlist's order after the stored cursor.
  EXPECT_EQ(WatchRoot(2, 30000), (QStringList{QStringLiteral("green"), QStringLiteral("blue")}));
  ASSERT_TRUE(WaitUntilAnswering());
  ASSERT_EQ(Korvex({QStringLiteral("--countdown"), QStringLiteral("off")}).Code, 0);

  struct Step {
    QStringList Args;
    const char* WorkDir;
    const char* Shown;
  } steps[] = {
      {{QStringLiteral("--next")}, nullptr, "red"},
      // What the monitor shows now is not "previous": the one before it is.
      {{QStringLiteral("--previous")}, nullptr, "blue"},
      // A path relative to the sender's folder, and the image itself is what shows.
      {{QStringLiteral("yellow.bmp")}, "other", "yellow"},
      {{QStringLiteral("--panic")}, nullptr, "other"},
  };
  QDir().mkpath(Dir.Path(QStringLiteral("other")));
  SolidPicture(Dir.Path(QStringLiteral("other/yellow.bmp")), qRgb(255, 255, 0));
  for (const Step& step : steps) {
    const TRun run = Korvex(step.Args, step.WorkDir ? Dir.Path(QString::fromLatin1(step.WorkDir)) : QString());
    EXPECT_EQ(run.Code, 0) << step.Args.join(QLatin1Char(' ')).toStdString() << ": " << run.Err.toStdString();
    EXPECT_EQ(RootColour(), QString::fromLatin1(step.Shown)) << step.Args.join(QLatin1Char(' ')).toStdString();
  }

  // A playlist handed over replaces the current one.
  SolidPicture(Dir.Path(QStringLiteral("pics/magenta.bmp")), qRgb(255, 0, 255));
  const QString other = Dir.Path(QStringLiteral("magenta.Korvex"));
  ASSERT_EQ(Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), other,
                                             Dir.Path(QStringLiteral("pics/magenta.bmp"))})
                .Code,
            0);
  EXPECT_EQ(Korvex({other}).Code, 0);
  EXPECT_EQ(Korvex({QStringLiteral("--next")}).Code, 0);
  EXPECT_EQ(RootColour(), QStringLiteral("magenta"));

  // Failures come back with their reason.
  const TRun missing = Korvex({Dir.Path(QStringLiteral("nowhere.bmp"))});
  EXPECT_EQ(missing.Code, 1);
  EXPECT_TRUE(missing.Err.contains(QStringLiteral("no such file"))) << missing.Err.toStdString();

  EXPECT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_EQ(Korvex({QStringLiteral("--show")}).Code, 3);
}

TEST_F(RunningProgram, StaysOneThroughKillsAndRacesAndSavesWhenTerminated) {
  QProcess* first = Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering());
  ::kill(pid_t(first->processId()), SIGKILL);
  first->waitForFinished(10000);

  // After a crash the next start is the program; two starts at once leave one.
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\nchkCloseToTray=1\n"));
  QProcess* a = Start({Playlist});
  QProcess* b = Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering());
  QElapsedTimer clock;
  clock.start();
  while (a->state() != QProcess::NotRunning && b->state() != QProcess::NotRunning && clock.elapsed() < 30000) {
    a->waitForFinished(50);
    b->waitForFinished(50);
  }
  QProcess* survivor = a->state() == QProcess::NotRunning ? b : a;
  QProcess* handedOver = survivor == a ? b : a;
  ASSERT_EQ(handedOver->state(), QProcess::NotRunning);
  EXPECT_EQ(handedOver->exitCode(), 0);
  ASSERT_NE(survivor->state(), QProcess::NotRunning);

  // A change, then the session ends: settings and the playlist's cursor are saved even with
  // "close to tray" on.
  {
    const TRun next = Korvex({QStringLiteral("--next")});
    ASSERT_EQ(next.Code, 0) << next.Err.toStdString();
  }
  // A script adds to the playlist while the program has it open: the program's save keeps it.
  SolidPicture(Dir.Path(QStringLiteral("pics/magenta.bmp")), qRgb(255, 0, 255));
  ASSERT_EQ(Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("add"), Playlist,
                                             Dir.Path(QStringLiteral("pics/magenta.bmp"))})
                .Code,
            0);
  ::kill(pid_t(survivor->processId()), SIGTERM);
  ASSERT_TRUE(survivor->waitForFinished(30000));
  EXPECT_EQ(survivor->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(survivor->exitCode(), 0);
  EXPECT_TRUE(SettingsText().contains(QStringLiteral("Monitors.TotalChanged=1"))) << SettingsText().toStdString();
  QProcess info;
  info.setProcessEnvironment(Env());
  info.start(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("info"), Playlist});
  info.waitForFinished(60000);
  const QString saved = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(saved.contains(QStringLiteral("Cursor: 1"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("Items: 4"))) << saved.toStdString();
}

TEST_F(RunningProgram, AMonitorAddedLaterGetsItsPartOfTheDesktop) {
  Xvfb = std::make_unique<TXvfb>(QSize(2560, 800));
  ASSERT_TRUE(Xvfb->Started());
  ASSERT_TRUE(Xvfb->SetMonitors({QStringLiteral("*LEFT 1280x800+0+0")}).isEmpty());
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n[frmMultimonCfg]\nradSpanClone=1\nradSpanIndiv=0\n"));
  Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering());
  {
    const TRun next = Korvex({QStringLiteral("--next")});
    ASSERT_EQ(next.Code, 0) << next.Err.toStdString();
  }
  QImage root = Xvfb->ReadRoot();
  ASSERT_EQ(ColourName(root.pixel(1180, 700)), QStringLiteral("green"));
  EXPECT_NE(ColourName(root.pixel(1920, 700)), QStringLiteral("green"));

  QProcess add;
  add.setProcessEnvironment(Env());
  add.start(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"),
                                       QStringLiteral("1280/338x800/211+1280+0"), QStringLiteral("none")});
  ASSERT_TRUE(add.waitForFinished(10000) && add.exitCode() == 0) << add.readAllStandardError().toStdString();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000 && ColourName(Xvfb->ReadRoot().pixel(1920, 700)) != QLatin1String("green"))
    QThread::msleep(100);
  root = Xvfb->ReadRoot();
  EXPECT_EQ(ColourName(root.pixel(1180, 700)), QStringLiteral("green"));
  EXPECT_EQ(ColourName(root.pixel(1920, 700)), QStringLiteral("green"));
}

TEST_F(RunningProgram, TheFirstRunRegistersTheProgramAndKeepsTheWallpaperFromBefore) {
  for (const char* tool : {"desktop-file-validate", "gio", "xdg-mime", "gsettings", "update-mime-database", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << "skipped: " << tool << " not installed";
  struct Row {
    const char* Before;
    bool Kept;
  } rows[] = {{"/usr/share/backgrounds/old photo.jpg", true}, {"KorvexWallpaper-a.bmp", false}};
  for (const Row& row : rows) {
    TTestDir home;
    QProcessEnvironment env = Env();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.Path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.Path(QStringLiteral("data")));
    env.insert(QStringLiteral("HOME"), home.Path());
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    auto run = [&](const QString& program, const QStringList& args) {
      QProcess p;
      p.setProcessEnvironment(env);
      p.start(program, args);
      p.waitForFinished(60000);
      return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    };
    const QString before = row.Kept ? QString::fromLatin1(row.Before) : home.Path(QString::fromLatin1(row.Before));
    ASSERT_EQ(run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                                QStringLiteral("picture-uri"), QUrl::fromLocalFile(before).toString()})
                  .first,
              0);

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KORVEX), {});
    QElapsedTimer clock;
    clock.start();
    // "Preparation" asks two questions; Return takes each page's default button (Next, then OK)
    // until the dialog is gone.
    bool asked = false, answered = false;
    while (!answered && clock.elapsed() < 60000) {
      const QString window = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Preparation$")})
                                 .second.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .value(0)
                                 .trimmed();
      const bool shown = !window.isEmpty() && window.front().isDigit();
      answered = asked && !shown;
      asked = asked || shown;
      if (shown)
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"), QStringLiteral("Return")});
      QThread::msleep(shown ? 1000 : 200);
    }
    EXPECT_TRUE(answered);
    while (run(QStringLiteral(KORVEX), {QStringLiteral("--quit")}).first != 0 && clock.elapsed() < 60000) QThread::msleep(100);
    ASSERT_TRUE(program.waitForFinished(30000));

    const QString entry = home.Path(QStringLiteral("data/applications/korvex.desktop"));
    const auto validated = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validated.first, 0) << validated.second.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(entry)).contains(QStringLiteral("--next"))) << entry.toStdString();
    ASSERT_TRUE(home.Write(QStringLiteral("x.Korvex"), "*KorvexPlaylist12.37.00").size() > 0);
    const auto type = run(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                  QStringLiteral("standard::content-type"), home.Path(QStringLiteral("x.Korvex"))});
    EXPECT_TRUE(type.second.contains(QStringLiteral("application/x-korvex-playlist"))) << type.second.toStdString();
    const auto handler = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                          QStringLiteral("application/x-korvex-playlist")});
    EXPECT_EQ(handler.second.trimmed(), QStringLiteral("korvex.desktop"));

    const QString store = QString::fromUtf8(
        ReadWholeFile(home.Path(QStringLiteral("config/Korvex Wallpaper Changer/system.ini"))));
    EXPECT_EQ(store.contains(QStringLiteral("OriginalWallpaper=") + before), row.Kept) << store.toStdString();
    EXPECT_EQ(store.contains(QStringLiteral("OriginalWallpaper=")), row.Kept) << store.toStdString();
  }
}

namespace {
// Windows of the X server as `xwininfo -root -tree` lists them: id, name, position and size.
struct TXWindow {
  QString Id, Name;
  QRect Where;  // absolute
  int Depth;
};
QList<TXWindow> WindowTree(const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
  p.waitForFinished(10000);
  static const QRegularExpression kLine(QStringLiteral(R"re(^(\s*)(0x[0-9a-f]+) "([^"]*)".*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)$)re"));
  QList<TXWindow> out;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = kLine.match(line);
    if (m.hasMatch())
      out.append({m.captured(2), m.captured(3),
                  QRect(m.captured(6).toInt(), m.captured(7).toInt(), m.captured(4).toInt(), m.captured(5).toInt()),
                  int(m.captured(1).size())});
  }
  return out;
}

QString MapState(const QProcessEnvironment& env, const QString& id) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  p.waitForFinished(10000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const qsizetype at = out.indexOf(QStringLiteral("Map State: "));
  return at < 0 ? QString() : out.mid(at + 11).section(QLatin1Char('\n'), 0, 0).trimmed();
}
}  // namespace

TEST_F(RunningProgram, StartedMinimisedItLivesInTheTrayAndComesBack) {
  for (const char* tool : {"trayer", "xwininfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  QProcess tray;
  tray.setProcessEnvironment(Env());
  tray.start(QStringLiteral("trayer"), {QStringLiteral("--SetDockType"), QStringLiteral("true")});
  auto findPanel = [&]() -> std::optional<TXWindow> {
    for (const TXWindow& w : WindowTree(Env()))
      if (w.Name == QLatin1String("panel")) return w;
    return std::nullopt;
  };
  QElapsedTimer clock;
  clock.start();
  // The panel's window comes before it owns the tray selection: wait for both.
  while (!(findPanel() && Xvfb->SelectionOwned("_NET_SYSTEM_TRAY_S0")) && clock.elapsed() < 10000) QThread::msleep(50);
  ASSERT_TRUE(findPanel().has_value());
  ASSERT_TRUE(Xvfb->SelectionOwned("_NET_SYSTEM_TRAY_S0"));

  Settings(QStringLiteral("[frmSettings]\nchkStartMinim=1\nchkTextTrayIcon=1\nchkAnimTrayIcon=0\nradStartCntdwn=1\n"
                          "[frmTimer]\nspnSec=30\n"));
  Start({Playlist});
  // "--countdown on" answers without showing the window, as --show would.
  clock.restart();
  while (Korvex({QStringLiteral("--countdown"), QStringLiteral("on")}).Code == 3 && clock.elapsed() < 60000) QThread::msleep(100);

  // The icon sits inside the notification area; the window is not on the screen.
  std::optional<TXWindow> icon;
  auto ourWindow = [&]() -> std::optional<TXWindow> {
    for (const TXWindow& w : WindowTree(Env()))
      // The main window, not a tray icon that carries the program's name too.
      if (w.Name.startsWith(QLatin1String("Korvex Wallpaper")) && w.Where.width() > 100) return w;
    return std::nullopt;
  };
  clock.restart();
  while (!icon && clock.elapsed() < 10000) {
    const QList<TXWindow> tree = WindowTree(Env());
    for (int i = 0; i < tree.size(); ++i)
      if (tree[i].Name == QLatin1String("panel"))
        for (int j = i + 1; j < tree.size() && tree[j].Depth > tree[i].Depth; ++j)
          if (tree[j].Name == QLatin1String("korvex")) icon = tree[j];
    if (!icon) QThread::msleep(100);
  }
  ASSERT_TRUE(icon.has_value()) << "no icon of ours inside the tray";
  const std::optional<TXWindow> hidden = ourWindow();
  EXPECT_TRUE(!hidden || MapState(Env(), hidden->Id) != QLatin1String("IsViewable"));

  // The text icon counts down: its pixels change from one second to the next.
  const QImage first = Xvfb->ReadRoot().copy(icon->Where);
  QThread::msleep(2100);
  const QImage later = Xvfb->ReadRoot().copy(icon->Where);
  EXPECT_NE(first, later);

  ASSERT_EQ(Korvex({QStringLiteral("--show")}).Code, 0);
  clock.restart();
  while (clock.elapsed() < 10000 && !(ourWindow() && MapState(Env(), ourWindow()->Id) == QLatin1String("IsViewable")))
    QThread::msleep(100);
  ASSERT_TRUE(ourWindow().has_value());
  EXPECT_EQ(MapState(Env(), ourWindow()->Id), QStringLiteral("IsViewable"));
  tray.kill();
  tray.waitForFinished(5000);
}

TEST_F(RunningProgram, TheCloseButtonHidesToTheTrayAndQuitsWithoutOne) {
  for (const char* tool : {"trayer", "xwininfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  auto ourWindow = [&]() -> std::optional<TXWindow> {
    for (const TXWindow& w : WindowTree(Env()))
      // The main window, not a tray icon that carries the program's name too.
      if (w.Name.startsWith(QLatin1String("Korvex Wallpaper")) && w.Where.width() > 100) return w;
    return std::nullopt;
  };
  auto waitForState = [&](const char* state) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && !(ourWindow() && MapState(Env(), ourWindow()->Id) == QLatin1String(state)))
      QThread::msleep(100);
    return ourWindow() && MapState(Env(), ourWindow()->Id) == QLatin1String(state);
  };
  QProcess tray;
  tray.setProcessEnvironment(Env());
  tray.start(QStringLiteral("trayer"), {QStringLiteral("--SetDockType"), QStringLiteral("true")});
  QElapsedTimer clock;
  clock.start();
  // Its window comes before it owns the tray selection: the selection is what counts.
  auto trayUp = [&] { return Xvfb->SelectionOwned("_NET_SYSTEM_TRAY_S0"); };
  while (!trayUp() && clock.elapsed() < 10000) QThread::msleep(50);
  ASSERT_TRUE(trayUp());

  Settings(QStringLiteral("[frmSettings]\nchkCloseToTray=1\nradDontChange=1\n"));
  QProcess* program = Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering());
  ASSERT_TRUE(waitForState("IsViewable"));
  // A close sent in the moment the program settles can go unheard on a loaded machine: ask
  // again until the window goes.
  clock.restart();
  bool hidden = false;
  while (!hidden && clock.elapsed() < 20000 && ourWindow()) {
    Xvfb->RequestClose(ourWindow()->Id.toUInt(nullptr, 16));
    for (int i = 0; i < 10 && !hidden; ++i) {
      QThread::msleep(100);
      hidden = ourWindow() && MapState(Env(), ourWindow()->Id) == QLatin1String("IsUnMapped");
    }
  }
  EXPECT_TRUE(hidden);
  EXPECT_NE(program->state(), QProcess::NotRunning);  // only hidden

  // Without a notification area there is nothing to hide into: close quits.
  ASSERT_EQ(Korvex({QStringLiteral("--show")}).Code, 0);
  ASSERT_TRUE(waitForState("IsViewable"));
  tray.kill();
  tray.waitForFinished(5000);
  // The program learns of the tray's end from an X event; on a loaded machine that takes a
  // moment, and a close before it still hides. Until then, show and close again.
  clock.restart();
  while (program->state() != QProcess::NotRunning && clock.elapsed() < 30000) {
    if (!(ourWindow() && MapState(Env(), ourWindow()->Id) == QLatin1String("IsViewable"))) {
      Korvex({QStringLiteral("--show")});
      waitForState("IsViewable");
    }
    if (ourWindow()) Xvfb->RequestClose(ourWindow()->Id.toUInt(nullptr, 16));
    program->waitForFinished(1000);
  }
  ASSERT_EQ(program->state(), QProcess::NotRunning);
  EXPECT_EQ(program->exitCode(), 0);
}

TEST_F(RunningProgram, ChangeOnceThenShutDownLeavesTheWallpaper) {
  Settings(QStringLiteral("[frmTimer]\nspnSec=2\n[frmSettings]\nradChangeAndClose=1\nradStartCntdwn=0\n"));
  QProcess* program = Start({Playlist});
  // One change by the countdown, then the program ends by itself.
  ASSERT_TRUE(program->waitForFinished(60000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_EQ(RootColour(), QStringLiteral("green"));
  EXPECT_EQ(Korvex({QStringLiteral("--show")}).Code, 3);
  // Two seconds are too short to change once at all: the next start counts eight.
  EXPECT_TRUE(SettingsText().contains(QStringLiteral("spnSec=8"))) << SettingsText().toStdString();
}

TEST_F(RunningProgram, HotKeysChangeTheWallpaperWhileTheWindowIsHidden) {
  for (const char* tool : {"trayer", "xdotool", "xwininfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  QProcess tray;
  tray.setProcessEnvironment(Env());
  tray.start(QStringLiteral("trayer"), {QStringLiteral("--SetDockType"), QStringLiteral("true")});
  QElapsedTimer clock;
  clock.start();
  while (!Xvfb->SelectionOwned("_NET_SYSTEM_TRAY_S0") && clock.elapsed() < 10000) QThread::msleep(50);
  ASSERT_TRUE(Xvfb->SelectionOwned("_NET_SYSTEM_TRAY_S0"));
  auto press = [&](const char* keys) {
    ASSERT_EQ(Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)}).Code, 0);
  };
  auto ourWindowShown = [&] {
    for (const TXWindow& w : WindowTree(Env()))
      if (w.Name.startsWith(QLatin1String("Korvex Wallpaper")) && w.Where.width() > 100)
        return MapState(Env(), w.Id) == QLatin1String("IsViewable");
    return false;
  };

  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\nchkStartMinim=1\n"));
  QProcess* program = Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering(true));
  ASSERT_FALSE(ourWindowShown());
  press("ctrl+alt+n");
  EXPECT_TRUE(RootSettlesOn(QStringLiteral("green"), 10000)) << RootColour().toStdString();
  press("Num_Lock");  // the lock keys change nothing
  press("ctrl+alt+n");
  EXPECT_TRUE(RootSettlesOn(QStringLiteral("blue"), 10000)) << RootColour().toStdString();
  press("Num_Lock");
  EXPECT_FALSE(ourWindowShown()) << "the window stays hidden";
  press("ctrl+alt+r");  // restore
  clock.restart();
  while (!ourWindowShown() && clock.elapsed() < 10000) QThread::msleep(100);
  EXPECT_TRUE(ourWindowShown());
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(program->waitForFinished(30000));

  // A key of the user's choice, after a restart; the old key is nobody's now.
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\nhotNextWall=49227\n"));
  program = Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering());
  const QString before = RootColour();
  press("ctrl+alt+n");
  QThread::msleep(1500);
  EXPECT_EQ(RootColour(), before);
  press("ctrl+alt+k");
  EXPECT_TRUE(RootSettlesOn(QStringLiteral("red"), 10000)) << RootColour().toStdString();
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(program->waitForFinished(30000));
  tray.kill();
  tray.waitForFinished(5000);
}

TEST_F(RunningProgram, StartedAgainWithoutAFileItReopensTheLastPlaylist) {
  SolidPicture(Dir.Path(QStringLiteral("pics/magenta.bmp")), qRgb(255, 0, 255));
  const QString magenta = Dir.Path(QStringLiteral("magenta.Korvex"));
  ASSERT_EQ(Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), magenta,
                                             Dir.Path(QStringLiteral("pics/magenta.bmp"))})
                .Code,
            0);
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n"));
  QProcess* first = Start({magenta});
  ASSERT_TRUE(WaitUntilAnswering(true));
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(first->waitForFinished(30000));

  // No file this time: without the last playlist it would stop and ask about the user's pictures.
  QProcess* second = Start({});
  ASSERT_TRUE(WaitUntilAnswering(true));
  EXPECT_EQ(Korvex({QStringLiteral("--next")}).Code, 0);
  EXPECT_EQ(RootColour(), QStringLiteral("magenta"));
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(second->waitForFinished(30000));
}

TEST_F(RunningProgram, InThePileModeTheCountdownLaysAPileOfThePlaylist) {
  Settings(QStringLiteral("[frmTimer]\nspnSec=2\n[frmSettings]\nradStartCntdwn=1\n"
                          "[frmKorvex]\nactSlideShow=0\nactPhotoPile=1\n"
                          "[frmPhotoPile]\nspnFuzzy=0\nspnRotRand=0\nspnFrameSize=0\n"));
  Start({Playlist});
  // The cursor's picture (red) is the background; the others are the photos on it.
  QElapsedTimer clock;
  clock.start();
  QMap<QString, int> counts;
  while (clock.elapsed() < 60000) {
    const QImage root = Xvfb->ReadRoot();
    counts.clear();
    for (int y = 0; y < root.height(); y += 8)
      for (int x = 0; x < root.width(); x += 8) ++counts[ColourName(root.pixel(x, y))];
    if (!root.isNull() && ColourName(root.pixel(5, 5)) == QLatin1String("red") && counts.value(QStringLiteral("green")) > 100 &&
        counts.value(QStringLiteral("blue")) > 100)
      break;
    QThread::msleep(200);
  }
  EXPECT_GT(counts.value(QStringLiteral("green")), 100);
  EXPECT_GT(counts.value(QStringLiteral("blue")), 100);
  EXPECT_GT(counts.value(QStringLiteral("red")), 100);
  ASSERT_TRUE(WaitUntilAnswering(true));
  EXPECT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
}

// A blur far outside its range in the file (a hand edit) is shown red and never used: the
// pile comes as quickly as ever, and after the end the file holds the value that was in use.
TEST_F(RunningProgram, AStoredBlurOutsideItsRangeIsNeitherUsedNorSavedAgain) {
  Settings(QStringLiteral("[frmTimer]\nspnSec=2\n[frmSettings]\nradStartCntdwn=1\n"
                          "[frmKorvex]\nactSlideShow=0\nactPhotoPile=1\n"
                          "[frmPhotoPile]\nspnFuzzy=1\nspnPileFuzzy=1000000\nspnRotRand=0\nspnFrameSize=0\n"));
  QProcess* program = Start({Playlist});
  QElapsedTimer clock;
  clock.start();
  bool piled = false;
  while (!piled && clock.elapsed() < 60000) {
    const QImage root = Xvfb->ReadRoot();
    QMap<QString, int> counts;
    for (int y = 0; y < root.height(); y += 8)
      for (int x = 0; x < root.width(); x += 8) ++counts[ColourName(root.pixel(x, y))];
    piled = counts.value(QStringLiteral("green")) > 100 && counts.value(QStringLiteral("blue")) > 100;
    if (!piled) QThread::msleep(200);
  }
  EXPECT_TRUE(piled) << "no pile within a minute";
  ASSERT_TRUE(WaitUntilAnswering(true));
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(program->waitForFinished(30000));
  ForgetIniCache();
  const TIniFile ini(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("frmPhotoPile"), QStringLiteral("spnPileFuzzy"), QString()), QStringLiteral("1"));
}

TEST_F(RunningProgram, TheNewsWindowComesWithTheNewsAfterTheStart) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "skipped: xdotool not installed";
  TTestCertificates tls;
  TTestDir site;
  site.Write(QStringLiteral("news.txt"), "!TAnnouncer\nc\n0.0.0.1\n7\nFresh wallpapers this week");
  THttpTestServer server(site.Path(), &tls);
  ExtraEnv[QStringLiteral("CURL_CA_BUNDLE")] = tls.CaFile();
  SolidPicture(Dir.Path(QStringLiteral("pics/a.bmp")), qRgb(0, 0, 255));
  const QString list = Dir.Path(QStringLiteral("news.Korvex"));
  ASSERT_EQ(Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), list, Dir.Path(QStringLiteral("pics/a.bmp"))}).Code, 0);
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n"));
  QProcess* korvex = Start({list, QStringLiteral("--news-url"), server.Url(QStringLiteral("/news.txt"))});
  ASSERT_TRUE(WaitUntilAnswering(true));
  // The check waits 15 seconds after the start, then the window shows itself.
  QElapsedTimer clock;
  clock.start();
  QString window;
  while (window.isEmpty() && clock.elapsed() < 60000) {
    window = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^News & Updates$")}).Out.trimmed();
    if (window.isEmpty()) QThread::msleep(250);
  }
  EXPECT_FALSE(window.isEmpty()) << "no news window";
  EXPECT_GE(clock.elapsed(), 5000) << "the check waits for the start to settle";
  const QString copy = Dir.Path(QStringLiteral("data/Korvex Wallpaper Changer/OnlineNews"));
  EXPECT_TRUE(ReadWholeFile(copy).contains("Fresh wallpapers this week"));
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(korvex->waitForFinished(30000));
  EXPECT_TRUE(SettingsText().contains(QStringLiteral("Last_Update=")));
}

// The uninstaller asks a running program to quit (its normal shut-down) and removes nothing
// while one that does not answer is still there.
TEST_F(RunningProgram, TheUninstallerEndsTheProgramFirstAndWaitsForAHungOne) {
  SolidPicture(Dir.Path(QStringLiteral("pics/a.bmp")), qRgb(0, 255, 0));
  const QString list = Dir.Path(QStringLiteral("u.Korvex"));
  ASSERT_EQ(Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), list, Dir.Path(QStringLiteral("pics/a.bmp"))}).Code, 0);
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n"));
  // An installation of nothing but its list: enough for the uninstaller to go on.
  const QString prefix = Dir.Path(QStringLiteral("prefix"));
  QDir().mkpath(prefix + QStringLiteral("/share/korvex"));
  ASSERT_TRUE(WriteWholeFile(prefix + QStringLiteral("/share/korvex/installed-files"), "share/korvex/installed-files\n"));

  QProcess* hung = Start({list});
  ASSERT_TRUE(WaitUntilAnswering(true));
  ::kill(pid_t(hung->processId()), SIGSTOP);
  TRun run = Tool(QStringLiteral(KORVEX_UNINSTALL), {QStringLiteral("--yes"), QStringLiteral("--folder"), prefix});
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Out.contains(QStringLiteral("is still running: nothing was removed."))) << run.Out.toStdString();
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex/installed-files")));
  ::kill(pid_t(hung->processId()), SIGCONT);

  run = Tool(QStringLiteral(KORVEX_UNINSTALL), {QStringLiteral("--yes"), QStringLiteral("--folder"), prefix});
  EXPECT_TRUE(hung->waitForFinished(30000));
  EXPECT_EQ(hung->exitCode(), 0);
  EXPECT_TRUE(run.Out.contains(QStringLiteral("is running. Please shut it down."))) << run.Out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex/installed-files"))) << run.Out.toStdString();
}

namespace {
// A panel and a desktop-icons window of our own: X windows of the types a desktop's have.
class TDesktopWindows {
public:
  explicit TDesktopWindows(const QString& display) : C(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
    if (xcb_connection_has_error(C)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    const xcb_atom_t typeProp = Atom("_NET_WM_WINDOW_TYPE");
    for (const char* type : {"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_DESKTOP"}) {
      const xcb_window_t w = xcb_generate_id(C);
      const uint32_t white = screen->white_pixel;
      xcb_create_window(C, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 40, 20, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        screen->root_visual, XCB_CW_BACK_PIXEL, &white);
      const xcb_atom_t value = Atom(type);
      xcb_change_property(C, XCB_PROP_MODE_REPLACE, w, typeProp, XCB_ATOM_ATOM, 32, 1, &value);
      xcb_map_window(C, w);
      Windows.push_back(w);
    }
    std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));  // the server has them
  }
  ~TDesktopWindows() { xcb_disconnect(C); }
  // Both mapped (or both not) within `ms`.
  bool Become(bool mapped, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!AllAre(mapped) && clock.elapsed() < ms) QThread::msleep(50);
    return AllAre(mapped);
  }
  size_t Count() const { return Windows.size(); }

private:
  xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  }
  bool AllAre(bool mapped) {
    for (xcb_window_t w : Windows) {
      std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
          xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, w), nullptr), &std::free);
      if (!a || (a->map_state != XCB_MAP_STATE_UNMAPPED) != mapped) return false;
    }
    return true;
  }
  xcb_connection_t* C;
  std::vector<xcb_window_t> Windows;
};
}  // namespace

// Hidden through the program, the panel and the desktop's icons come back however it ends;
// the uninstaller it registers is the one installed beside it.
TEST_F(RunningProgram, TheTaskBarAndIconsItHidComeBackWhenItEnds) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "skipped: xdotool not installed";
  TDesktopWindows desktop(Xvfb->Display());
  ASSERT_EQ(desktop.Count(), 2u);
  ASSERT_TRUE(desktop.Become(true, 5000));
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n"));
  for (const char* ending : {"--quit", "SIGTERM"}) {
    SCOPED_TRACE(ending);
    QProcess* program = Start({Playlist});
    ASSERT_TRUE(WaitUntilAnswering(true));
    for (const char* keys : {"ctrl+alt+t", "ctrl+alt+i"})
      ASSERT_EQ(Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)}).Code, 0);
    ASSERT_TRUE(desktop.Become(false, 10000)) << "the hot keys hid nothing";
    if (QLatin1String(ending) == QLatin1String("SIGTERM")) {
      ::kill(pid_t(program->processId()), SIGTERM);
    } else {
      ASSERT_EQ(Korvex({QString::fromLatin1(ending)}).Code, 0);
    }
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(desktop.Become(true, 1000)) << "left hidden";
  }
  const QString store = QString::fromUtf8(ReadWholeFile(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/system.ini"))));
  static const QRegularExpression kUninstall(QStringLiteral("UninstallString=(.*)"));
  const QString uninstaller = kUninstall.match(store).captured(1).trimmed();
  EXPECT_TRUE(QFileInfo(uninstaller).isExecutable() && QFileInfo(uninstaller).isFile()) << store.toStdString();
  EXPECT_EQ(QFileInfo(uninstaller).canonicalFilePath(), QFileInfo(QStringLiteral(KORVEX_UNINSTALL)).canonicalFilePath());
}

// A copy of the program without its system folder refuses to start, and says why.
TEST_F(RunningProgram, WithoutItsSystemFolderItSaysItIsNotInstalledAndEnds) {
  for (const char* tool : {"xdotool", "xclip"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  const QString bare = Dir.Path(QStringLiteral("bare"));
  QDir().mkpath(bare);
  const QString copy = bare + QStringLiteral("/korvex");
  if (::link(QFile::encodeName(QStringLiteral(KORVEX)).constData(), QFile::encodeName(copy).constData()) != 0) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEX), copy));
  }
  QProcess program;
  program.setProcessEnvironment(Env());
  program.start(copy, {Playlist});
  // Each box in turn: its text (selectable, so the user can copy it), then OK.
  QStringList said;
  QElapsedTimer clock;
  clock.start();
  while (program.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
    const QString box = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                         QStringLiteral("^Korvex Wallpaper Changer - Error$")})
                            .Out.section(QLatin1Char('\n'), 0, 0)
                            .trimmed();
    if (box.isEmpty()) {
      program.waitForFinished(200);
      continue;
    }
    // A click into the text (right of the icon, on the first line), then select all and copy.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), box, QStringLiteral("80"), QStringLiteral("20"),
                                     QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    QThread::msleep(300);
    said << Tool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}).Out;
    Tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box, QStringLiteral("key"), QStringLiteral("Return")});
    QElapsedTimer gone;
    gone.start();
    while (gone.elapsed() < 5000 && Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                                     QStringLiteral("^Korvex Wallpaper Changer - Error$")})
                                        .Out.contains(box))
      QThread::msleep(100);
  }
  ASSERT_EQ(program.state(), QProcess::NotRunning);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(program.exitCode(), 0);
  ASSERT_EQ(said.size(), 2) << said.join(QStringLiteral("|")).toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("Folder does not exist:")) && said[0].contains(bare + QStringLiteral("/system/")))
      << said[0].toStdString();
  EXPECT_TRUE(said[1].contains(QStringLiteral("Korvex was not properly installed!"))) << said[1].toStdString();
  EXPECT_EQ(Korvex({QStringLiteral("--show")}).Code, 3) << "it became the program";
}

// The internal folder is made when missing; only a folder that cannot be made is reported,
// and then the log window comes up.
TEST_F(RunningProgram, OnlyAnInternalFolderThatCannotBeMadeIsReported) {
  ASSERT_TRUE(WriteWholeFile(Dir.Path(QStringLiteral("afile")), "not a folder"));
  const struct {
    const char* Folder;
    bool Reported;
  } rows[] = {{"made", false}, {"made", false}, {"afile/internal", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Folder);
    Settings(QStringLiteral("[frmSettings]\nradDontChange=1\nedtTempFolder=") + Dir.Path(QString::fromLatin1(row.Folder)) + QLatin1Char('\n'));
    QProcess* program = Start({Playlist});
    ASSERT_TRUE(WaitUntilAnswering(true));
    QThread::msleep(500);
    bool logShown = false;
    for (const TXWindow& w : WindowTree(Env()))
      if (w.Name == QLatin1String("Log") && MapState(Env(), w.Id) == QLatin1String("IsViewable")) logShown = true;
    EXPECT_EQ(logShown, row.Reported);
    if (!row.Reported) {
      EXPECT_TRUE(QFileInfo(Dir.Path(QString::fromLatin1(row.Folder))).isDir());
    }
    ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
    ASSERT_TRUE(program->waitForFinished(30000));
  }
}

// The panels shown inside the main and settings windows keep their own sections: the power
// check that the program makes is the one its settings file and korvexctl name.
TEST_F(RunningProgram, EachPanelKeepsItsOwnSectionAndThePowerCheckIsTheStoredOne) {
  Settings(QStringLiteral("[frmTimer]\nspnSec=2\n[frmSettings]\nradStartCntdwn=1\n[frmPower]\nspnMaxCPU=2\n"
                          "[Main Form]\nMonitors.HintRightClick=0\n"));
  // Busy enough that no change may come under a 2 % limit, on any number of cores.
  std::vector<std::jthread> busy;
  for (int i = 0; i < qMax(1, QThread::idealThreadCount() / 3); ++i)
    busy.emplace_back([](std::stop_token stop) {
      while (!stop.stop_requested()) {
      }
    });
  QProcess* program = Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering());
  const TRun check = Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("power"), QStringLiteral("check")});
  EXPECT_EQ(check.Code, 1) << check.Err.toStdString();
  // The countdown runs out every 2 seconds; the program refuses each change, as korvexctl does.
  const QString shown = RootColour();
  QStringList seen;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 9000) {
    if (const QString c = RootColour(); c != shown && !seen.contains(c)) seen << c;
    QThread::msleep(100);
  }
  EXPECT_EQ(seen, QStringList()) << "the desktop changed from " << shown.toStdString();
  busy.clear();
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(program->waitForFinished(30000));

  ForgetIniCache();
  const TIniFile ini(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("frmPower"), QStringLiteral("spnMaxCPU"), QString()), QStringLiteral("2"));
  // Each panel's key where the panel lives, and in none of the windows that show it.
  const struct {
    const char* Section;
    const char* Key;
  } panels[] = {{"frmPower", "chkBatteries"},        {"frmPlstModifiers", "spnSunriseH"}, {"frmPlstModifiers", "edtTrackPath"},
                {"frmPhotoPile", "spnRotRand"},      {"frmClockDsk", "rad24h"},           {"frmSettingsPlst", "chkAutoSavePlst"},
                {"frmPlaylist", "actShowThumbs"},    {"frmTimer", "spnSec"}};
  for (const auto& p : panels) {
    const QString key = QString::fromLatin1(p.Key);
    EXPECT_TRUE(ini.ValueExists(QString::fromLatin1(p.Section), key)) << p.Section << "/" << p.Key;
    for (const char* window : {"frmKorvex", "frmSettings"})
      EXPECT_FALSE(ini.ValueExists(QString::fromLatin1(window), key)) << window << "/" << p.Key;
  }
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("frmKorvex"), QStringLiteral("spnMaxCPU")));
  // The main window's font and hints in its general section, its place beside its name.
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("Main Form"), QStringLiteral("FormFontName")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("frmKorvex"), QStringLiteral("FormFontName")));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("frmKorvex"), QStringLiteral("Left")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Main Form"), QStringLiteral("Monitors.HintRightClick"), QString()), QStringLiteral("0"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Main Form"), QStringLiteral("Monitors.HintsDragDrop"), QString()), QStringLiteral("1"));
}

// The settings of a user who opened the windows (a question still open at the end) are read
// by every window again when a translator writes the program's texts: nothing breaks, nothing
// is said, the user's file stays as it was.
TEST_F(RunningProgram, TheTextsAreWrittenFromTheSettingsOfARealRun) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "skipped: xdotool not installed";
  Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n"));
  QProcess* program = Start({Playlist});
  ASSERT_TRUE(WaitUntilAnswering(true));
  auto xdotool = [&](const QStringList& args) { return Tool(QStringLiteral("xdotool"), args).Out.section(QLatin1Char('\n'), 0, 0).trimmed(); };
  auto shown = [&](const char* title) {
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^%1$").arg(QLatin1String(title))});
  };
  // The keys go to `inside` (the main window unless named); the last one opens `title`.
  const struct {
    const char* Inside;
    QStringList Keys;
    const char* Title;
  } steps[] = {
      {nullptr, {QStringLiteral("alt+s"), QStringLiteral("g")}, "Settings"},
      {nullptr, {QStringLiteral("alt+s"), QStringLiteral("k")}, "Skin selector"},
      {nullptr, {QStringLiteral("alt+t"), QStringLiteral("Return")}, "Timer disabled!"},
      {nullptr, {QStringLiteral("alt+i"), QStringLiteral("l")}, "Log"},
      {nullptr, {QStringLiteral("alt+s"), QStringLiteral("Right"), QStringLiteral("a")}, "About"},
      {"About", {QStringLiteral("Escape")}, nullptr},
      {nullptr, {QStringLiteral("alt+s"), QStringLiteral("l")}, "Languages"},
      {"Languages", {QStringLiteral("alt+t")}, "Translator"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Title ? step.Title : "closing");
    const QString window = step.Inside ? shown(step.Inside)
                                       : xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Korvex Wallpaper .*v[0-9]")});
    ASSERT_FALSE(window.isEmpty());
    for (const QString& key : step.Keys) {
      Tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"), key});
      QThread::msleep(300);
    }
    QElapsedTimer clock;
    clock.start();
    while (step.Title && shown(step.Title).isEmpty() && clock.elapsed() < 10000) QThread::msleep(100);
    if (step.Title) {
      ASSERT_FALSE(shown(step.Title).isEmpty());
    }
  }
  // Ended with the languages still asking.
  ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(program->exitCode(), 0);
  const QByteArray settings = ReadWholeFile(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini")));
  for (const char* section : {"frmKorvex", "frmSettings", "frmSettingsPlst", "frmTimer", "frmPlaylist", "frmReminder", "frmLog",
                              "frmAboutKx", "frmLanguage", "FrmUpdater", "frmComposer", "frmPower", "frmPhotoPile", "frmClockDsk", "frmMultimonCfg"})
    EXPECT_TRUE(settings.contains(QByteArray("[") + section + "]")) << section;

  ExtraEnv[QStringLiteral("QT_QPA_PLATFORM")] = QString();  // its own way: no display needed
  const QString out = Dir.Path(QStringLiteral("texts.ini"));
  const TRun written = Korvex({QStringLiteral("--write-translation"), out});
  EXPECT_EQ(written.Code, 0);
  EXPECT_EQ(written.Out + written.Err, QString());
  EXPECT_TRUE(ReadWholeFile(out).contains("&Global settings...")) << out.toStdString();
  EXPECT_EQ(ReadWholeFile(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"))), settings);
}
