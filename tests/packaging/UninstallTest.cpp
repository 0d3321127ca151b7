// The uninstaller: the folders it refuses, and a real prefix installation removed again in a
// home of the test's own, with foreign files beside ours that stay.
#include "common/ccLog.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"
#include "uninstaller/unSafety.h"
#include "uninstaller/unUninstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// The file with its folders.
void Put(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  ASSERT_TRUE(WriteWholeFile(file, bytes)) << file.toStdString();
}

TEST(Uninstaller, SpecialFoldersAndTheirAncestorsAreRefused) {
  TTestDir dir;
  const QString home = QDir::homePath();
  ASSERT_TRUE(QFile::link(home, dir.Path(QStringLiteral("to-home"))));
  QDir().mkpath(dir.Path(QStringLiteral("Korvex Wallpaper Changer")));
  const struct {
    QString Folder;
    bool Refused;
  } cases[] = {
      {QStringLiteral("/"), true},
      {home, true},
      {home + QStringLiteral("/"), true},
      {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), true},
      {QStringLiteral("/usr/bin"), true},
      {QStringLiteral("/usr/../usr"), true},
      {QStringLiteral("/etc"), true},
      {QStringLiteral("/tmp"), true},
      {dir.Path(QStringLiteral("to-home")), true},         // a link to the home folder
      {QFileInfo(home).absolutePath(), true},              // holds the home folder
      {QStringLiteral("relative/folder"), true},
      {QString(), true},
      {dir.Path(QStringLiteral("Korvex Wallpaper Changer")), false},
      {home + QStringLiteral("/.local/share/korvex-test-nothing"), false},
  };
  const QStringList protectedFolders = ProtectedFolders();
  for (const auto& c : cases)
    EXPECT_EQ(!RefusedFolderReason(c.Folder, protectedFolders).isEmpty(), c.Refused) << c.Folder.toStdString();
}

TEST(Uninstaller, OnlyOurMimeAppsLinesGo) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("mimeapps.list"),
                                 "[Default Applications]\n"
                                 "application/x-korvex-playlist=korvex.desktop;\n"
                                 "image/png=eog.desktop;\n"
                                 "[Added Associations]\n"
                                 "application/x-korvex-playlist=korvex.desktop;other.desktop;\n");
  EXPECT_TRUE(RemoveOurMimeAppsLines(file));
  EXPECT_EQ(ReadWholeFile(file),
            QByteArray("[Default Applications]\nimage/png=eog.desktop;\n[Added Associations]\napplication/x-korvex-playlist=other.desktop;\n"));
  EXPECT_FALSE(RemoveOurMimeAppsLines(file));  // nothing of ours left
  EXPECT_FALSE(RemoveOurMimeAppsLines(dir.Path(QStringLiteral("none.list"))));
}

