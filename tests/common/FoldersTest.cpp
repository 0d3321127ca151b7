/*
 * Runs the folder, file and text helpers, and the functions that choose the program's own folders,
 * against real temporary directories. Helpers that report to the user are watched through
 * recording boxes, so a test can check the returned value together with the kind and text of the
 * message. The application name is shared by the whole process and decides the folder paths, so
 * the tests that change it save it first and put it back last. The XDG variables are redirected
 * before any path is asked for, because the results follow them.
 */
#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccFolders.h"
#include "common/ccMessages.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(DirectoryExistMsg, ReportsEachKindOfMissingFolderDifferently) {
  TScopedRecordingBoxes boxes;
  TTestDir dir;
  EXPECT_TRUE(DirectoryExistMsg(dir.Path()));
  EXPECT_TRUE(boxes->Shown().isEmpty());

  // Only the empty path is mere information; a relative path and a missing folder are errors, and
  // their texts quote the path.
  const struct {
    QString path;
    TMsgKind kind;
    QString text;
  } cases[] = {
      {QString(), TMsgKind::mkInfo, QStringLiteral("DirectoryExistMsg: No folder specified!")},
      {QStringLiteral("Pictures"), TMsgKind::mkError,
       QStringLiteral("A relative path was provided instead of a full path!\nPictures")},
      {dir.Path(QStringLiteral("missing")), TMsgKind::mkError,
       QStringLiteral("Folder does not exist:\n") + dir.Path(QStringLiteral("missing"))},
  };
  for (const auto& c : cases) {
    // Without this the boxes of earlier cases would add up and the count of one would fail from
    // the second case on.
    boxes->Clear();
    EXPECT_FALSE(DirectoryExistMsg(c.path));
    ASSERT_EQ(boxes->Shown().size(), 1);
    EXPECT_EQ(boxes->Shown()[0].Kind, c.kind);
    EXPECT_EQ(boxes->Shown()[0].Text, c.text);
  }
}

TEST(DirectoryExistsNoBlank, AFolderNameEndingInABlankCountsAsMissing) {
  TTestDir dir;
  // The folder really is on disk, so the refusal below comes from the blank in its name and not
  // from its absence.
  ASSERT_TRUE(QDir().mkpath(dir.Path(QStringLiteral("trail "))));
  EXPECT_FALSE(DirectoryExistsNoBlank(dir.Path(QStringLiteral("trail "))));
  EXPECT_TRUE(DirectoryExistsNoBlank(dir.Path()));
}

// The result has three values: 0 for a folder that was there, 1 for one just created with its
// parents, and -1 for failure. An empty path throws instead of giving -1.
TEST(ForceDirectories, TellsExistingCreatedAndFailed) {
  TScopedRecordingBoxes boxes;
  TTestDir dir;
  EXPECT_EQ(ForceDirectories(dir.Path()), 0);
  EXPECT_EQ(ForceDirectories(dir.Path(QStringLiteral("a/b/c"))), 1);
  EXPECT_TRUE(QFileInfo(dir.Path(QStringLiteral("a/b/c"))).isDir());
  // A file where a folder must go cannot be turned into a folder.
  dir.Write(QStringLiteral("blocker"), "x");
  EXPECT_EQ(ForceDirectories(dir.Path(QStringLiteral("blocker/sub"))), -1);
  EXPECT_THROW(ForceDirectories(QString()), EAssertionFailed);

  EXPECT_FALSE(ForceDirectoriesMsg(dir.Path(QStringLiteral("blocker/sub"))));
  // One box in all, although the plain ForceDirectories failed on the same path above: only the
  // Msg variant speaks to the user.
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_TRUE(boxes->Shown()[0].Text.startsWith(QStringLiteral("Cannot create folder: ")));
  EXPECT_TRUE(ForceDirectoriesMsg(dir.Path(QStringLiteral("a/b/c"))));
}

TEST(FileExistsMsg, NamesTheMissingFile) {
  TScopedRecordingBoxes boxes;
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("x.txt"), "x");
  EXPECT_TRUE(FileExistsMsg(file));
  EXPECT_FALSE(FileExistsMsg(dir.Path(QStringLiteral("y.txt"))));
  EXPECT_FALSE(FileExistsMsg(QString()));
  // Three calls but two boxes, as a file that exists is passed over in silence.
  ASSERT_EQ(boxes->Shown().size(), 2);
  EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("File does not exist!\n") + dir.Path(QStringLiteral("y.txt")));
  EXPECT_EQ(boxes->Shown()[1].Text, QStringLiteral("No file specified!"));
}

