// What an installation holds, into a prefix and into a staging folder, and as a Debian
// package: every file where the desktop looks for it, the list the uninstaller reads, the
// caches only where no package manager is in charge; and the first run's menu entry.
#include "platform/Shortcuts.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
// Runs one program to its end and hands back its exit code, standard output and standard error in
// the order of TRun's fields. A crash has no exit code of its own and is reported as -1, so a
// check for 0 fails on it too.
TRun Tool(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  // Has to come before start(): the child receives its environment when it is launched.
  p.setProcessEnvironment(env);
  p.start(program, args);
  // QProcess would wait 30 seconds by default; installing and packing get three minutes.
  p.waitForFinished(180000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// CMake puts DESTDIR in front of the whole prefix: with destdir "/x/stage" and prefix "/usr" the
// program lands in "/x/stage/usr/bin/korvex". Without a destdir the variable is removed from the
// child's environment, since one inherited from a packaging shell would send the files away from
// the prefix the test looks into.
TRun Install(const QString& prefix, const QString& destdir = QString()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (destdir.isEmpty()) env.remove(QStringLiteral("DESTDIR"));
  else env.insert(QStringLiteral("DESTDIR"), destdir);
  // Installs out of the build tree fixed at compile time, so the whole project has to be built
  // before these tests run.
  return Tool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KORVEX_BINARY_DIR), QStringLiteral("--prefix"), prefix}, env);
}

// Paths relative to the prefix, which the tests join to their own root. They are the files that
// must be there, not a full inventory; the comparison of Listed() with FilesBelow() covers
// everything else.
const QStringList kShipped = {"bin/korvex",
                              "bin/korvexctl",
                              "bin/korvex-uninstall",
                              "share/applications/korvex.desktop",
                              "share/mime/packages/korvex.xml",
                              "share/icons/hicolor/scalable/apps/korvex.svg",
                              "share/icons/hicolor/48x48/apps/korvex.png",
                              "share/icons/hicolor/256x256/apps/korvex.png",
                              "share/korvex/system/MonitLandscape.png",
                              "share/korvex/system/Panic.png",
                              "share/korvex/system/Lang/How to translate.rtf",
                              "share/korvex/system/Online images/Default online images.txt",
                              "share/korvex/installed-files"};

