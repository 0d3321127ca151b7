// Handing the wallpaper to the desktops: detection, the commands each desktop gets, and the
// GSettings and xfconf backends against the real tools.
#include "platform/DesktopWallpaper.h"
#include "platform/Screens.h"
#include "support/SessionBus.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Runs a tool for at most 15 seconds and returns its trimmed output. Exit code and error output
// are not looked at, so a tool that fails silently shows up as an empty string in the caller's
// comparison.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(15000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Builds a one-colour picture of 64x32 and a target whose two 32x32 monitors lie side by side, the
// second starting at x = 32. Each call uses the same file name, so a second call in one folder
// replaces the first picture.
TWallpaperTarget TargetIn(const TTestDir& dir, QRgb color) {
  QImage image(64, 32, QImage::Format_RGB32);
  image.fill(color);
  const QString file = dir.Path(QStringLiteral("KorvexWallpaper.bmp"));
  // QFile::rename does not overwrite an existing file, so the old one has to go first. Since the
  // new picture is a separate file, another hard link to the old one would keep the old pixels.
  QFile::remove(file);  // replaced as the composer does: a new file under the same name
  EXPECT_TRUE(image.save(file + QStringLiteral(".tmp"), "BMP"));
  EXPECT_TRUE(QFile::rename(file + QStringLiteral(".tmp"), file));
  return {file, image, {{QStringLiteral("Virtual-1"), {0, 0, 32, 32}, {0, 0, 32, 32}}, {QStringLiteral("HDMI-2"), {32, 0, 32, 32}, {32, 0, 32, 32}}}};
}

// A private session bus, so xfconfd starts for this test alone.
}  // namespace

TEST(DesktopWallpaper, TheDesktopIsDetectedFromTheSession) {
  struct TCase {
    const char* Desktop;
    const char* Display;
    const char* Wayland;
    const char* Swaysock;
    TDesktopKind Kind;
  };
  // The desktop name decides first: "Budgie:GNOME" counts as GNOME. Without a known name the
  // session does: a sway socket gives wlroots, an X display the plain root window, as for "i3". A
  // Wayland display alone gives none.
  const TCase cases[] = {
      {"ubuntu:GNOME", ":0", "", "", dkGnome},       {"Budgie:GNOME", ":0", "", "", dkGnome},
      {"Unity", ":0", "", "", dkGnome},              {"X-Cinnamon", ":0", "", "", dkCinnamon},
      {"MATE", ":0", "", "", dkMate},                {"KDE", "", "wayland-0", "", dkKde},
      {"XFCE", ":0", "", "", dkXfce},                {"sway", "", "wayland-1", "", dkWlroots},
      {"", "", "wayland-1", "/run/sway.sock", dkWlroots}, {"", ":1", "", "", dkX11Root},
      {"i3", ":1", "", "", dkX11Root},               {"", "", "wayland-0", "", dkNone},
      {"", "", "", "", dkNone},
  };
  for (const TCase& c : cases) {
    QProcessEnvironment env;
    auto put = [&env](const char* key, const char* value) {
      // An empty column leaves the variable out of the environment altogether instead of inserting
      // an empty value.
      if (*value) env.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    };
    put("XDG_CURRENT_DESKTOP", c.Desktop);
    put("DISPLAY", c.Display);
    put("WAYLAND_DISPLAY", c.Wayland);
    put("SWAYSOCK", c.Swaysock);
    EXPECT_EQ(DetectDesktop(env), c.Kind) << c.Desktop << " " << c.Display << " " << c.Wayland;
  }
}

TEST(DesktopWallpaper, AnUnknownDesktopIsToldSoAndNothingIsPretended) {
  TTestDir dir;
  QString why;
  EXPECT_FALSE(SetDesktopWallpaper(dkNone, TargetIn(dir, 0xFF102030), &why));
  EXPECT_EQ(why, QStringLiteral("Setting the wallpaper is not available on this desktop."));
}