// The folder comes back with its closing slash. For a path with a forbidden character, the call
// with true gives an empty string and the one with false throws. Both ? and | are refused although
// Linux allows them in names.
TEST(PathCheck, GivesTheFolderOfValidPaths) {
  EXPECT_EQ(PathCheck(QStringLiteral("/home/u/pic.jpg"), true), QStringLiteral("/home/u/"));
  EXPECT_EQ(PathCheck(QStringLiteral("/home/u/what?.jpg"), true), QString());
  EXPECT_EQ(PathCheck(QString(), true), QString());
  EXPECT_THROW(PathCheck(QStringLiteral("/a/b|c"), false), EKorvexError);
}

TEST(CanWriteToFolder, TestsAndCleansUp) {
  TTestDir dir;
  EXPECT_TRUE(CanWriteToFolder(dir.Path()));
  // The probe file must not stay behind in the user's folder.
  EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("WriteAccessTest.DeleteMe"))));
  // A path that names a file not yet there is tested too, and that file must be gone afterwards.
  EXPECT_TRUE(CanWriteToFolder(dir.Path(QStringLiteral("new.Korvex"))));
  EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("new.Korvex"))));
  const QString existing = dir.Write(QStringLiteral("keep.txt"), "content");
  // Here the file already exists, so the check may neither empty nor delete it.
  EXPECT_TRUE(CanWriteToFolder(existing));
  EXPECT_EQ(ReadWholeFile(existing), QByteArray("content"));
  EXPECT_FALSE(CanWriteToFolder(dir.Path(QStringLiteral("no/such/folder/file.txt"))));
  if (::geteuid() != 0) {  // root writes anywhere
    QDir().mkpath(dir.Path(QStringLiteral("ro")));
    // Read and enter, but no write: the folder can be opened while creating a file in it fails.
    QFile::setPermissions(dir.Path(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(CanWriteToFolder(dir.Path(QStringLiteral("ro"))));
  }
  EXPECT_TRUE(CannotWriteMessage(QStringLiteral("/x")).startsWith(QStringLiteral("Cannot write to \"/x\"\n\nPossilbe cause:")));
}

TEST(StringToFile, WritesBomOnlyToNewFilesAndAppendsOtherwise) {
  TTestDir dir;
  const QString file = dir.Path(QStringLiteral("sub/list.txt"));
  // The folder "sub" does not exist yet and is created on the way.
  StringToFile(file, QStringLiteral("é1\n"), true, true);
  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
  // and the 1 would become part of it.
  EXPECT_EQ(ReadWholeFile(file), QByteArray("\xEF\xBB\xBF\xC3\xA9" "1\n"));
  StringToFile(file, QStringLiteral("2\n"), false, true);
  EXPECT_EQ(ReadWholeFile(file), QByteArray("\xEF\xBB\xBF\xC3\xA9" "1\n2\n"));
  EXPECT_EQ(StringFromFile(file), QStringLiteral("é1\n2\n"));
  // Three bytes of BOM, two for é, two for "1" and its line end, two for "2" and its line end: 9.
  // The second write added no BOM of its own.
  EXPECT_EQ(FileSizeOf(file), 9);
  EXPECT_EQ(FileSizeOf(dir.Path(QStringLiteral("none"))), -1);

  // The length is given because the text has zero bytes; without it the array would end after "a".
  const QString utf16 = dir.Write(QStringLiteral("u16.txt"), QByteArray("\xFF\xFE" "a\0b\0", 6));
  EXPECT_EQ(StringFromFile(utf16), QStringLiteral("ab"));
}

TEST(AppData, DataFolderRejectsAnInvalidAppName) {
  const QString saved = AppName();
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  EXPECT_TRUE(DataFolder().endsWith(QStringLiteral("/Korvex Wallpaper Changer/")));
  EXPECT_TRUE(IniFilePath().endsWith(QStringLiteral("/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini")));
  EXPECT_TRUE(IsFirstRun());
  SetAppName(QStringLiteral("bad|name"));
  // SetAppName takes the bad name without complaint; the check comes when a folder is built from
  // it.
  EXPECT_THROW(DataFolder(), EAssertionFailed);
  SetAppName(saved);
  EXPECT_TRUE(ProgramVersionShort().startsWith(QStringLiteral(" v")));
  EXPECT_EQ(ProgramVersion().count(QLatin1Char('.')), 3);
}

// The settings, the data and the cache each in their XDG home; what an older version kept
// beside the settings moves once, never over what is there.
TEST(AppData, EachKindInItsHomeAndOlderFilesMoveOnce) {
  const QString saved = AppName();
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TTestDir dir;
  const TScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(dir.Path(QStringLiteral("config"))));
  const TScopedEnv data("XDG_DATA_HOME", QFile::encodeName(dir.Path(QStringLiteral("data"))));
  const TScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(dir.Path(QStringLiteral("cache"))));
  const QString app = QStringLiteral("/Korvex Wallpaper Changer/");
  EXPECT_EQ(ConfigFolder(), dir.Path(QStringLiteral("config")) + app);
  EXPECT_EQ(DataFolder(), dir.Path(QStringLiteral("data")) + app);
  EXPECT_EQ(CacheFolder(), dir.Path(QStringLiteral("cache")) + app);
  EXPECT_EQ(IniFilePath(), ConfigFolder() + QStringLiteral("Korvex Wallpaper Changer.ini"));

  // A sample of each kind: the two ini files stay with the settings, the bitmap and the downloads
  // go to the data folder, and the thumbnail goes to the cache. The playlist meets a newer one at
  // its destination.
  for (const char* f : {"Korvex Wallpaper Changer.ini", "system.ini", "KorvexWallpaper.bmp", "Thumbs/a.jpg", "Downloaded wallpapers/b.jpg",
                        "DefaultPlaylist.Korvex"}) {
    QDir().mkpath(QFileInfo(ConfigFolder() + QString::fromLatin1(f)).path());
    ASSERT_TRUE(WriteWholeFile(ConfigFolder() + QString::fromLatin1(f), "old"));
  }
  QDir().mkpath(DataFolder());
  ASSERT_TRUE(WriteWholeFile(DataFolder() + QStringLiteral("DefaultPlaylist.Korvex"), "new"));
  const QStringList left = MoveToXdgFolders();
  // The result lists what could not move because the destination was taken. The ini files are not
  // in it, as they are already in the right place.
  EXPECT_EQ(left, QStringList{ConfigFolder() + QStringLiteral("DefaultPlaylist.Korvex")});
  EXPECT_EQ(ReadWholeFile(DataFolder() + QStringLiteral("DefaultPlaylist.Korvex")), "new");
  EXPECT_EQ(ReadWholeFile(DataFolder() + QStringLiteral("KorvexWallpaper.bmp")), "old");
  EXPECT_EQ(ReadWholeFile(DataFolder() + QStringLiteral("Downloaded wallpapers/b.jpg")), "old");
  EXPECT_EQ(ReadWholeFile(CacheFolder() + QStringLiteral("Thumbs/a.jpg")), "old");
  EXPECT_TRUE(QFileInfo::exists(IniFilePath()));
  EXPECT_TRUE(QFileInfo::exists(ConfigFolder() + QStringLiteral("system.ini")));
  EXPECT_FALSE(QFileInfo::exists(ConfigFolder() + QStringLiteral("KorvexWallpaper.bmp")));
  // The conflict is still there, so the same path is reported again.
  EXPECT_EQ(MoveToXdgFolders(), left);  // the second time nothing more moves
  SetAppName(saved);
}

TEST(RemovableMediumMissing, OnlyForMediaFoldersWithNothingMounted) {
  TTestDir dir;
  EXPECT_FALSE(RemovableMediumMissing(dir.Path()));
  // Missing, but not below a media folder, so it counts as an ordinary missing folder.
  EXPECT_FALSE(RemovableMediumMissing(QStringLiteral("/usr/share/no-such-folder")));
  // Nothing is mounted at these on a test machine: the folders lie on the root file system.
  EXPECT_TRUE(RemovableMediumMissing(QStringLiteral("/media/korvex-test-user/USB STICK/Pictures")));
  EXPECT_TRUE(RemovableMediumMissing(QStringLiteral("/run/media/korvex-test-user/CARD")));
}