// The paths the list names; every installed file's line also carries its size and SHA-256,
// which must be those of the file as installed (the list cannot carry its own).
QStringList Listed(const QString& root) {
  QStringList paths;
  // The path comes last and takes the rest of the line, because names may hold blanks, as "How to
  // translate.rtf" does. Only lowercase hex digits match, the form toHex() gives in the comparison
  // below.
  const QRegularExpression line(QStringLiteral("^([0-9a-f]{64}) ([0-9]+) (.+)$"));
  for (const QString& l : QString::fromUtf8(ReadWholeFile(root + QStringLiteral("/share/korvex/installed-files"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = line.match(l);
    // The bare line still counts as a listed path: FilesBelow() finds the list on disk as well,
    // and the two results have to be equal.
    if (l == QLatin1String("share/korvex/installed-files")) {
      paths << l;
      continue;
    }
    // EXPECT and a continue instead of ASSERT: GoogleTest's fatal checks return without a value,
    // which a function returning a list cannot do. A malformed line therefore fails the test, and
    // the remaining lines are still examined.
    EXPECT_TRUE(m.hasMatch()) << l.toStdString();
    if (!m.hasMatch()) continue;
    // The listed path is taken relative to `root`, so for a staged installation the caller passes
    // the folder that stands for the prefix, "stage/usr", not the stage itself.
    const QByteArray bytes = ReadWholeFile(root + QLatin1Char('/') + m.captured(3));
    EXPECT_EQ(m.captured(2).toLongLong(), bytes.size()) << l.toStdString();
    EXPECT_EQ(m.captured(1).toLatin1(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) << l.toStdString();
    paths << m.captured(3);
  }
  // In the order of the list and with repeated lines kept. Callers sort before comparing, and a
  // file listed twice makes that comparison fail.
  return paths;
}

// Every file below `root`, relative to it.
QStringList FilesBelow(const QString& root) {
  QStringList out;
  // Only files are collected, so empty folders never show up; names starting with a dot are passed
  // over too, as QDir::Hidden is not asked for. A root that does not exist gives an empty list.
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  // The iterator promises no order, and the callers compare whole lists with ==.
  out.sort();
  return out;
}
}  // namespace

TEST(Installation, IntoAPrefixWithTheDesktopsCaches) {
  TTestDir dir;
  const QString prefix = dir.Path(QStringLiteral("prefix"));
  const TRun installed = Install(prefix);
  ASSERT_EQ(installed.Code, 0) << installed.Err.toStdString();
  for (const QString& f : kShipped) EXPECT_TRUE(QFileInfo(prefix + QLatin1Char('/') + f).isFile()) << f.toStdString();
  EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/korvex")).isExecutable());

  // The list names exactly what was installed; the caches the tools made are not ours to list.
  QStringList listed = Listed(prefix);
  listed.sort();
  QStringList ours;
  // update-mime-database writes many files below share/mime, of which only packages/ holds
  // sources: share/mime/packages/korvex.xml stays in the comparison, share/mime/mime.cache drops
  // out. Caches elsewhere are recognised by their ending.
  for (const QString& f : FilesBelow(prefix))
    if (!f.startsWith(QLatin1String("share/mime/")) || f.startsWith(QLatin1String("share/mime/packages/")))
      if (!f.endsWith(QLatin1String(".cache"))) ours << f;
  // Equality works both ways: it catches an installed file the list forgets, which an uninstaller
  // would leave behind, and a listed file that was not installed.
  EXPECT_EQ(listed, ours);
  // The filter above would hide a cache step that never ran, so one of its results is asked for by
  // name.
  EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/share/mime/mime.cache")).isFile());

  const TRun valid = Tool(QStringLiteral("desktop-file-validate"), {prefix + QStringLiteral("/share/applications/korvex.desktop")});
  EXPECT_EQ(valid.Code, 0) << valid.Out.toStdString() << valid.Err.toStdString();

  // A playlist is known by the installed type, by name and by its first bytes.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Replaces the system's data folders instead of adding to them, so the type can only come from
  // the prefix. The data home below points to a folder nobody filled, which keeps the types of the
  // user running the test out as well.
  env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix + QStringLiteral("/share"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.Path(QStringLiteral("data-home")));
  const QString playlist = dir.Write(QStringLiteral("Holidays.Korvex"), "*KorvexPlaylist\r\n");
  // The same bytes under a name that says nothing: here the type can only be found by the content,
  // while the first file also has its ending.
  const QString renamed = dir.Write(QStringLiteral("holidays.dat"), "*KorvexPlaylist\r\n");
  for (const QString& f : {playlist, renamed}) {
    const TRun type = Tool(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), f}, env);
    EXPECT_TRUE(type.Out.contains(QStringLiteral("application/x-korvex-playlist"))) << f.toStdString() << ": " << type.Out.toStdString();
  }
  // The installed program runs from there.
  EXPECT_EQ(Tool(prefix + QStringLiteral("/bin/korvexctl"), {QStringLiteral("--version")}).Code, 0);
}

TEST(Installation, IntoAStagingFolderLeavesTheCachesToThePackageManager) {
  TTestDir dir;
  const QString stage = dir.Path(QStringLiteral("stage"));
  // The prefix stays "/usr", as in a package, but every file goes below the stage; the real /usr
  // is not written.
  const TRun installed = Install(QStringLiteral("/usr"), stage);
  ASSERT_EQ(installed.Code, 0) << installed.Err.toStdString();
  for (const QString& f : kShipped) EXPECT_TRUE(QFileInfo(stage + QStringLiteral("/usr/") + f).isFile()) << f.toStdString();
  // The three caches are shared by all installed programs, and the package manager's triggers
  // rebuild them. Shipped in a package, they would collide with those of other packages.
  EXPECT_FALSE(QFileInfo::exists(stage + QStringLiteral("/usr/share/mime/mime.cache")));
  EXPECT_FALSE(QFileInfo::exists(stage + QStringLiteral("/usr/share/applications/mimeinfo.cache")));
  EXPECT_FALSE(QFileInfo::exists(stage + QStringLiteral("/usr/share/icons/hicolor/icon-theme.cache")));
  QStringList listed = Listed(stage + QStringLiteral("/usr"));
  listed.sort();
  // No filter this time: without caches the folder must hold the listed files and nothing more.
  EXPECT_EQ(listed, FilesBelow(stage + QStringLiteral("/usr")));
}

TEST(Installation, TheDebianPackage) {
  if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty()) GTEST_SKIP() << "skipped: dpkg-dev not installed";
  TTestDir dir;
  // CPack reads the configuration written into the build tree; -B sends the package into the
  // test's folder.
  const TRun packed = Tool(QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                                    QStringLiteral(KORVEX_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), dir.Path(QStringLiteral("out"))});
  ASSERT_EQ(packed.Code, 0) << packed.Out.toStdString() << packed.Err.toStdString();
  const QStringList debs = QDir(dir.Path(QStringLiteral("out"))).entryList({QStringLiteral("korvex_*.deb")});
  // The part of the name after "korvex_" is left open, so the pattern must hit exactly one file
  // before first() is used.
  ASSERT_EQ(debs.size(), 1);
  const QString deb = dir.Path(QStringLiteral("out/")) + debs.first();

  // Only what the package manager owns, below usr/; nothing that runs at install time.
  const TRun contents = Tool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
  ASSERT_EQ(contents.Code, 0);
  for (const QString& line : contents.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Each line is a tar listing with mode, owner, size and time before the name. For "...
    // ./usr/share/a b" the search finds the blank before "./" and +1 steps over it, giving
    // "./usr/share/a b". Without a match, -1 + 1 is 0 and the whole line is checked, which then
    // fails.
    const QString path = line.mid(line.indexOf(QLatin1String(" ./")) + 1);  // names may hold blanks
    EXPECT_TRUE(path.startsWith(QLatin1String("./usr/"))) << line.toStdString();
  }
  EXPECT_TRUE(contents.Out.contains(QStringLiteral("./usr/share/korvex/installed-files")));
  const TRun info = Tool(QStringLiteral("dpkg-deb"), {QStringLiteral("--info"), deb});
  // The --info output names the control files, so a maintainer script in the package would appear
  // in it.
  for (const char* script : {"preinst", "postinst", "prerm", "postrm"}) EXPECT_FALSE(info.Out.contains(QLatin1String(script))) << script;
  const auto field = [&](const char* name) { return Tool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QLatin1String(name)}).Out.trimmed(); };
  EXPECT_EQ(field("Package"), QStringLiteral("korvex"));
  EXPECT_EQ(field("Section"), QStringLiteral("graphics"));
  const QString depends = field("Depends");
  EXPECT_TRUE(depends.contains(QStringLiteral("qt6-image-formats-plugins"))) << depends.toStdString();
  // dpkg-shlibdeps sees only the libraries a program is linked with, so one loaded later has to be
  // named by hand in the package's settings.
  EXPECT_TRUE(depends.contains(QStringLiteral("libcurl4"))) << depends.toStdString();  // opened at run time
  EXPECT_TRUE(field("Recommends").contains(QStringLiteral("libsecret-1-0")));
  EXPECT_TRUE(depends.contains(QStringLiteral("libqt6core6"))) << depends.toStdString();  // found by dpkg-shlibdeps

  // Installed and purged in a private root (its own database and log): everything it put
  // there goes with it.
  const QString root = dir.Path(QStringLiteral("root"));
  // The least dpkg accepts as a database: its folders and, below, an empty status file, which
  // means that no package is installed.
  for (const char* sub : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"}) QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
  WriteWholeFile(root + QStringLiteral("/var/lib/dpkg/status"), "");
  WriteWholeFile(root + QStringLiteral("/var/lib/dpkg/available"), "");
  // Both dpkg runs share these options, so the purge finds the database the installation wrote.
  // The dependencies are forced because the empty database can satisfy none, and the root check
  // because the test runs as an ordinary user.
  const QStringList dpkg{QStringLiteral("--root=") + root, QStringLiteral("--log=") + dir.Path(QStringLiteral("dpkg.log")),
                         QStringLiteral("--force-depends"), QStringLiteral("--force-not-root"), QStringLiteral("--force-script-chrootless")};
  const TRun installed = Tool(QStringLiteral("dpkg"), dpkg + QStringList{QStringLiteral("-i"), deb});
  ASSERT_EQ(installed.Code, 0) << installed.Err.toStdString();
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/usr/bin/korvex-uninstall")).isExecutable());
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/usr/share/korvex/installed-files")));
  const TRun purged = Tool(QStringLiteral("dpkg"), dpkg + QStringList{QStringLiteral("--purge"), QStringLiteral("korvex")});
  ASSERT_EQ(purged.Code, 0) << purged.Err.toStdString();
  // FilesBelow() sees files only, so a folder left empty would not count here.
  EXPECT_EQ(FilesBelow(root + QStringLiteral("/usr")), QStringList());
  // The log lies beside the private root, not in it, and records each change of state; this is the
  // one a completed purge ends with.
  EXPECT_TRUE(ReadWholeFile(dir.Path(QStringLiteral("dpkg.log"))).contains("status not-installed korvex"));
}

