/*
 * Checks how wallpaper lists are read from and written to playlist files, using sample files that
 * a Python script generates once for the whole suite. The tests load a sample into a list, compare
 * the records and the returned cursor, and often save it again to compare bytes or reload it.
 * Message boxes are recorded rather than answered, so a test can tell a silent refusal from a
 * reported one. The library's environment is shared by all tests, so the downloads folder is set
 * before each test and cleared after it. Other tests build lists from folders, text files and the
 * pictures folder.
 */
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "library/KxWallpaperListIO.h"
#include "settings/SystemValues.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// The samples are shared and must be treated as read-only by the tests; what a test writes belongs
// in dir. A new object of this class is made for each test, so dir and boxes start empty every
// time.
class PlaylistFileTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Allocated by hand because it has to live from before the first test to after the last one,
    // longer than any single fixture object. The script's output is printed if it fails, since no
    // sample could then be trusted to exist.
    fixtures = new TTestDir;
    QString output;
    ASSERT_TRUE(RunPython({SourcePath(QStringLiteral("tests/fixtures/make_playlists.py")), fixtures->Path()}, &output))
        << output.toStdString();
  }
  static void TearDownTestSuite() { delete fixtures; }
  void SetUp() override {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    LibraryEnv().DownloadFolder = QStringLiteral("/data/Downloaded wallpapers/");  // the fixtures' folder
  }
  void TearDown() override { LibraryEnv().DownloadFolder.clear(); }
  static QString Fixture(const char* name) { return fixtures->Path(QString::fromLatin1(name)); }
  static TTestDir* fixtures;
  TScopedRecordingBoxes boxes;
  TTestDir dir;
};
// The static member needs this definition outside the class. It stays null until the suite's
// set-up has run.
TTestDir* PlaylistFileTest::fixtures = nullptr;
}  // namespace

TEST_F(PlaylistFileTest, CurrentVersionLoadsAndSavesByteForByte) {
  TWallpaperListIO list;
  int loaded = 0;
  list.OnLoaded = [&] { ++loaded; };
  // Starts at a value no good load returns, so the check below proves that Load wrote the cursor.
  int cursor = -1;
  ASSERT_TRUE(list.Load(Fixture("v1237.Korvex"), cursor));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(cursor, 1);
  EXPECT_EQ(list.sVersion, QByteArray("12.37.00"));
  EXPECT_TRUE(list.Shuffle);
  EXPECT_EQ(list.FMinPlayed, 1);
  ASSERT_EQ(list.Count(), 3);
  const RWallpaper& a = *list.Items(0);
  EXPECT_EQ(a.LocalFile, QStringLiteral("/home/ana/Pictures/Ünïcode – 日本.jpg"));
  EXPECT_EQ(a.ResolutionX, 1920);
  EXPECT_EQ(a.FileSize, 123456);
  EXPECT_EQ(a.Played, 3);
  EXPECT_EQ(a.Rating, 5);
  EXPECT_TRUE(a.FailedThumbnail);
  EXPECT_FALSE(a.InheritProp);
  EXPECT_EQ(a.GraphProp.Contrast, 128);
  EXPECT_EQ(a.GraphProp.Saturation, 0);
  EXPECT_EQ(a.GraphProp.Rotate, roRight);
  EXPECT_EQ(a.GraphProp.ZoomType, rsCustom);
  EXPECT_EQ(a.GraphProp.FillType, ftFit);
  EXPECT_FALSE(a.GraphProp.ZoomMaxEnlarge);
  EXPECT_TRUE(a.GraphProp.TileType.Vertical);
  EXPECT_FALSE(a.GraphProp.TileType.OneRow);
  const RWallpaper& b = *list.Items(1);
  EXPECT_EQ(b.Location, flOnline);
  EXPECT_EQ(b.URL(), QStringLiteral("https://example.org/img/sunset.jpg?size=large"));
  // The value ends in .5, which a binary floating-point number holds exactly, so comparing for
  // equality is sound here.
  EXPECT_EQ(b.DownloadTime, 46000.5);
  EXPECT_TRUE(list.Items(2)->IsInvalid);
  EXPECT_TRUE(list.DefaultWallpaper()->IsDefault);
  // A successful load also records the file as the last playlist used.
  EXPECT_EQ(ReadLastPlaylistValue(), Fixture("v1237.Korvex"));

  const QString saved = dir.Path(QStringLiteral("copy.Korvex"));
  // The cursor is part of the file, so the 1 that was loaded has to be passed back, or the copy
  // would differ. The byte comparison then also covers the fields that are not checked one by one
  // above.
  ASSERT_TRUE(list.SaveAs(saved, 1));
  EXPECT_EQ(ReadWholeFile(saved), ReadWholeFile(Fixture("v1237.Korvex")));
  EXPECT_EQ(list.FileName, saved);
  EXPECT_EQ(list.GetScreenName(), QStringLiteral("copy"));
  EXPECT_TRUE(boxes->Shown().isEmpty());
}

