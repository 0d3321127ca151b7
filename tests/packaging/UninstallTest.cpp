// The uninstaller: the folders it refuses, and a real prefix installation removed again in a
// home of the test's own, with foreign files beside ours that stay.
#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "platform/SystemStore.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"
#include "uninstaller/unSafety.h"
#include "uninstaller/unUninstall.h"

#include <QCryptographicHash>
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
  // ASSERT and link targets in the tests rely on this: afterwards every folder above the file
  // exists.
  QDir().mkpath(QFileInfo(file).absolutePath());
  // A fatal failure leaves only this helper; the calling test is marked as failed but goes on.
  ASSERT_TRUE(WriteWholeFile(file, bytes)) << file.toStdString();
}

TEST(Uninstaller, SpecialFoldersAndTheirAncestorsAreRefused) {
  TTestDir dir;
  const QString home = QDir::homePath();
  ASSERT_TRUE(QFile::link(home, dir.Path(QStringLiteral("to-home"))));
  QDir().mkpath(dir.Path(QStringLiteral("Korvex Wallpaper Changer")));
  // Covers the spellings of one folder as well as different folders: a trailing slash,
  // "/usr/../usr" and a symbolic link must not hide what is meant. An empty or relative path is
  // refused outright. Of the two accepted folders the first exists and the second does not, so a
  // missing folder is no reason to refuse.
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
  // Taken once for the real home and system; the next test passes lists of its own instead.
  const QStringList protectedFolders = ProtectedFolders();
  for (const auto& c : cases)
    EXPECT_EQ(!RefusedFolderReason(c.Folder, protectedFolders).isEmpty(), c.Refused) << c.Folder.toStdString();
}

// The rule on made-up paths, with nothing on disk. "/a/b" is refused because it holds the
// protected "/a/b/c", while "/a/b/c/d" lies below it and is allowed. "/a/bc" against "/a/b" shows
// that whole names are compared, not leading characters: as plain text the one begins with the
// other.
TEST(Uninstaller, AFolderIsRefusedWhenItIsOrHoldsAProtectedOne) {
  const struct {
    const char* Folder;
    QStringList Protected;
    bool Refused;
  } cases[] = {
      {"/a/b", {"/a/b/c"}, true},   {"/a/b/", {"/a/b/c"}, true}, {"/a/b/c", {"/a/b/c"}, true}, {"/", {"/a"}, true},
      {"/a/b/c/d", {"/a/b/c"}, false}, {"/a/bc", {"/a/b"}, false}, {"/a/b", {"/a/bc"}, false},
  };
  // RefusedFolderReason() answers with a text, and an empty one means accepted. Only that is
  // checked, so the wording may change freely.
  for (const auto& c : cases)
    EXPECT_EQ(!RefusedFolderReason(QLatin1String(c.Folder), c.Protected).isEmpty(), c.Refused) << c.Folder << " " << c.Protected.join(' ').toStdString();
}