TEST(DesktopWallpaper, GsettingsDesktopsSpanTheirPictureAndSeeEveryNewOne) {
  if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) GTEST_SKIP() << "skipped: gsettings not installed";
  // Set in this process's environment, so the gsettings that RunTool starts inherits it and reads
  // from the same store.
  qputenv("GSETTINGS_BACKEND", "keyfile");  // a key file in the test's private home
  struct TCase {
    TDesktopKind Kind;
    const char* Schema;
    const char* Key;
    bool Uri;
  };
  for (const TCase& c : {TCase{dkGnome, "org.gnome.desktop.background", "picture-uri", true},
                         TCase{dkCinnamon, "org.cinnamon.desktop.background", "picture-uri", true},
                         TCase{dkMate, "org.mate.background", "picture-filename", false}}) {
    SCOPED_TRACE(c.Schema);
    TTestDir dir;
    const QString schema = QString::fromLatin1(c.Schema);
    // gsettings prints a string value inside single quotes; they are removed so that the value can
    // be compared or used as a path.
    auto get = [&schema](const char* key) {
      return RunTool(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, QString::fromLatin1(key)}).remove(QLatin1Char('\''));
    };
    // GNOME and Cinnamon keep a file URL and MATE a plain path. Both end up as a local path here,
    // so the checks below serve all three.
    auto shown = [&](const char* key) { return c.Uri ? QUrl(get(key)).toLocalFile() : get(key); };
    QString why;
    TWallpaperTarget first = TargetIn(dir, 0xFFFF0000);
    ASSERT_TRUE(SetDesktopWallpaper(c.Kind, first, &why)) << why.toStdString();
    const QString firstShown = shown(c.Key);
    EXPECT_EQ(get("picture-options"), QStringLiteral("spanned"));
    if (c.Kind == dkGnome) {
      EXPECT_EQ(get("picture-uri-dark"), get("picture-uri"));
    }
    // The pictures are compared, not the paths. This has to happen before the next TargetIn call,
    // which puts a green picture in place of the red one under first.File.
    EXPECT_TRUE(QImage(firstShown) == QImage(first.File));

    // The same file rewritten: the desktop is given a name it has not seen, with the new picture.
    TWallpaperTarget second = TargetIn(dir, 0xFF00FF00);
    ASSERT_TRUE(SetDesktopWallpaper(c.Kind, second, &why)) << why.toStdString();
    const QString secondShown = shown(c.Key);
    EXPECT_NE(secondShown, firstShown);
    // The name handed out before must be gone after the change, so old copies do not pile up
    // beside the picture.
    EXPECT_FALSE(QFileInfo::exists(firstShown));
    EXPECT_EQ(QImage(secondShown).pixel(0, 0), 0xFF00FF00u);
  }
  qunsetenv("GSETTINGS_BACKEND");
}

TEST(DesktopWallpaper, XfceGetsEveryMonitorsLastImageSpanned) {
  if (QStandardPaths::findExecutable(QStringLiteral("xfconf-query")).isEmpty()) GTEST_SKIP() << "skipped: xfconf-query not installed";
  TSessionBus bus;
  ASSERT_TRUE(bus.Started());
  const QString x = QStringLiteral("xfconf-query");
  const QStringList c{QStringLiteral("-c"), QStringLiteral("xfce4-desktop")};
  // Reads one property of the xfce4-desktop channel. The result is text whatever the property's
  // type, which is why the integer style is compared with "6" below.
  auto value = [&](const QString& p) { return RunTool(x, c + QStringList{QStringLiteral("-p"), p}); };
  TTestDir dir;
  QString why;
  // No backdrop yet (xfdesktop never ran): one per monitor is created.
  ASSERT_TRUE(SetDesktopWallpaper(dkXfce, TargetIn(dir, 0xFF0000FF), &why)) << why.toStdString();
  // HDMI-2 is the second monitor of the target, so finding a backdrop for it shows that creation
  // does not stop at the first one.
  const QString made = QStringLiteral("/backdrop/screen0/monitorHDMI-2/workspace0/");
  const QString shown = value(made + QStringLiteral("last-image"));
  EXPECT_TRUE(shown.startsWith(dir.Path(QStringLiteral("KorvexWallpaper-")))) << shown.toStdString();
  EXPECT_EQ(value(made + QStringLiteral("image-style")), QStringLiteral("6"));

  // Existing backdrops, several workspaces: each one changes, nothing else does.
  const QString other = QStringLiteral("/backdrop/screen0/monitoreDP-1/workspace3/last-image");
  // The -n option creates a property that does not exist yet, and creating one needs its type. The
  // monitor eDP-1 is not in the target, so this backdrop can change only because it is already in
  // the channel.
  RunTool(x, c + QStringList{QStringLiteral("-p"), other, QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
                         QStringLiteral("-s"), QStringLiteral("/old.png")});
  // An unrelated property of the same channel, which must still be 2 after the wallpaper has
  // changed.
  RunTool(x, c + QStringList{QStringLiteral("-p"), QStringLiteral("/desktop-icons/style"), QStringLiteral("-n"), QStringLiteral("-t"),
                         QStringLiteral("int"), QStringLiteral("-s"), QStringLiteral("2")});
  ASSERT_TRUE(SetDesktopWallpaper(dkXfce, TargetIn(dir, 0xFF00FFFF), &why)) << why.toStdString();
  const QString again = value(other);
  EXPECT_NE(again, shown);
  // The backdrop made by the first call and the one added by hand must now name the same new file.
  EXPECT_EQ(value(made + QStringLiteral("last-image")), again);
  EXPECT_EQ(QImage(again).pixel(0, 0), 0xFF00FFFFu);
  EXPECT_EQ(value(QStringLiteral("/desktop-icons/style")), QStringLiteral("2"));
}