TEST_F(PlaylistFileTest, AnEmptyPlaylistIs1204Bytes) {
  TWallpaperListIO list;
  // The new playlist gets its file name here, and Save writes to that name without being given
  // one.
  list.NewPlaylist(dir.Path(QStringLiteral("new.Korvex")));
  ASSERT_TRUE(list.Save(0));
  EXPECT_EQ(QFileInfo(list.FileName).size(), 1204);
  EXPECT_EQ(ReadWholeFile(list.FileName), ReadWholeFile(Fixture("empty.Korvex")));
}

TEST_F(PlaylistFileTest, OlderVersionsLoadAndAreWrittenCurrent) {
  TWallpaperListIO list;
  int cursor = -1;
  ASSERT_TRUE(list.Load(Fixture("v1113.Korvex"), cursor));
  EXPECT_EQ(cursor, 0);  // old files do not keep the cursor
  ASSERT_EQ(list.Count(), 3);
  // These properties take the same defaults in every item, whatever the item is. In the
  // current-version sample the first item has ftFit, no enlarging and a failed thumbnail instead.
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Items(i)->GraphProp.FillType, ftAuto);
    EXPECT_TRUE(list.Items(i)->GraphProp.ZoomMaxEnlarge);
    EXPECT_FALSE(list.Items(i)->FailedThumbnail);
  }
  EXPECT_EQ(list.Items(0)->GraphProp.Contrast, 128);
  EXPECT_EQ(list.Items(0)->LocalFile, QStringLiteral("/home/ana/Pictures/Ünïcode – 日本.jpg"));
  const QString saved = dir.Path(QStringLiteral("upgraded.Korvex"));
  // Saving converts: the older list is written in the current format, and reading it back reports
  // 12.37.00 with all three items.
  ASSERT_TRUE(list.SaveAs(saved, 0));
  TWallpaperListIO again;
  ASSERT_TRUE(again.Load(saved, cursor));
  EXPECT_EQ(again.sVersion, QByteArray("12.37.00"));
  EXPECT_EQ(again.Count(), 3);

  // The same list object is loaded a second time. The count of 3 rather than 6 shows that a load
  // replaces the old items instead of adding to them.
  ASSERT_TRUE(list.Load(Fixture("v1140.Korvex"), cursor));
  EXPECT_FALSE(list.DefaultWallpaper()->InheritProp);
  EXPECT_EQ(list.DefaultWallpaper()->GraphProp, RGraphProp());
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(PlaylistFileTest, ForeignDamagedAndHostileFilesFailCleanly) {
  TRichLog log;
  TWallpaperListIO list;
  int cursor = -1;
  EXPECT_FALSE(list.Load(Fixture("foreign.Korvex"), cursor));
  EXPECT_TRUE(boxes->Shown().isEmpty());  // not ours: silent
  // A version that is too old is refused without a box too, but it leaves a line in the log, which
  // the foreign file above is not checked for.
  EXPECT_FALSE(list.Load(Fixture("v10.Korvex"), cursor));
  EXPECT_TRUE(boxes->Shown().isEmpty());
  EXPECT_TRUE(log.PlainText().contains(QStringLiteral("not longer supported")));

  // Damage inside a recognised file is reported with exactly one box, and the list ends up empty
  // and without a file name, so a half-read list cannot be saved over the original. The boxes are
  // cleared on each round so that the count of one belongs to this file.
  for (const char* name : {"short.Korvex", "truncated.Korvex", "hugecount.Korvex", "negcursor.Korvex", "longstring.Korvex"}) {
    boxes->Clear();
    EXPECT_FALSE(list.Load(Fixture(name), cursor)) << name;
    EXPECT_TRUE(list.IsEmpty()) << name;
    EXPECT_TRUE(list.FileName.isEmpty()) << name;
    ASSERT_EQ(boxes->Shown().size(), 1) << name;
    EXPECT_TRUE(boxes->Shown()[0].Text.startsWith(QStringLiteral("This playlist file seems to be corrupted. File size: ")))
        << name;
  }
  ASSERT_TRUE(list.Load(Fixture("cursorpast.Korvex"), cursor));
  EXPECT_EQ(cursor, 2);  // on the last item
  ASSERT_TRUE(list.Load(Fixture("cursorcount.Korvex"), cursor));
  EXPECT_EQ(cursor, 2);  // "at or beyond" the count: on the last item too
  // A negative cursor is corrected to 0 in this old version, while negcursor.Korvex above is
  // rejected as corrupted.
  ASSERT_TRUE(list.Load(Fixture("v1113negcursor.Korvex"), cursor));
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(list.Count(), 3);
  // A file that does not exist is an exception, not a false result, so callers have to be ready
  // for both.
  EXPECT_THROW(list.Load(dir.Path(QStringLiteral("none.Korvex")), cursor), EStreamError);
}