// The list's lines name files inside the prefix, cleaned; a line reaching out of it is not a file of the installation.
TEST(Uninstaller, TheListNamesOnlyFilesInsideThePrefix) {
  TTestDir dir;
  // Only the form matters, 64 hex digits; none of the listed files exists, as reading the list
  // does not need them.
  const QByteArray hash(64, 'a');
  // Leading and trailing blanks, "." and doubled slashes are cleaned away, and empty lines are
  // skipped. "share/korvex/../../../outside" goes down two folders and up three, so it ends
  // outside. "share/.." stays inside but names the prefix itself, which is no file.
  Put(dir.Path(QStringLiteral("share/korvex/installed-files")),
      "bin/korvex\n"
      "  share/korvex/./system//a.png  \n"
      "\n"
      "../outside\n"
      "share/korvex/../../../outside\n"
      "/etc/passwd\n"
      "share/..\n" +
          hash + " 12 share/korvex/system/skins/Two Words.qss\n" + hash + " 12 ../outside\n");
  // Receives the rejected lines as they were written, not cleaned, so that a message can quote
  // them; for a line with hash and size only the path part arrives.
  QStringList outside;
  QStringList files;
  const QList<TInstalledFile> listed = ManifestFiles(dir.Path(), nullptr, &outside);
  for (const TInstalledFile& f : listed) files << f.Relative;
  EXPECT_EQ(files, (QStringList{"bin/korvex", "share/korvex/system/a.png", "share/korvex/system/skins/Two Words.qss"}));
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(listed.size(), 3);
  // A line with a bare path has nothing to compare the file with: size -1 and an empty hash stand
  // for "not recorded", since 0 is a possible size.
  EXPECT_EQ(listed[0].Size, -1);
  EXPECT_TRUE(listed[0].Sha256.isEmpty());
  EXPECT_EQ(listed[2].Size, 12);
  EXPECT_EQ(listed[2].Sha256, hash);
  // "../outside" appears twice, once from the bare line and once from the one with a hash:
  // rejected lines are neither merged nor sorted.
  EXPECT_EQ(outside, (QStringList{"../outside", "share/korvex/../../../outside", "/etc/passwd", "share/..", "../outside"}));
}

// Shows both sizes of cut. In the first section korvex.desktop is the only program, so the whole
// line goes; in the second it is taken out of the value and "other.desktop;" remains. Section
// headings and other types keep their place.
TEST(Uninstaller, OnlyOurMimeAppsLinesGo) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("mimeapps.list"),
                                 "[Default Applications]\n"
                                 "application/x-korvex-playlist=korvex.desktop;\n"
                                 "image/png=eog.desktop;\n"
                                 "[Added Associations]\n"
                                 "application/x-korvex-playlist=korvex.desktop;other.desktop;\n");
  // True means that the file was changed, which is why the second call and the one for a missing
  // file give false.
  EXPECT_TRUE(RemoveOurMimeAppsLines(file));
  EXPECT_EQ(ReadWholeFile(file),
            QByteArray("[Default Applications]\nimage/png=eog.desktop;\n[Added Associations]\napplication/x-korvex-playlist=other.desktop;\n"));
  EXPECT_FALSE(RemoveOurMimeAppsLines(file));  // nothing of ours left
  EXPECT_FALSE(RemoveOurMimeAppsLines(dir.Path(QStringLiteral("none.list"))));
}

// Gives each test a home below its own folder and an environment that leads child programs there.
// The variables live in `env` and reach only what Tool() starts; the test process keeps its own,
// so code called directly in a test still sees the real ones.
class PrefixUninstall : public ::testing::Test {
protected:
  void SetUp() override { UseHome(dir.Path(QStringLiteral("home"))); }
  // May be called again in the middle of a test: home, prefix and env are all set anew, and
  // whatever a test had added to env is lost.
  void UseHome(const QString& folder) {
    home = folder;
    // The per-user prefix, so prefix/share and the data home are the same folder. The
    // installation, the user's data and the trash lie side by side there, as they do for a real
    // user.
    prefix = home + QStringLiteral("/.local");
    QDir().mkpath(home);
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // Setting HOME alone would not do: where the session sets the XDG variables they win over it,
    // and the uninstaller would work in the real user's folders.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // An inherited one would move what cmake installs away from the prefix.
    env.remove(QStringLiteral("DESTDIR"));
    // Lets Qt programs start without a display server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));  // no desktop: the wallpaper step only says why not
  }
  // Reads `env` at the moment of the call, so a test can change variables between two runs. The
  // limit is three minutes, enough for an installation.
  TRun Tool(const QString& program, const QStringList& args) {
    return RunProgram(program, args, env.value(QStringLiteral("XDG_CONFIG_HOME")), env, 180000);
  }
  TTestDir dir;
  QString home, prefix;
  QProcessEnvironment env;
};