TEST(DesktopWallpaper, PerMonitorDesktopsGetOneCommandOrScriptEntryPerScreen) {
  // In swaybg's arguments -o picks the output that the following -i and -m apply to, so the order
  // within each group of three options matters.
  const TCommand sway = SwaybgCommand({{QStringLiteral("DP-1"), QStringLiteral("/w/a.png")}, {QStringLiteral("HDMI-A-1"), QStringLiteral("/w/b.png")}});
  EXPECT_EQ(sway, (TCommand{QStringLiteral("swaybg"),
                            {QStringLiteral("-o"), QStringLiteral("DP-1"), QStringLiteral("-i"), QStringLiteral("/w/a.png"), QStringLiteral("-m"),
                             QStringLiteral("center"), QStringLiteral("-o"), QStringLiteral("HDMI-A-1"), QStringLiteral("-i"),
                             QStringLiteral("/w/b.png"), QStringLiteral("-m"), QStringLiteral("center")}}));
  const QString script = PlasmaScript({{QRect(-1920, 0, 1920, 1080), QStringLiteral("/w/my \"odd\" name.png")}});
  // The monitor is keyed by its rectangle as x,y,width,height, with the negative x kept. The
  // quotes in the file name become %22, since a bare one would end the script's string early.
  EXPECT_TRUE(script.contains(QStringLiteral("\"-1920,0,1920,1080\": \"file:///w/my %22odd%22 name.png\""))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("d.writeConfig(\"FillMode\", 6);")));
  // Only backdrop images are touched.
  const std::vector<TCommand> xfce = XfceCommands({QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/last-image"),
                                                   QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/color-style"),
                                                   QStringLiteral("/backdrop/single-workspace-mode")},
                                                  {QStringLiteral("DP-1")}, QStringLiteral("/w/k.bmp"));
  // Of the three properties given, only the one ending in last-image counts, and it yields two
  // commands: first the style, then the picture.
  ASSERT_EQ(xfce.size(), 2u);
  // Style 6 ("spanning screens"), as an integer, on the image style of that backdrop.
  EXPECT_EQ(xfce[0].Args.mid(2), (QStringList{QStringLiteral("-p"), QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/image-style"),
                                              QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"),
                                              QStringLiteral("-s"), QStringLiteral("6")}));
  EXPECT_EQ(xfce[1].Args.mid(2), (QStringList{QStringLiteral("-p"), QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/last-image"),
                                              QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
                                              QStringLiteral("-s"), QStringLiteral("/w/k.bmp")}));
}