TEST_F(PlaylistFileTest, SavingKeepsLegalNamesAndNeverLosesTheOldFile) {
  TWallpaperListIO list;
  QStringList names{QStringLiteral("/p/ä.jpg"), QStringLiteral("/p/b.jpg")};
  // Both limits are set to 0 before the append, so that file size plays no part in accepting paths
  // for which the test writes no files.
  list.FileThreshSmall = list.FileThreshBig = 0;
  list.AppendFiles(names, false);
  // "?" is legal here: "what?" must not overwrite a neighbour called "what ".
  const QString neighbour = dir.Write(QStringLiteral("what .Korvex"), QByteArray("neighbour"));
  ASSERT_TRUE(list.SaveAs(dir.Path(QStringLiteral("what?.Korvex")), 1));
  EXPECT_EQ(list.FileName, dir.Path(QStringLiteral("what?.Korvex")));
  EXPECT_TRUE(QFileInfo::exists(list.FileName));
  EXPECT_EQ(ReadWholeFile(neighbour), QByteArray("neighbour"));
  QFile::remove(neighbour);

  const QByteArray before = ReadWholeFile(list.FileName);
  // Without write permission on the folder no new file can be created in it, which makes the save
  // fail. The old file must then still hold exactly the bytes read just before.
  QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
  if (!QFileInfo(dir.Path()).isWritable()) {  // root writes anyway
    EXPECT_FALSE(list.SaveAs(list.FileName, 0));
    EXPECT_TRUE(boxes->Shown().last().Text.startsWith(QStringLiteral("Cannot write to \"")));
    EXPECT_EQ(ReadWholeFile(list.FileName), before);
  }
  // Write permission comes back before the folder is listed and later cleaned up. Hidden files are
  // listed as well, so a temporary file left behind by either save would show.
  QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("what?.Korvex")});
  EXPECT_THROW(list.SaveAs(QString(), 0), EAssertionFailed);
}

TEST_F(PlaylistFileTest, FoldersAndPredefinedLists) {
  TWallpaperListIO list;
  list.FileThreshSmall = 0;
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::red);
  QDir().mkpath(dir.Path(QStringLiteral("pics/sub")));
  image.save(dir.Path(QStringLiteral("pics/a.png")));
  image.save(dir.Path(QStringLiteral("pics/sub/b.png")));
  const QString saveAs = dir.Path(QStringLiteral("lists/pics.Korvex"));
  // Subfolders are included, hence two items. The "lists" folder was not created by the test, so
  // LoadFolder has to make it in order to save there.
  ASSERT_TRUE(list.LoadFolder(dir.Path(QStringLiteral("pics")), saveAs));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(QFileInfo::exists(saveAs));
  EXPECT_FALSE(list.LoadFolder(dir.Path(QStringLiteral("nope")), saveAs));

  const QString txt = dir.Write(QStringLiteral("online.txt"),
                                "#*# My favourite places\r\nhttps://example.org/a.jpg\r\n\r\n  \x01/p/c.jpg  \r\nwww.example.org/b.png\r\nnotes#*#.jpg\r\n");
  TWallpaperListIO predefined;
  predefined.FileThreshSmall = predefined.FileThreshBig = 0;
  predefined.BuildPredefinedPlaylist(txt);
  ASSERT_EQ(predefined.Count(), 3);
  EXPECT_EQ(predefined.Items(0)->Location, flOnline);
  EXPECT_EQ(predefined.Items(1)->LocalFile, QStringLiteral("/p/c.jpg"));
  EXPECT_EQ(predefined.Items(2)->URL(), QStringLiteral("www.example.org/b.png"));
}