TEST_F(PrefixUninstall, OurFilesGoForeignOnesStayAndTheDataGoesToTheTrash) {
  ASSERT_EQ(Tool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KORVEX_BINARY_DIR), QStringLiteral("--prefix"), prefix}).Code, 0);
  QStringList ours;
  // Read before the uninstaller runs, as the list is itself one of the files that go.
  for (const TInstalledFile& f : ManifestFiles(prefix, nullptr)) ours << f.Relative;
  // With an empty list the loop that looks for leftovers would check nothing and pass.
  ASSERT_GT(ours.size(), 10);
  // Beside ours: another program and its menu entry, the user's own entries and ours.
  Put(prefix + QStringLiteral("/bin/other-tool"), "#!/bin/sh\n");
  Put(prefix + QStringLiteral("/share/applications/other.desktop"), "[Desktop Entry]\nName=Other\nExec=other-tool\n");
  // Two autostart entries that differ in the program they run; after the run only the foreign one
  // may be left.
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

  // No folder is given: the uninstaller has to find the prefix from where it lies. Its own program
  // is on the list too, and Linux lets a running program's file be deleted.
  const TRun run = Tool(prefix + QStringLiteral("/bin/korvex-uninstall"), {QStringLiteral("--yes")});
  EXPECT_EQ(run.Code, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Uninstall done."))) << run.Out.toStdString();
  for (const QString& f : ours) EXPECT_FALSE(QFileInfo::exists(prefix + QLatin1Char('/') + f)) << f.toStdString();
  // The folder has to go with its files, while bin and share/applications stay because something
  // foreign is in them.
  EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex")));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/other-tool")));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/applications/other.desktop")));
  EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/korvex.desktop")));
  EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/other.desktop")));
  // The heading stays with the foreign line; only our own line is cut out.
  EXPECT_EQ(ReadWholeFile(home + QStringLiteral("/.config/mimeapps.list")), QByteArray("[Default Applications]\ntext/plain=other.desktop;\n"));
  // Each folder is one entry in the trash, with its record.
  for (const QString& folder : {settings, data, cache}) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
  // The home trash belongs in the data home, which is why it turns up below .local/share.
  const QString trash = home + QStringLiteral("/.local/share/Trash");
  // Of the three equal names the data folder's keeps the plain one; the other two are found only
  // by the pattern below.
  EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/Korvex Wallpaper Changer/DefaultPlaylist.Korvex")));
  // The trash keeps each entry in two parts, the thing itself in files/ and a .trashinfo in info/
  // that tells where it came from. Three of each means that no folder replaced or swallowed
  // another.
  EXPECT_EQ(QDir(trash + QStringLiteral("/info")).entryList({QStringLiteral("Korvex Wallpaper Changer*.trashinfo")}).size(), 3);
  EXPECT_EQ(QDir(trash + QStringLiteral("/files")).entryList({QStringLiteral("Korvex Wallpaper Changer*")}, QDir::Dirs).size(), 3);
  // The confirmation, in HOME since this home has no desktop folder.
  const QStringList confirmations = QDir(home).entryList({QStringLiteral("Korvex Wallpaper Changer - uninstall confirmation *.RTF")});
  // Fatal because first() follows; the rest of the name is left open by the pattern.
  ASSERT_EQ(confirmations.size(), 1);
  EXPECT_TRUE(ReadWholeFile(home + QLatin1Char('/') + confirmations.first()).startsWith("{\\rtf1"));
}

TEST_F(PrefixUninstall, WithoutItsListOfFilesNothingIsRemoved) {
  QDir().mkpath(prefix + QStringLiteral("/bin"));
  // A file with exactly our name: without a list there is no proof that an installation put it
  // there, so the name alone must not be enough.
  Put(prefix + QStringLiteral("/bin/korvex"), "not ours to judge");
  const QString data = home + QStringLiteral("/.local/share/Korvex Wallpaper Changer");
  Put(data + QStringLiteral("/kept.txt"), "x");
  // Run from outside the prefix, the copy has to be told the folder with --folder. It lies in the
  // test's folder, where the "DebugMode" file can be put beside it.
  QFile::copy(QStringLiteral(KORVEX_BINARY_DIR) + QStringLiteral("/bin/korvex-uninstall"), dir.Path(QStringLiteral("korvex-uninstall")));
  QFile::setPermissions(dir.Path(QStringLiteral("korvex-uninstall")), QFileDevice::ExeOwner | QFileDevice::ReadOwner);
  // A "DebugMode" file beside the uninstaller keeps the data folder.
  Put(dir.Path(QStringLiteral("DebugMode")), "");
  const TRun run = Tool(dir.Path(QStringLiteral("korvex-uninstall")), {QStringLiteral("--yes"), QStringLiteral("--folder"), prefix});
  // Exit code 1 says that the run finished but something was left, which matches the message
  // checked next.
  EXPECT_EQ(run.Code, 1) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Some items were left in place; see above.")));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/korvex")));
  EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/kept.txt")));
}