TEST(DesktopWallpaper, EachMonitorsFileIsCutAtItsPlaceInThePicture) {
  // The primary at the origin, a second monitor to its left: the picture starts at x = -64.
  TTestDir dir;
  QImage image(96, 32, QImage::Format_RGB32);
  image.fill(0xFFFF0000);
  // The painter is a temporary that ends with this statement, so the drawing is finished before
  // the image goes into the target. Columns 0 to 63 stay red and 64 to 95 turn blue.
  QPainter(&image).fillRect(64, 0, 32, 32, QColor(0, 0, 255));
  // Each monitor has its place on the desktop first and its place in the picture second. The
  // picture starts at x = -64, so DP-1 at desktop x = 0 is cut from 0 - (-64) = 64, and HDMI-1
  // from 0.
  const TWallpaperTarget t{dir.Path(QStringLiteral("KorvexWallpaper.bmp")), image,
                           {{QStringLiteral("DP-1"), {0, 0, 32, 32}, {64, 0, 32, 32}},
                            {QStringLiteral("HDMI-1"), {-64, 0, 64, 32}, {0, 0, 64, 32}}}};
  QString why;
  const std::vector<QString> first = WriteMonitorParts(t, &why);
  ASSERT_EQ(first.size(), 2u) << why.toStdString();
  const QImage primary(first[0]), left(first[1]);
  EXPECT_EQ(primary.size(), QSize(32, 32));
  EXPECT_EQ(left.size(), QSize(64, 32));
  // Opposite corners are enough to catch a cut that is off by a pixel at the colour border: a left
  // part starting at column 1 would end on blue at column 64.
  for (const auto& [part, color] : {std::pair{primary, 0xFF0000FFu}, std::pair{left, 0xFFFF0000u}})
    for (const QPoint p : {QPoint(0, 0), QPoint(part.width() - 1, part.height() - 1)}) EXPECT_EQ(part.pixel(p), color);
  // The next change uses the other names, so a desktop that caches by path reloads.
  const std::vector<QString> second = WriteMonitorParts(t, &why);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(second[0], first[0]);
  EXPECT_FALSE(QFileInfo::exists(first[0]));
}

TEST(DesktopWallpaper, TheAliasKeepsItsVersionWhenTheFileIsReplaced) {
  TTestDir dir;
  QString why;
  const TWallpaperTarget red = TargetIn(dir, 0xFFFF0000);
  const QString a = FreshAlias(red.File, &why);
  ASSERT_FALSE(a.isEmpty()) << why.toStdString();
  // Called only for its effect: it puts a blue picture at the path red.File still names. The alias
  // made before must go on showing red, and only the next alias shows blue.
  TargetIn(dir, 0xFF0000FF);
  EXPECT_EQ(QImage(a).pixel(0, 0), 0xFFFF0000u);
  const QString b = FreshAlias(red.File, &why);
  EXPECT_NE(a, b);
  EXPECT_FALSE(QFileInfo::exists(a));
  EXPECT_EQ(QImage(b).pixel(0, 0), 0xFF0000FFu);
}

TEST(Screens, MonitorListsAreReadFromText) {
  struct TCase {
    const char* Text;
    std::vector<QRect> Rects;
    int Primary;
  };
  // A star marks the primary, and without one the first monitor is it. Offsets carry their sign,
  // so "-1280+0" means x = -1280, y = 0. A missing offset, a zero width or trailing text gives an
  // empty list and a reason; the -1 is then never compared.
  const TCase cases[] = {
      {"1920x1080+0+0", {{0, 0, 1920, 1080}}, 0},
      {"1920x1080+0+0,*1280x1024-1280+0", {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}}, 1},
      {"800x600+0-600, 800x600+0+0", {{0, -600, 800, 600}, {0, 0, 800, 600}}, 0},
      {"1920x1080", {}, -1},
      {"0x1080+0+0", {}, -1},
      {"", {}, -1},
      {"1920x1080+0+0;rm", {}, -1},
  };
  for (const TCase& c : cases) {
    QString why;
    const std::vector<TScreenInfo> s = ParseScreensText(QString::fromLatin1(c.Text), &why);
    ASSERT_EQ(s.size(), c.Rects.size()) << c.Text;
    if (s.empty()) {
      EXPECT_FALSE(why.isEmpty());
    }
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].Bounds, c.Rects[i]) << c.Text;
      EXPECT_EQ(s[i].Primary, int(i) == c.Primary) << c.Text;
    }
  }
  QString why;
  // The rectangle round both monitors runs from x = -1280 to 1920, so it is 3200 wide, and the
  // taller monitor gives the height of 1080.
  EXPECT_EQ(VirtualDesktopRect(ParseScreensText(QStringLiteral("1920x1080+0+0,*1280x1024-1280+0"), &why)), QRect(-1280, 0, 3200, 1080));
}