class PrefixUninstall : public ::testing::Test {
protected:
  void SetUp() override {
    home = dir.Path(QStringLiteral("home"));
    prefix = home + QStringLiteral("/.local");
    QDir().mkpath(home);
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.remove(QStringLiteral("DESTDIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));  // no desktop: the wallpaper step only says why not
  }
  TRun Tool(const QString& program, const QStringList& args) {
    return RunProgram(program, args, env.value(QStringLiteral("XDG_CONFIG_HOME")), env, 180000);
  }
  TTestDir dir;
  QString home, prefix;
  QProcessEnvironment env;
};

TEST_F(PrefixUninstall, OurFilesGoForeignOnesStayAndTheDataGoesToTheTrash) {
  ASSERT_EQ(Tool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KORVEX_BINARY_DIR), QStringLiteral("--prefix"), prefix}).Code, 0);
  const QStringList ours = QString::fromUtf8(ReadWholeFile(prefix + QStringLiteral("/share/korvex/installed-files"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GT(ours.size(), 10);
  // Beside ours: another program and its menu entry, the user's own entries and ours.
  Put(prefix + QStringLiteral("/bin/other-tool"), "#!/bin/sh\n");
  Put(prefix + QStringLiteral("/share/applications/other.desktop"), "[Desktop Entry]\nName=Other\nExec=other-tool\n");
  Put(home + QStringLiteral("/.config/autostart/korvex.desktop"), "[Desktop Entry]\nExec=korvex\n");
  Put(home + QStringLiteral("/.config/autostart/other.desktop"), "[Desktop Entry]\nExec=other-tool\n");
  Put(home + QStringLiteral("/.config/mimeapps.list"),
                 "[Default Applications]\napplication/x-korvex-playlist=korvex.desktop;\ntext/plain=other.desktop;\n");
  // The settings, the data and the cache, each in its own home.
  const QString settings = home + QStringLiteral("/.config/Korvex Wallpaper Changer");
  const QString data = home + QStringLiteral("/.local/share/Korvex Wallpaper Changer");
  const QString cache = home + QStringLiteral("/.cache/Korvex Wallpaper Changer");
  Put(settings + QStringLiteral("/Korvex Wallpaper Changer.ini"), "[Korvex Wallpaper Changer]\nx=1\n");
  Put(data + QStringLiteral("/DefaultPlaylist.Korvex"), "list");
  Put(cache + QStringLiteral("/Thumbs/a.jpg"), "thumb");

  const TRun run = Tool(prefix + QStringLiteral("/bin/korvex-uninstall"), {QStringLiteral("--yes")});
  EXPECT_EQ(run.Code, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Uninstall done."))) << run.Out.toStdString();
  for (const QString& f : ours) EXPECT_FALSE(QFileInfo::exists(prefix + QLatin1Char('/') + f)) << f.toStdString();
  EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex")));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/other-tool")));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/applications/other.desktop")));
  EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/korvex.desktop")));
  EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/other.desktop")));
  EXPECT_EQ(ReadWholeFile(home + QStringLiteral("/.config/mimeapps.list")), QByteArray("[Default Applications]\ntext/plain=other.desktop;\n"));
  // Each folder is one entry in the trash, with its record.
  for (const QString& folder : {settings, data, cache}) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
  const QString trash = home + QStringLiteral("/.local/share/Trash");
  EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/Korvex Wallpaper Changer/DefaultPlaylist.Korvex")));
  EXPECT_EQ(QDir(trash + QStringLiteral("/info")).entryList({QStringLiteral("Korvex Wallpaper Changer*.trashinfo")}).size(), 3);
  EXPECT_EQ(QDir(trash + QStringLiteral("/files")).entryList({QStringLiteral("Korvex Wallpaper Changer*")}, QDir::Dirs).size(), 3);
  // The confirmation, in HOME since this home has no desktop folder.
  const QStringList confirmations = QDir(home).entryList({QStringLiteral("Korvex Wallpaper Changer - uninstall confirmation *.RTF")});
  ASSERT_EQ(confirmations.size(), 1);
  EXPECT_TRUE(ReadWholeFile(home + QLatin1Char('/') + confirmations.first()).startsWith("{\\rtf1"));
}

TEST_F(PrefixUninstall, WithoutItsListOfFilesNothingIsRemoved) {
  QDir().mkpath(prefix + QStringLiteral("/bin"));
  Put(prefix + QStringLiteral("/bin/korvex"), "not ours to judge");
  const QString data = home + QStringLiteral("/.local/share/Korvex Wallpaper Changer");
  Put(data + QStringLiteral("/kept.txt"), "x");
  QFile::copy(QStringLiteral(KORVEX_BINARY_DIR) + QStringLiteral("/bin/korvex-uninstall"), dir.Path(QStringLiteral("korvex-uninstall")));
  QFile::setPermissions(dir.Path(QStringLiteral("korvex-uninstall")), QFileDevice::ExeOwner | QFileDevice::ReadOwner);
  // A "DebugMode" file beside the uninstaller keeps the data folder.
  Put(dir.Path(QStringLiteral("DebugMode")), "");
  const TRun run = Tool(dir.Path(QStringLiteral("korvex-uninstall")), {QStringLiteral("--yes"), QStringLiteral("--folder"), prefix});
  EXPECT_EQ(run.Code, 1) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Some items were left in place; see above.")));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/korvex")));
  EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/kept.txt")));
}
}  // namespace