// A line as the build writes it: SHA-256, size, path.
QByteArray Listed(const QByteArray& content, const char* path) {
  // For "picture" this gives the 64 hex digits, then " 7 " and the path. The content is passed in
  // and not read from disk, so a case can record something other than what lies there and so play
  // a file changed after the installation.
  return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + ' ' + QByteArray::number(content.size()) + ' ' + path + '\n';
}

// exists() follows a link and is false when the target is gone; the second half still counts such
// a link as there.
bool Present(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// A damaged or foreign list in a shared prefix (~/.local) with a folder of ours linked to the
// user's own: only what really lies in the installation and is what was installed goes.
TEST_F(PrefixUninstall, ADamagedListRemovesNothingButOurOwnFiles) {
  // In the case of changed files both programs on disk hold 19 bytes. The list records 17 for
  // bin/korvex, so the size gives it away; for bin/korvexctl it records 19 too, and only the hash
  // differs. Splash.png matches in both and goes. In the last case the lines are bare, so known
  // names are removed without a comparison.
  const struct {
    const char* Case;
    // The list's text without its own closing line, which the loop adds.
    QByteArray Lines;
    // 1 as soon as a listed entry has to stay, 0 when everything on the list could go.
    int Code;
    // A link may be in either of them: the unlisted "docs" stays, while the listed "notes.txt"
    // goes and the file it points to does not.
    QStringList Kept, Gone;  // below the home
    // Paths the output must name as left in place, each on a line of its own.
    QStringList Reported;
  } cases[] = {
      {"a folder of ours linked to the user's", "share/korvex/docs/thesis.txt\n" + Listed("my thesis", "share/korvex/docs/thesis.txt"), 1,
       {"Projects/thesis.txt", ".local/share/korvex/docs"}, {}, {"share/korvex/docs/thesis.txt"}},
      {"another program's names", "bin/othertool\nshare/keyrings/login.keyring\nshare/applications/firefox.desktop\n", 1,
       {".local/bin/othertool", ".local/share/keyrings/login.keyring", ".local/share/applications/firefox.desktop"}, {},
       {"bin/othertool", "share/keyrings/login.keyring", "share/applications/firefox.desktop"}},
      {"lines out of the prefix", "../outside.txt\nshare/korvex/../../../outside.txt\n" + Listed("mine", "../outside.txt"), 1,
       {"outside.txt"}, {}, {"../outside.txt", "share/korvex/../../../outside.txt"}},
      {"files changed since they were installed (in size, in content)",
       Listed("#!/bin/sh\n# ours\n", "bin/korvex") + Listed("#!/bin/sh\n# ours!!\n", "bin/korvexctl") + Listed("picture", "share/korvex/system/Splash.png"), 1,
       {".local/bin/korvex", ".local/bin/korvexctl"}, {".local/share/korvex/system/Splash.png"}, {"bin/korvex", "bin/korvexctl"}},
      {"our names in an older list, and a link of ours",
       "bin/korvex\nshare/korvex/system/Splash.png\nshare/icons/hicolor/48x48/apps/korvex.png\nshare/korvex/notes.txt\n", 0,
       {"Projects/notes.txt", ".local/share/korvex/docs"},
       {".local/bin/korvex", ".local/share/korvex/system", ".local/share/icons/hicolor/48x48/apps/korvex.png", ".local/share/korvex/notes.txt"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // Every case gets a fresh folder, so nothing removed or left by one case can decide the next.
    TTestDir round;
    UseHome(round.Path(QStringLiteral("home")));
    // Written in every round, whether the case lists them or not. Their text differs from every
    // content recorded in the cases, so a changed file would show.
    for (const char* f : {"Projects/thesis.txt", "Projects/notes.txt", "outside.txt", ".local/bin/othertool", ".local/share/keyrings/login.keyring",
                          ".local/share/applications/firefox.desktop", ".local/share/icons/hicolor/48x48/apps/korvex.png"})
      Put(home + QLatin1Char('/') + QLatin1String(f), "the user's");
    Put(prefix + QStringLiteral("/bin/korvex"), "#!/bin/sh\n# theirs\n");
    Put(prefix + QStringLiteral("/bin/korvexctl"), "#!/bin/sh\n# theirs\n");
    Put(prefix + QStringLiteral("/share/korvex/system/Splash.png"), "picture");
    // The target comes first, the link's own name second. The link needs an existing share/korvex,
    // which the Splash.png written just before has created. Through it,
    // share/korvex/docs/thesis.txt is really Projects/thesis.txt in the user's home.
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/Projects"), prefix + QStringLiteral("/share/korvex/docs")));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/Projects/notes.txt"), prefix + QStringLiteral("/share/korvex/notes.txt")));
    // Each list ends with its own name, as a built one does, so that the list can be removed as
    // well.
    Put(prefix + QStringLiteral("/share/korvex/installed-files"), c.Lines + "share/korvex/installed-files\n");
    const QString tool = round.Path(QStringLiteral("korvex-uninstall"));
    // The copy keeps the executable permission. It lies beside the home, not in the prefix, so it
    // is no part of the installation being judged.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEX_BINARY_DIR) + QStringLiteral("/bin/korvex-uninstall"), tool));

    const TRun run = Tool(tool, {QStringLiteral("--yes"), QStringLiteral("--folder"), prefix});
    EXPECT_EQ(run.Code, c.Code) << run.Out.toStdString();
    for (const QString& f : c.Kept) EXPECT_TRUE(Present(home + QLatin1Char('/') + f)) << f.toStdString();
    // Checked in every round, not only where a case lists them: no list may reach through a link
    // to the files behind it.
    EXPECT_EQ(ReadWholeFile(home + QStringLiteral("/Projects/thesis.txt")), QByteArray("the user's"));
    EXPECT_EQ(ReadWholeFile(home + QStringLiteral("/Projects/notes.txt")), QByteArray("the user's"));
    for (const QString& f : c.Gone) EXPECT_FALSE(Present(home + QLatin1Char('/') + f)) << f.toStdString();
    const QStringList lines = run.Out.split(QLatin1Char('\n'));
    // A path inside the prefix is printed in full and ends with "/bin/korvex"; one outside is
    // quoted as the list has it, after ": ". Matching the end of the line accepts both, and "Left
    // in place" in the same line makes sure that it is the report and not some other mention.
    for (const QString& r : c.Reported)
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return l.contains(QStringLiteral("Left in place")) && (l.endsWith(QLatin1Char('/') + r) || l.endsWith(QStringLiteral(": ") + r));
      })) << r.toStdString() << "\n" << run.Out.toStdString();
    // The closing message and the exit code have to agree: done only with 0.
    EXPECT_EQ(run.Out.contains(QStringLiteral("Uninstall done.")), c.Code == 0) << run.Out.toStdString();
  }
}