TEST_F(PlaylistFileTest, AHostilePlaylistCannotNameFilesOutsideTheDownloadsFolder) {
  TTestDir downloads;
  LibraryEnv().DownloadFolder = downloads.Path();
  // Keeps the failing download below from holding up the test for longer than five seconds.
  LibraryEnv().DownloadLimits.TotalTimeoutMs = 5000;
  TWallpaperListIO list;
  int cursor = 0;
  ASSERT_TRUE(list.Load(Fixture("hostile.Korvex"), cursor));
  ASSERT_EQ(list.Count(), 5);
  // The first four records must point straight into the downloads folder, not into a subfolder of
  // it. The fifth is there for its out-of-range properties, checked at the end.
  for (int i = 0; i < 4; ++i) {
    const QString local = list.Items(i)->LocalFile;
    EXPECT_EQ(QFileInfo(local).absolutePath() + QLatin1Char('/'), downloads.Path()) << local.toStdString();
    EXPECT_TRUE(IsInDownloadsFolder(local)) << local.toStdString();
  }
  // The webcam's download fails (nothing listens there); the user's file it named survives.
  const QString victim = Fixture("victim.txt");
  EXPECT_FALSE(list.DownloadWall(list.Items(0)));
  EXPECT_EQ(ReadWholeFile(victim), QByteArray("the user's own file\n"));
  // The failed download may not leave a partial file behind, not even a hidden one.
  EXPECT_TRUE(QDir(downloads.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  EXPECT_TRUE(list.Items(2)->ThumbID.isEmpty());  // a thumbnail name that leaves the folder is dropped
  // Every property is inside the range the properties editor offers.
  const RGraphProp& p = list.Items(4)->GraphProp;
  EXPECT_EQ(p.Brightness, -128);
  EXPECT_EQ(p.Contrast, 128);
  EXPECT_EQ(p.Saturation, -600);
  EXPECT_EQ(p.Darkness, -128);
  EXPECT_EQ(p.TileThreshold, 99);
  EXPECT_EQ(p.ZoomMaxValue, 1);
  EXPECT_EQ(p.ZoomCustom, 1000);
  // TearDown only clears the folder, so the limits are put back here for the tests that follow.
  LibraryEnv().DownloadLimits = TWebLimits();
}

TEST_F(PlaylistFileTest, SavingKeepsThePermissionsAndWritesThroughALink) {
  TWallpaperListIO list;
  list.FileThreshSmall = list.FileThreshBig = 0;
  QStringList names{QStringLiteral("/p/a.jpg")};
  list.AppendFiles(names, false);
  const QString real = dir.Path(QStringLiteral("real.Korvex"));
  ASSERT_TRUE(list.SaveAs(real, 0));
  // Narrowed to the owner after the first save, so the second save has something to preserve:
  // group and others must still have no read access afterwards.
  ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
  const QString link = dir.Path(QStringLiteral("link.Korvex"));
  ASSERT_TRUE(QFile::link(real, link));
  names = {QStringLiteral("/p/b.jpg")};
  list.AppendFiles(names, false);
  // Writing through the link has to change the file it points to and leave the link a link.
  // Reading the real file back gives 2 items, the first one and the one appended since.
  ASSERT_TRUE(list.SaveAs(link, 0));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(real).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
  TWallpaperListIO again;
  int cursor = 0;
  ASSERT_TRUE(again.Load(real, cursor));
  EXPECT_EQ(again.Count(), 2);
}

TEST_F(PlaylistFileTest, WithoutAShippedListTheDefaultPlaylistIsThePicturesFolder) {
  const QString pictures = MyPicturesFolder();
  QDir().mkpath(pictures + QStringLiteral("holiday"));
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(pictures + QStringLiteral("one.png")));
  ASSERT_TRUE(image.save(pictures + QStringLiteral("holiday/two.png")));
  const QString saved = DataFolder() + QStringLiteral("DefaultPlaylist.Korvex");
  const QString shipped = SystemFolder() + QStringLiteral("DefaultPlaylist.Korvex");
  // The result below depends on this: with a shipped list present, the pictures folder would not
  // be what is tested.
  ASSERT_FALSE(QFileInfo::exists(shipped));

  TWallpaperListIO list;
  list.FileThreshSmall = 0;
  list.LoadDefaultPlaylist(false);  // nothing shipped, the pictures not wanted: an empty list
  EXPECT_EQ(list.Count(), 0);
  // The folder is read with its subfolder, giving one.png and holiday/two.png, and the result is
  // saved in the data folder, where the second list finds it.
  list.LoadDefaultPlaylist(true);
  EXPECT_EQ(list.Count(), 2);
  TWallpaperListIO reread;
  int cursor = 0;
  ASSERT_TRUE(reread.Load(saved, cursor));
  EXPECT_EQ(reread.Count(), 2);
}