// The wallpaper from before comes back: a plain X root, and GNOME's settings (a keyfile).
TEST_F(PrefixUninstall, TheWallpaperFromBeforeComesBack) {
  if (QStandardPaths::findExecutable(QStringLiteral("hsetroot")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
    GTEST_SKIP() << "skipped: hsetroot or gsettings not installed";
  ASSERT_EQ(Tool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KORVEX_BINARY_DIR), QStringLiteral("--prefix"), prefix}).Code, 0);
  TXvfb x({640, 480});
  ASSERT_TRUE(x.Started());
  const QProcessEnvironment display = x.Environment();
  env.insert(QStringLiteral("DISPLAY"), display.value(QStringLiteral("DISPLAY")));
  env.insert(QStringLiteral("XAUTHORITY"), display.value(QStringLiteral("XAUTHORITY")));
  env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
  QImage photo(640, 480, QImage::Format_RGB32);
  photo.fill(qRgb(250, 200, 20));
  ASSERT_TRUE(photo.save(dir.Path(QStringLiteral("photo.png"))));

  // A plain root: the user's colour, then ours, then the user's again.
  ASSERT_EQ(Tool(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), QStringLiteral("#1060a0")}).Code, 0);
  const QImage before = x.ReadRoot();
  ASSERT_EQ(Tool(prefix + QStringLiteral("/bin/korvexctl"), {QStringLiteral("set"), dir.Path(QStringLiteral("photo.png"))}).Code, 0);
  ASSERT_NE(x.ReadRoot().pixel(10, 10), before.pixel(10, 10));
  TRun run = Tool(prefix + QStringLiteral("/bin/korvex-uninstall"), {QStringLiteral("--yes")});
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Original wallpaper restored."))) << run.Out.toStdString();
  EXPECT_TRUE(x.ReadRoot() == before);
}

TEST_F(PrefixUninstall, GnomeGetsItsPictureBackUnlessTheUserChoseAnother) {
  if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) GTEST_SKIP() << "skipped: gsettings not installed";
  TXvfb x({640, 480});
  ASSERT_TRUE(x.Started());
  const QProcessEnvironment display = x.Environment();
  env.insert(QStringLiteral("DISPLAY"), display.value(QStringLiteral("DISPLAY")));
  env.insert(QStringLiteral("XAUTHORITY"), display.value(QStringLiteral("XAUTHORITY")));
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
  env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
  QImage photo(640, 480, QImage::Format_RGB32);
  photo.fill(qRgb(20, 200, 20));
  ASSERT_TRUE(photo.save(dir.Path(QStringLiteral("photo.png"))));
  const QString schema = QStringLiteral("org.gnome.desktop.background");
  auto get = [&](const char* key) { return Tool(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, QString::fromLatin1(key)}).Out.trimmed(); };
  for (bool userChangesIt : {false, true}) {
    SCOPED_TRACE(userChangesIt ? "the user chose another" : "ours shows");
    TTestDir round;
    env.insert(QStringLiteral("HOME"), round.Path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), round.Path(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), round.Path(QStringLiteral(".local/share")));
    const QString local = round.Path(QStringLiteral(".local"));
    ASSERT_EQ(Tool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KORVEX_BINARY_DIR), QStringLiteral("--prefix"), local}).Code, 0);
    const QString mine = QUrl::fromLocalFile(dir.Path(QStringLiteral("mine.jpg"))).toString();
    ASSERT_EQ(Tool(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), mine}).Code, 0);
    ASSERT_EQ(Tool(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-options"), QStringLiteral("zoom")}).Code, 0);
    ASSERT_EQ(Tool(local + QStringLiteral("/bin/korvexctl"), {QStringLiteral("set"), dir.Path(QStringLiteral("photo.png"))}).Code, 0);
    ASSERT_TRUE(get("picture-uri").contains(QStringLiteral("KorvexWallpaper"))) << get("picture-uri").toStdString();
    const QString later = QUrl::fromLocalFile(dir.Path(QStringLiteral("later.jpg"))).toString();
    if (userChangesIt) Tool(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), later});
    Tool(local + QStringLiteral("/bin/korvex-uninstall"), {QStringLiteral("--yes")});
    EXPECT_EQ(get("picture-uri"), QLatin1Char('\'') + (userChangesIt ? later : mine) + QLatin1Char('\''));
    if (!userChangesIt) {
      EXPECT_EQ(get("picture-uri-dark"), QLatin1Char('\'') + mine + QLatin1Char('\''));
      EXPECT_EQ(get("picture-options"), QStringLiteral("'zoom'"));
    }
  }
}