// The user's own folder given as the data folder and entries named like ours but running
// another program stay; ours go.
TEST_F(PrefixUninstall, TheUsersOwnFolderAndEntriesStay) {
  // The setting below is written by the test process itself, so the name has to be set here first
  // and not only in the programs it starts.
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  const QString mine = home + QStringLiteral("/Pictures/Mine");
  Put(mine + QStringLiteral("/photo.jpg"), "photo");
  {
    // `env` reaches child programs only. For the direct write, the process's own variable has to
    // point to the same configuration folder the uninstaller will read; the braces limit that to
    // this one call.
    TScopedEnv config("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("Software\\ZenloDesign\\Korvex Wallpaper Changer"), QStringLiteral("App data path"), mine));
  }
  // A list that names nothing but itself: the folder counts as an installation, and everything
  // else the test checks depends on the settings and the entries.
  Put(prefix + QStringLiteral("/share/korvex/installed-files"), "share/korvex/installed-files\n");
  // What an entry runs decides, not its file name or title. The first is called Korvex Notes but
  // runs notes, the second has korvex only as an argument, and the third runs the program of this
  // prefix, in quotes and with an option behind it.
  const struct {
    const char* Entry;
    QByteArray Text;
    bool Kept;
  } entries[] = {
      {".local/share/applications/korvex.desktop", "[Desktop Entry]\nName=Korvex Notes\nExec=notes %f\n", true},
      {"Desktop/korvex.desktop", "[Desktop Entry]\nName=Notes\nExec=/opt/notes/bin/notes --korvex\n", true},
      {".config/autostart/korvex.desktop", "[Desktop Entry]\nName=Korvex\nExec=\"" + prefix.toUtf8() + "/bin/korvex\" --minimized\n", false},
  };
  for (const auto& e : entries) Put(home + QLatin1Char('/') + QLatin1String(e.Entry), e.Text);
  const QString tool = dir.Path(QStringLiteral("korvex-uninstall"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEX_BINARY_DIR) + QStringLiteral("/bin/korvex-uninstall"), tool));

  const TRun run = Tool(tool, {QStringLiteral("--yes"), QStringLiteral("--folder"), prefix});
  // The data folder that had to stay is enough for exit code 1, although the other steps went
  // through.
  EXPECT_EQ(run.Code, 1) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("This folder is not named Korvex Wallpaper Changer."))) << run.Out.toStdString();
  EXPECT_EQ(ReadWholeFile(mine + QStringLiteral("/photo.jpg")), QByteArray("photo"));
  for (const auto& e : entries) EXPECT_EQ(QFileInfo::exists(home + QLatin1Char('/') + QLatin1String(e.Entry)), e.Kept) << e.Entry;
  // A refused data folder does not stop the rest: the installation's own files still go.
  EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex/installed-files")));
}
}  // namespace