namespace {
// swaybg needs a Wayland compositor, which cannot run here: a stand-in of that name, so the
// process handling is the real one.
TEST(DesktopWallpaper, OnWlrootsTheRestoreStopsOurSwaybgAndNoOther) {
  TTestDir dir;
  QDir().mkpath(dir.Path(QStringLiteral("bin")));
  QDir().mkpath(dir.Path(QStringLiteral("run")));
  QFile::setPermissions(dir.Path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The script runs until it gets TERM and then exits with 0. The short sleep matters because a
  // shell runs its trap only after the current command has ended.
  const QString standIn = dir.Write(QStringLiteral("bin/swaybg"), "#!/bin/sh\ntrap 'exit 0' TERM\nwhile :; do sleep 0.1; done\n");
  QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const TScopedEnv path("PATH", dir.Path(QStringLiteral("bin")).toLocal8Bit() + ':' + qgetenv("PATH"));
  const TScopedEnv desktop("XDG_CURRENT_DESKTOP", "sway");
  const TScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path(QStringLiteral("run")).toLocal8Bit());
  // The user's own background, started by the session.
  QProcess users;
  users.start(standIn, {});
  ASSERT_TRUE(users.waitForStarted());
  QString why;
  ASSERT_TRUE(SetDesktopWallpaper(dkWlroots, TargetIn(dir, 0xFF204060), &why)) << why.toStdString();
  // The process id is read from a file in the runtime folder, which is how the test tells our
  // process from the user's, as both run the same script.
  const qint64 ours = ReadWholeFile(dir.Path(QStringLiteral("run/korvex-swaybg.pid"))).trimmed().toLongLong();
  ASSERT_GT(ours, 0);
  EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(ours)));
  EXPECT_TRUE(RestoreOriginalWallpaper(&why)) << why.toStdString();
  QElapsedTimer clock;
  clock.start();
  // A process that has ended but has not been collected by its parent stays in /proc with state Z,
  // so that counts as gone too. In "123 (swaybg) S 1" the state is the third field, index 2. The
  // wait ends after five seconds.
  while (QFileInfo::exists(QStringLiteral("/proc/%1/comm").arg(ours)) &&
         ReadWholeFile(QStringLiteral("/proc/%1/stat").arg(ours)).split(' ').value(2) != "Z" && clock.elapsed() < 5000)
    QThread::msleep(20);
  const bool gone = !QFileInfo::exists(QStringLiteral("/proc/%1/comm").arg(ours)) ||
                    ReadWholeFile(QStringLiteral("/proc/%1/stat").arg(ours)).split(' ').value(2) == "Z";
  EXPECT_TRUE(gone);
  // The user's process has the same name and script, so a restore that stopped processes by name
  // would fail here.
  EXPECT_EQ(users.state(), QProcess::Running);
  // Nothing of ours left to stop: said so.
  EXPECT_FALSE(RestoreOriginalWallpaper(&why));
  users.kill();
  users.waitForFinished();
}
}  // namespace

namespace {
// The kept wallpaper comes back on a plain X root only while ours shows there.
TEST(DesktopWallpaper, TheRootIsRestoredOnlyWhileItShowsOurs) {
  if (QStandardPaths::findExecutable(QStringLiteral("hsetroot")).isEmpty()) GTEST_SKIP() << "skipped: hsetroot not installed";
  TXvfb x({64, 32});
  ASSERT_TRUE(x.Started());
  // Points this process at the private X server, so the root window that is set and queried below
  // is not the one of the desktop running the tests.
  const TScopedEnv display("DISPLAY", x.Display().toLocal8Bit());
  const TScopedEnv desktop("XDG_CURRENT_DESKTOP", QByteArray());
  TTestDir dir;
  QString why;
  // Nothing has been set on the fresh server yet, so the answer must be no before it can turn to
  // yes.
  EXPECT_FALSE(RootShowsOurPixmap());
  ASSERT_TRUE(SetRootWindowPixmap(SolidImage(64, 32, QColor(200, 10, 10)), &why)) << why.toStdString();
  EXPECT_TRUE(RootShowsOurPixmap());
  QProcess other;
  other.setProcessEnvironment(x.Environment());
  other.start(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), QStringLiteral("#10a060")});
  // hsetroot has to finish before the root is asked again, since until then our own picture could
  // still be showing.
  ASSERT_TRUE(other.waitForFinished(15000));
  EXPECT_FALSE(RootShowsOurPixmap());
}
}  // namespace