TEST(Installation, TheFirstRunAddsNoMenuEntryOfItsOwnBesideAnInstallationsOne) {
  TTestDir dir;
  const QString program = dir.Path(QStringLiteral("prefix/bin/korvex"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
  ASSERT_TRUE(WriteWholeFile(program, "#!/bin/sh\n"));
  // This is the data folder of the test process itself, not one below `dir`, so an entry from an
  // earlier run is deleted first; otherwise it could pass for one created here.
  const QString userEntry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/korvex.desktop");
  QFile::remove(userEntry);
  // Worked out from the program's path alone: prefix/bin/korvex leads to
  // prefix/share/applications/korvex.desktop, although no such file exists yet.
  EXPECT_EQ(InstalledDesktopEntry(program), dir.Path(QStringLiteral("prefix/share/applications/korvex.desktop")));

  // Without the installation's entry the user gets one.
  ASSERT_TRUE(CreateProgramShortcuts(program));
  EXPECT_TRUE(QFileInfo(userEntry).isFile());
  // The second half has to start without the entry again, or the last check would find the one
  // just made.
  QFile::remove(userEntry);
  // Beside it, none that would shadow it.
  ASSERT_TRUE(QDir().mkpath(dir.Path(QStringLiteral("prefix/share/applications"))));
  ASSERT_TRUE(WriteWholeFile(InstalledDesktopEntry(program), "[Desktop Entry]\n"));
  // Adding nothing still counts as success: the call returns true, and only the missing file shows
  // the difference.
  ASSERT_TRUE(CreateProgramShortcuts(program));
  EXPECT_FALSE(QFileInfo::exists(userEntry));
}