// The wallpaper from before comes back: a plain X root, and GNOME's settings (a keyfile).
TEST_F(PrefixUninstall, TheWallpaperFromBeforeComesBack) {
  if (QStandardPaths::findExecutable(QStringLiteral("hsetroot")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
    GTEST_SKIP() << "skipped: hsetroot or gsettings not installed";
  ASSERT_EQ(Tool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KORVEX_BINARY_DIR), QStringLiteral("--prefix"), prefix}).Code, 0);
  // A virtual X server of the test's own, so the real desktop keeps its wallpaper. The picture
  // below has the same 640 by 480, so it covers the root whole.
  TXvfb x({640, 480});
  ASSERT_TRUE(x.Started());
  const QProcessEnvironment display = x.Environment();
  // UseHome() removed DISPLAY; from here on the child programs see the virtual screen and its
  // access key.
  env.insert(QStringLiteral("DISPLAY"), display.value(QStringLiteral("DISPLAY")));
  env.insert(QStringLiteral("XAUTHORITY"), display.value(QStringLiteral("XAUTHORITY")));
  // With a desktop named here its own settings would be used, and this test is about the bare root
  // window.
  env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
  QImage photo(640, 480, QImage::Format_RGB32);
  photo.fill(qRgb(250, 200, 20));
  ASSERT_TRUE(photo.save(dir.Path(QStringLiteral("photo.png"))));

  // A plain root: the user's colour, then ours, then the user's again.
  ASSERT_EQ(Tool(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), QStringLiteral("#1060a0")}).Code, 0);
  // Taken after hsetroot has filled the root, so it holds the user's colour, 16, 96, 160, and not
  // the server's initial state.
  const QImage before = x.ReadRoot();
  ASSERT_EQ(Tool(prefix + QStringLiteral("/bin/korvexctl"), {QStringLiteral("set"), dir.Path(QStringLiteral("photo.png"))}).Code, 0);
  // Proves that our picture, 250, 200, 20, really replaced the colour; otherwise the comparison at
  // the end would pass without anything having been restored.
  ASSERT_NE(x.ReadRoot().pixel(10, 10), before.pixel(10, 10));
  TRun run = Tool(prefix + QStringLiteral("/bin/korvex-uninstall"), {QStringLiteral("--yes")});
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Original wallpaper restored."))) << run.Out.toStdString();
  // Compares the whole picture, not one pixel, so a partly restored root fails.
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
  // Keeps GSettings in a file below the configuration home instead of the session's dconf. The
  // real desktop's settings stay untouched, and each round starts with defaults.
  env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
  QImage photo(640, 480, QImage::Format_RGB32);
  photo.fill(qRgb(20, 200, 20));
  ASSERT_TRUE(photo.save(dir.Path(QStringLiteral("photo.png"))));
  const QString schema = QStringLiteral("org.gnome.desktop.background");
  // gsettings prints strings in single quotes, which is why the expected values below are put in
  // quotes as well.
  auto get = [&](const char* key) { return Tool(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, QString::fromLatin1(key)}).Out.trimmed(); };
  // The first round leaves our wallpaper showing; in the second the user picks another one before
  // the uninstaller runs, and that choice must win.
  for (bool userChangesIt : {false, true}) {
    SCOPED_TRACE(userChangesIt ? "the user chose another" : "ours shows");
    TTestDir round;
    // Set one by one and not with UseHome(), which would build `env` anew and lose the display,
    // the desktop name and the settings backend.
    env.insert(QStringLiteral("HOME"), round.Path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), round.Path(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), round.Path(QStringLiteral(".local/share")));
    const QString local = round.Path(QStringLiteral(".local"));
    ASSERT_EQ(Tool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KORVEX_BINARY_DIR), QStringLiteral("--prefix"), local}).Code, 0);
    // The file is never created: only the address stored in the settings is compared, not a
    // picture shown.
    const QString mine = QUrl::fromLocalFile(dir.Path(QStringLiteral("mine.jpg"))).toString();
    ASSERT_EQ(Tool(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), mine}).Code, 0);
    // A value other than the picture itself, to show that the way it is laid out comes back too.
    ASSERT_EQ(Tool(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-options"), QStringLiteral("zoom")}).Code, 0);
    ASSERT_EQ(Tool(local + QStringLiteral("/bin/korvexctl"), {QStringLiteral("set"), dir.Path(QStringLiteral("photo.png"))}).Code, 0);
    // Makes sure our wallpaper is set before the uninstaller runs; without it the first round
    // would find the user's picture simply because nothing had changed it.
    ASSERT_TRUE(get("picture-uri").contains(QStringLiteral("KorvexWallpaper"))) << get("picture-uri").toStdString();
    const QString later = QUrl::fromLocalFile(dir.Path(QStringLiteral("later.jpg"))).toString();
    if (userChangesIt) Tool(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), later});
    Tool(local + QStringLiteral("/bin/korvex-uninstall"), {QStringLiteral("--yes")});
    // Expects the earlier address when ours was still showing, and the later one when the user had
    // already moved on.
    EXPECT_EQ(get("picture-uri"), QLatin1Char('\'') + (userChangesIt ? later : mine) + QLatin1Char('\''));
    if (!userChangesIt) {
      // The test never sets the dark key itself; after the run it is expected to hold the same
      // earlier picture as the light one.
      EXPECT_EQ(get("picture-uri-dark"), QLatin1Char('\'') + mine + QLatin1Char('\''));
      EXPECT_EQ(get("picture-options"), QStringLiteral("'zoom'"));
    }
  }
}
