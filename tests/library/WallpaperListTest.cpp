/*
 * Tests the playlist: which names are admitted, how the next picture is chosen, and how items are
 * deleted, sorted, shuffled, scanned from folders and downloaded. A test usually writes real files
 * into a temporary folder, hands their names to AppendFiles or AppendFolder, and then checks
 * positions, records, log text, message boxes or the disk. Lists take their folders, random source
 * and scan limits from the shared LibraryEnv(), so the fixture sets it up before a test and resets
 * it afterwards. Thresholds, the ignore list and the other switches belong to the list itself and
 * have to be set before files are appended, because that is when they are applied.
 */
#include "support/TestSupport.h"

#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccFileNames.h"
#include "library/KxWallpaperList.h"
#include "library/KxWallpaperListIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The fixture gives a test its own folder on disk and points the shared environment into it, so
// thumbnails and downloads land there too.
class ListTest : public ::testing::Test {
protected:
  void SetUp() override {
    LibraryEnv().ThumbFolder = dir.Path(QStringLiteral("Thumbs"));
    LibraryEnv().DownloadFolder = dir.Path(QStringLiteral("Downloads"));
  }
  // Assigning a fresh TLibraryEnv drops more than the two folders: tests also replace Random and
  // FolderScanLimits, and some of those Random functions refer to variables of the finished test.
  void TearDown() override { LibraryEnv() = TLibraryEnv(); }
  // A real image file of about `bytes` bytes (a PNG with noise does not compress).
  QString Image(const QString& name, int side = 64) {
    // The pixels depend on nothing but their position, so two images of the same side come out as
    // files of equal size. SortBySizeReadsUnknownSizesAndKeepsEqualOnesInOrder relies on that.
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
    const QString path = dir.Path(name);
    // Callers pass names such as "pics/deeper/two.PNG", and QImage::save does not create folders,
    // so the parents must exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path);
    return path;
  }
  TTestDir dir;
};

// Appends names without needing files behind them: with both size thresholds at 0, invented paths
// like /p/1.jpg are admitted. The thresholds stay at 0 on the caller's list afterwards.
void Add(TWallpaperList& list, std::initializer_list<const char*> names) {
  QStringList l;
  for (const char* n : names) l << QString::fromUtf8(n);
  list.FileThreshSmall = 0;
  list.FileThreshBig = 0;
  list.AppendFiles(l, false);
}
}  // namespace

// Nine names go in and four come out. The ignore list stops b, the threshold stops small.jpg, the
// content check stops broken.jpg, the extension stops notes.txt, and gone.jpg is missing from the
// disk.
TEST_F(ListTest, AdmissionChainFiltersInOrder) {
  TRichLog log;
  log.Verbosity = lvVerbose;
  TWallpaperList list;
  const QString a = Image(QStringLiteral("a.png"));
  const QString b = Image(QStringLiteral("PrivatePicture-b.png"));
  const QString c = Image(QStringLiteral("privatepicture/c.png"));  // only the folder has the word
  const QString small = dir.Write(QStringLiteral("small.jpg"), "tiny");
  // With 20000 bytes it clears the threshold of 100, so the content check is what has to refuse
  // it.
  const QString broken = dir.Write(QStringLiteral("broken.jpg"), QByteArray(20000, 'x'));
  // Written in capitals while the file is called PrivatePicture-b.png: the match ignores case.
  const QStringList ignore{QStringLiteral("PRIVATEPICTURE")};
  // The list is given the address, not a copy, so the names must stay alive for as long as files
  // are appended.
  list.IgnoreList = &ignore;
  list.IgnoreFiles = true;
  list.FileThreshSmall = 100;
  list.RejectInvalidFiles = true;
  int changed = 0;
  list.OnChanged = [&] { ++changed; };
  QStringList names{a, b, c, small, broken, dir.Path(QStringLiteral("notes.txt")), dir.Path(QStringLiteral("gone.jpg")),
                    QStringLiteral("https://example.org/x.jpg"), QStringLiteral("/videos/clip.mkv")};
  // The return value is the number of items added, not the number of names given. OnChanged fires
  // once for the whole batch.
  EXPECT_EQ(list.AppendFiles(names, false), 4);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(0)->LocalFile, a);
  EXPECT_EQ(list.Items(1)->LocalFile, c);
  EXPECT_EQ(list.Items(2)->Location, flOnline);
  // The test never creates this video, yet it is admitted, while the picture gone.jpg is refused
  // for not being there.
  EXPECT_EQ(list.Items(3)->LocalFile, QStringLiteral("/videos/clip.mkv"));
  const QString text = log.PlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("File not supported: ") + dir.Path(QStringLiteral("notes.txt"))));
  EXPECT_TRUE(text.contains(dir.Path(QStringLiteral("gone.jpg")) + QStringLiteral(" - Cannot add file!")));
  EXPECT_TRUE(text.contains(small + QStringLiteral(" - Ignored because its size is under the (100 bytes) threshold.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Invalid file not added in the playlist: ") + broken));

  // Names already listed are dropped. Names compare exactly, as this system's files do: a name
  // that differs only in case is another file.
  QStringList again{a, QStringLiteral("https://example.org/x.jpg"), Image(QStringLiteral("d.png"))};
  // The picture a.png and the online address are already listed, which leaves d.png as the one new
  // item.
  EXPECT_EQ(list.AppendFiles(again, false), 1);
  QStringList otherCase{QFileInfo(a).path() + QLatin1Char('/') + QFileInfo(a).fileName().toUpper()};
  QFile::copy(a, otherCase.first());
  EXPECT_EQ(list.AppendFiles(otherCase, false), 1);
  // An empty batch is a caller's mistake and throws, rather than returning 0. The assignment
  // inside the call empties the variable and passes it on.
  EXPECT_THROW(list.AppendFiles(again = QStringList(), false), EAssertionFailed);
}

// In order, the position after the last one wraps to 0. With Shuffle and PlayJustOnce, an item
// played more often than FMinPlayed is passed over.
TEST_F(ListTest, NextPositionInOrderAndPlayOnceShuffle) {
  TWallpaperList list;
  Add(list, {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"});
  EXPECT_EQ(list.NextPos(2), 0);
  EXPECT_EQ(list.NextPos(0), 1);

  list.Shuffle = true;
  list.PlayJustOnce = true;
  list.Items(0)->Played = 2;
  list.Items(1)->Played = 1;
  list.Items(2)->Played = 1;
  list.FMinPlayed = 1;
  // Item 0 has been played twice against a minimum of 1, so it must not be chosen wherever the
  // search starts. Starts 0, 1 and 2 cover the whole list, including the one that lands right on
  // it.
  for (quint32 r = 0; r < 3; ++r) {
    LibraryEnv().Random = [r](quint32) { return r; };
    const int next = list.NextPos(0);
    EXPECT_NE(next, 0) << "random start " << r;
  }
  // Now no item is at the minimum of 1. The search has to raise FMinPlayed to 2 to begin a new
  // round, after which a random start of 0 may give item 0 again.
  for (int i = 0; i < 3; ++i) list.Items(i)->Played = 2;
  LibraryEnv().Random = [](quint32) { return 0u; };
  EXPECT_EQ(list.NextPos(1), 0);
  EXPECT_EQ(list.FMinPlayed, 2);
}

// NextPosTry looks for an item whose file can really be shown. The limit on steps keeps a long
// list of missing files from holding up the caller.
TEST_F(ListTest, NextPosTryGivesUpAfterFiftySteps) {
  TWallpaperList list;
  for (int i = 0; i < 60; ++i) {
    QStringList one{QStringLiteral("/missing/%1.jpg").arg(i)};
    list.FileThreshSmall = list.FileThreshBig = 0;
    list.AppendFiles(one, false);
  }
  list.Shuffle = true;
  int draws = 0;
  // Counts the draws and walks through the list, so the tries hit positions 0 to 49, fifty
  // different missing files, before the search returns -1.
  LibraryEnv().Random = [&](quint32 n) { return quint32(draws++) % n; };
  EXPECT_EQ(list.NextPosTry(0, false), -1);
  EXPECT_EQ(draws, 50);
  const QString real = Image(QStringLiteral("real.png"));
  QStringList one{real};
  list.AppendFiles(one, false);
  list.Shuffle = false;
  // The new file sits at index 60, behind the sixty missing ones. Going in order from 55, the
  // search passes 56 to 59, which are missing, and stops at 60, well within its fifty steps.
  EXPECT_EQ(list.NextPosTry(55, false), 60);
  EXPECT_EQ(list.NextWallpaperTry(55, false)->LocalFile, real);
}

// Of the three copies of a.jpg the ones at 0 and 2 go, leaving b, c, a. The pointer comparison
// shows that the surviving record is the last one itself, not an equal one.
TEST_F(ListTest, DeletesKeepTheLastCopyAndRangesStopAtTheEnd) {
  TWallpaperList list;
  Add(list, {"/p/a.jpg", "/p/b.jpg", "/p/a.jpg", "/p/c.jpg", "/p/a.jpg"});
  PWallpaper last = list.Items(4);
  list.DeleteDuplicates();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(2), last);
  EXPECT_EQ(list.Items(0)->LocalFile, QStringLiteral("/p/b.jpg"));

  QStringList deleted;
  // Set after DeleteDuplicates, so the count of 3 below comes from the range deletion alone.
  list.OnDeletingItem = [&](const QString& thumb) { deleted << thumb; };
  // The rectangle is in grid cells with 4 columns, and QRect takes both corners as inside: columns
  // 0 to 3 in rows 0 and 1 are positions 0 to 7. Positions 3 to 7 have no item and must be
  // ignored.
  list.DeleteRange(QRect(QPoint(0, 0), QPoint(3, 1)), 4, false);  // 8 cells, 3 items
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(deleted.size(), 3);
  EXPECT_THROW(list.DeleteItem(0), EAssertionFailed);
}

// Removing an item from the list and removing its file are separate outcomes: declining the
// question spares the file, but the item still goes.
TEST_F(ListTest, DeletingFromDiskGoesToTheTrashAfterAsking) {
  TScopedRecordingBoxes boxes;
  TWallpaperList list;
  const QString a = Image(QStringLiteral("a.png"));
  QStringList names{a};
  list.FileThreshSmall = 0;
  list.AppendFiles(names, false);
  list.DeleteConfirmation = true;
  list.DeleteItem(list.Items(0), true);  // answered No: the file stays, the item goes
  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_TRUE(list.IsEmpty());
  names = QStringList{a};
  list.AppendFiles(names, false);
  // An answer has to be queued before the call that asks. The deletion above had none queued and
  // got No.
  boxes->QueueAnswer(true);
  list.DeleteItem(list.Items(0), true);
  EXPECT_FALSE(QFileInfo::exists(a));
  EXPECT_TRUE(QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/Trash/files/a.png")));

  // An online item's file is its downloaded copy, which goes with it.
  list.DeleteConfirmation = false;
  names = QStringList{QStringLiteral("https://example.org/sea.jpg")};
  list.AppendFiles(names, false);
  // The path of the downloaded copy is known as soon as the item is added, before anything has
  // been fetched. Writing a file of that name into the download folder therefore stands for a
  // finished download, and the assertion checks that the two paths agree.
  const QString copy = list.Items(0)->LocalFile;
  dir.Write(QStringLiteral("Downloads/") + QFileInfo(copy).fileName(), "downloaded");
  ASSERT_TRUE(QFileInfo::exists(copy));
  list.DeleteItem(list.Items(0), true);
  EXPECT_FALSE(QFileInfo::exists(copy));

  // Without the trash the file is gone for good, and the question says so.
  const QString b = Image(QStringLiteral("b.png"));
  const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/b.png");
  // A b.png left in the trash by something earlier would make the check below fail for the wrong
  // reason.
  QFile::remove(trashed);
  names = QStringList{b};
  list.AppendFiles(names, false);
  list.ToRecycle = false;
  list.DeleteConfirmation = true;
  boxes->QueueAnswer(true);
  list.DeleteItem(list.Items(0), true);
  EXPECT_FALSE(QFileInfo::exists(b));
  EXPECT_FALSE(QFileInfo::exists(trashed));
  EXPECT_TRUE(boxes->Shown().last().Text.startsWith(QStringLiteral("Delete for good?"))) << boxes->Shown().last().Text.toStdString();
}

// Covers the sorts together with the two calls that carry a position along: ReverseOrder and
// Randomize take the index of an item and return where that item ends up.
TEST_F(ListTest, SortsAndReorders) {
  TWallpaperList list;
  Add(list, {"/p/c.jpg", "/p/a.jpg", "/p/B.jpg"});
  list.Items(0)->FileSize = 300;
  list.Items(1)->FileSize = 0;
  list.Items(2)->FileSize = 100;
  // None of these files exist, so the size of 0 cannot be filled in from disk and that item stays
  // in front of 100 and 300.
  list.SortBySize();
  EXPECT_EQ(list.Items(0)->LocalFile, QStringLiteral("/p/a.jpg"));  // unknown size first
  EXPECT_EQ(list.Items(2)->LocalFile, QStringLiteral("/p/c.jpg"));
  list.SortByFilename();
  EXPECT_EQ(list.Items(0)->LocalFile, QStringLiteral("/p/a.jpg"));  // case does not count
  EXPECT_EQ(list.Items(1)->LocalFile, QStringLiteral("/p/B.jpg"));
  // From a, B, c the order becomes c, B, a, so the item at 0 is now at 3 - 1 - 0 = 2.
  EXPECT_EQ(list.ReverseOrder(0), 2);
  EXPECT_EQ(list.Items(0)->LocalFile, QStringLiteral("/p/c.jpg"));

  TWallpaperList two;
  Add(two, {"/p/1.jpg", "/p/2.jpg"});
  // A list of two is expected to come back in its old order, with the position unchanged.
  EXPECT_EQ(two.Randomize(1), 1);
  EXPECT_EQ(two.Items(0)->LocalFile, QStringLiteral("/p/1.jpg"));

  // Positions 0, 1, 2, 0 …: two swaps, (0, 1) then (2, 0), worked out by hand: x0 x1 x2
  // becomes x1 x0 x2, then x2 x0 x1; the item at 1 ends at 2.
  LibraryEnv().Random = [n = 0](quint32 m) mutable { return quint32(n++ * 7) % m; };
  const PWallpaper x0 = list.Items(0), x1 = list.Items(1), x2 = list.Items(2);
  EXPECT_EQ(list.Randomize(1), 2);
  EXPECT_EQ(list.Items(0), x2);
  EXPECT_EQ(list.Items(1), x0);
  EXPECT_EQ(list.Items(2), x1);
}

// The subfolder flag decides between two pictures and one. Files of other types are left out, and
// the extension counts in capitals too.
TEST_F(ListTest, FoldersAreAddedWithTheirSubfolders) {
  TScopedRecordingBoxes boxes;
  Image(QStringLiteral("pics/one.png"));
  Image(QStringLiteral("pics/deeper/two.PNG"));
  dir.Write(QStringLiteral("pics/readme.txt"), "x");
  TWallpaperList list;
  list.FileThreshSmall = 0;
  list.AppendFolder(dir.Path(QStringLiteral("pics")), true);
  ASSERT_EQ(list.Count(), 2);
  // The picture from the subfolder is listed ahead of the one lying directly in the folder.
  EXPECT_TRUE(list.Items(0)->LocalFile.endsWith(QStringLiteral("deeper/two.PNG")));
  list.Clear();
  list.AppendFolder(dir.Path(QStringLiteral("pics")), false);
  EXPECT_EQ(list.Count(), 1);
  list.AppendFolder(dir.Path(QStringLiteral("nope")), true);
  // One box in total: the two scans that worked showed nothing, and the missing folder is reported
  // to the user instead of throwing.
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_TRUE(boxes->Shown()[0].Text.startsWith(QStringLiteral("Folder does not exist:")));
}

// On Linux a file name is a run of bytes that need not be valid UTF-8. These names must survive
// the way from the scan through the record, the playlist file and the trash without a byte
// changing.
TEST_F(ListTest, NamesThatAreNotUtf8AreAddedShownSavedAndTrashed) {
  // Latin-1 names from an old disk, a file and a folder.
  QFile source(Image(QStringLiteral("ok.png")));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray png = source.readAll();
  const QByteArray root = QFile::encodeName(dir.Path(QStringLiteral("old")));
  ASSERT_TRUE(QDir().mkpath(dir.Path(QStringLiteral("old"))));
  // Plain system calls take the bytes as they are. In such literals a hex escape runs on through
  // following hex digits: \xF6 ends here because l is not one, but a letter from a to f after it
  // would be swallowed.
  ASSERT_EQ(::mkdir(root + "/f\xF6lder", 0755), 0);
  // Two of the four must be refused even with odd bytes in their names: the .txt for its type and
  // the one starting with a dot for being hidden.
  for (const QByteArray& name : {QByteArray("/caf\xE9.png"), QByteArray("/notes\xE9.txt"), QByteArray("/.hidden\xE9.png"),
                                 QByteArray("/f\xF6lder/inner.png")}) {
    const int fd = ::open((root + name).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, png.constData(), size_t(png.size())), ssize_t(png.size()));
    ::close(fd);
  }
  TWallpaperListIO list;
  list.FileThreshSmall = 0;
  list.AppendFolder(dir.Path(QStringLiteral("old")), true);
  ASSERT_EQ(list.Count(), 2);
  QList<QByteArray> added;
  // Compared as bytes, since a name damaged in conversion could still look plausible as text.
  // Sorting afterwards takes the scan order out of the comparison.
  for (int i = 0; i < list.Count(); ++i) added << FileNameToBytes(list.Items(i)->LocalFile);
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (QList<QByteArray>{root + "/caf\xE9.png", root + "/f\xF6lder/inner.png"}));

  // The scan order is not assumed here either, so the record is picked by the bytes of its name.
  PWallpaper cafe = list.Items(0);
  if (!FileNameToBytes(cafe->LocalFile).endsWith("caf\xE9.png")) cafe = list.Items(1);
  cafe->acquireFileSize();
  cafe->acquireImageResolution();
  EXPECT_EQ(cafe->FileSize, png.size());
  EXPECT_EQ(cafe->ResolutionX, 64);
  EXPECT_EQ(cafe->StandInName(), QString());

  // The playlist file keeps the bytes.
  const QString saved = dir.Path(QStringLiteral("old.Korvex"));
  ASSERT_TRUE(list.SaveAs(saved, 0));
  TWallpaperListIO reread;
  int cursor = 0;
  // Load writes the saved position into cursor, which is why it needs a variable. The names must
  // come back equal to those in the first list.
  ASSERT_TRUE(reread.Load(saved, cursor));
  ASSERT_EQ(reread.Count(), 2);
  EXPECT_EQ(reread.Items(0)->LocalFile, list.Items(0)->LocalFile);
  EXPECT_EQ(reread.Items(1)->LocalFile, list.Items(1)->LocalFile);

  // Into the desktop's trash, with where it came from.
  list.DeleteConfirmation = false;
  list.ToRecycle = true;
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
  // The record behind cafe goes with this call, so the checks below build the path from root
  // instead of asking the record.
  list.DeleteItem(cafe, true);
  struct stat st {};
  EXPECT_NE(::stat((root + "/caf\xE9.png").constData(), &st), 0);
  EXPECT_EQ(::stat((QFile::encodeName(trash) + "/files/caf\xE9.png").constData(), &st), 0);
  // This is the name the info file would have if its own name were percent-encoded. Encoding
  // belongs inside the file, in the Path entry.
  QFile info(trash + QStringLiteral("/info/caf%E9.png.trashinfo"));
  EXPECT_FALSE(info.exists());  // the info file is named with the same bytes
  const int fd = ::open((QFile::encodeName(trash) + "/info/caf\xE9.png.trashinfo").constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // QFile takes over the descriptor opened by its raw name, and AutoCloseHandle makes it close
  // that descriptor too.
  ASSERT_TRUE(info.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
  // The byte E9 is written as %E9, while slashes are exempt from encoding, so the entry ends in
  // /old/caf%E9.png.
  EXPECT_TRUE(info.readAll().contains("Path=" + (root + "/caf\xE9.png").toPercentEncoding("/") + "\n"));
}

// A folder counts by where it really is, not by the link that leads there. Otherwise far.png would
// be listed twice and the loop would bring near.png in again.
TEST_F(ListTest, LinkedFoldersAreFollowedOnceAndHiddenOnesSkipped) {
  Image(QStringLiteral("elsewhere/far.png"));
  Image(QStringLiteral("pics/near.png"));
  Image(QStringLiteral("pics/.cache/hidden.png"));
  Image(QStringLiteral("pics/.hidden.png"));
  // A link to a folder on "another disk", a second link to the same folder, and a loop.
  ASSERT_TRUE(QFile::link(dir.Path(QStringLiteral("elsewhere")), dir.Path(QStringLiteral("pics/linked"))));
  ASSERT_TRUE(QFile::link(dir.Path(QStringLiteral("elsewhere")), dir.Path(QStringLiteral("pics/again"))));
  ASSERT_TRUE(QFile::link(dir.Path(QStringLiteral("pics")), dir.Path(QStringLiteral("pics/loop"))));
  TWallpaperList list;
  list.FileThreshSmall = 0;
  list.AppendFolder(dir.Path(QStringLiteral("pics")), true);
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << QFileInfo(list.Items(i)->LocalFile).fileName();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("far.png"), QStringLiteral("near.png")}));
}

// A link inside a picture folder can lead to the whole disk. Links to a folder above the scanned
// one, to the home folder or into system folders are refused, while an ordinary link elsewhere is
// still followed.
TEST_F(ListTest, LinksBackUpHomeOrIntoTheSystemAreNotFollowed) {
  // Pictures the scan must not reach: beside the folder, in the home folder, under /dev.
  Image(QStringLiteral("pics/real.png"));
  Image(QStringLiteral("pics/sub/deep.png"));
  Image(QStringLiteral("beside.png"));
  Image(QStringLiteral("elsewhere/far.png"));
  const QString home = QDir::homePath();
  ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(home + QStringLiteral("/at-home.png")));
  // A real folder below /dev that can hold a picture. QTemporaryDir removes it when the test ends.
  QTemporaryDir shm(QStringLiteral("/dev/shm/korvex-scan-XXXXXX"));
  ASSERT_TRUE(shm.isValid());
  ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(shm.path() + QStringLiteral("/in-dev.png")));
  const struct {
    const char* Name;
    QString Target;
  } links[] = {
      {"pics/root", QStringLiteral("/")},
      {"pics/self", QStringLiteral(".")},
      {"pics/up", QStringLiteral("..")},
      {"pics/sub/back", QStringLiteral("../..")},
      {"pics/home", home},
      {"pics/shm", shm.path()},
      {"pics/proc", QStringLiteral("/proc/self/fdinfo")},
      {"pics/linked", dir.Path(QStringLiteral("elsewhere"))},  // still followed
  };
  // symlink stores the target text as given, and a relative target counts from the folder holding
  // the link. "../.." in pics/sub therefore leads to the folder around pics, where beside.png
  // lies.
  for (const auto& l : links)
    ASSERT_EQ(::symlink(QFile::encodeName(l.Target).constData(), QFile::encodeName(dir.Path(QString::fromLatin1(l.Name))).constData()), 0)
        << l.Name;
  TRichLog log;
  log.Verbosity = lvVerbose;
  TWallpaperList list;
  list.FileThreshSmall = 0;
  // An empty result means the scan ran to its end. Refused links do not count as a scan cut short.
  EXPECT_EQ(list.AppendFolder(dir.Path(QStringLiteral("pics")), true), QString());
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << QFileInfo(list.Items(i)->LocalFile).fileName();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("deep.png"), QStringLiteral("far.png"), QStringLiteral("real.png")}));
  // Eight links, of which pics/linked is followed: the other seven must leave one log line apiece.
  EXPECT_EQ(log.PlainText().count(QStringLiteral("Linked folder not followed")), 7) << log.PlainText().toStdString();
}

// A scan can be ended by the number of names seen or by the time spent. What was found until then
// may be incomplete, so the caller gets a message to show and the log gets the same one.
TEST_F(ListTest, AScanStopsAtItsLimitsAndSaysSo) {
  // Thirty folders named f00 to f29 with one small picture in each, so a complete scan gives
  // exactly 30 items.
  for (int i = 0; i < 30; ++i) Image(QStringLiteral("many/f%1/p.png").arg(i, 2, 10, QLatin1Char('0')), 8);
  const struct {
    const char* What;
    qint64 MaxNames, MaxMs;
    const char* Cut;
  } cases[] = {
      {"by count", 10, 60000, "stopped after 10 names"},
      {"by time", 1000000, 0, "stopped after 0 seconds"},
      {"within both", 1000000, 60000, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    LibraryEnv().FolderScanLimits = {c.MaxNames, c.MaxMs};
    TRichLog log;
    TWallpaperList list;
    list.FileThreshSmall = 0;
    const QString cut = list.AppendFolder(dir.Path(QStringLiteral("many")), true);
    // A null Cut marks the case that stays within both limits.
    if (!c.Cut) {
      EXPECT_EQ(cut, QString());
      EXPECT_EQ(list.Count(), 30);
      continue;
    }
    EXPECT_TRUE(cut.contains(QLatin1String(c.Cut))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(dir.Path(QStringLiteral("many")))) << cut.toStdString();
    EXPECT_TRUE(log.PlainText().contains(cut)) << log.PlainText().toStdString();
    EXPECT_LT(list.Count(), 30);
  }
}

// The edges of the admission rules: sizes at the threshold, repeated names, and which switch turns
// the ignore list on. The files hold plain x bytes and still pass, because RejectInvalidFiles is
// not set here.
TEST_F(ListTest, AdmissionBoundaries) {
  // A file exactly as large as the small-file threshold is kept; one byte less is not.
  const QString exact = dir.Write(QStringLiteral("exact.jpg"), QByteArray(100, 'x'));
  const QString under = dir.Write(QStringLiteral("under.jpg"), QByteArray(99, 'x'));
  TWallpaperList list;
  list.FileThreshSmall = 100;
  list.FileThreshBig = 0;
  QStringList names{exact, under};
  list.AppendFiles(names, false);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->LocalFile, exact);

  // Each listed item cancels one equal new name, not all of them.
  QStringList twice{exact, exact};
  // One exact.jpg is listed and two are offered. The listed one cancels the first, the second is
  // added, and the list now holds the same name twice.
  EXPECT_EQ(list.AppendFiles(twice, false), 1);
  EXPECT_EQ(list.Count(), 2);

  // Either switch turns the ignore list on, "folders" alone too; only the file name is tested.
  TWallpaperList folders;
  folders.FileThreshSmall = folders.FileThreshBig = 0;
  const QStringList ignore{QStringLiteral("secret")};
  folders.IgnoreList = &ignore;
  folders.IgnoreFolders = true;
  // The word is in the file name of the first path and in the folder of the second. Although
  // IgnoreFolders is the switch that is on, the first is the one refused.
  QStringList mixed{QStringLiteral("/p/x/Secret-a.jpg"), QStringLiteral("/p/secret/b.jpg")};
  folders.AppendFiles(mixed, false);
  ASSERT_EQ(folders.Count(), 1);
  EXPECT_EQ(folders.Items(0)->LocalFile, QStringLiteral("/p/secret/b.jpg"));
}

TEST_F(ListTest, PruningKeepsWhatItShould) {
  // Local files that exist, one that is gone, an online item (never "dead": it lives on the web).
  TWallpaperList list;
  const QString a = Image(QStringLiteral("a.png")), b = Image(QStringLiteral("b.png")), c = Image(QStringLiteral("c.png"));
  list.FileThreshSmall = 0;
  QStringList names{a, b, c, QStringLiteral("http://example.org/web.jpg")};
  list.AppendFiles(names, false);
  ASSERT_EQ(list.Count(), 4);
  QFile::remove(b);
  list.DeleteDeadFiles();
  QStringList left;
  // For the online item LocalFile would name the downloaded copy, so the item's own name is read
  // to get web.jpg.
  for (int i = 0; i < list.Count(); ++i) left << QFileInfo(list.Items(i)->ItemNameRef()).fileName();
  EXPECT_EQ(left, (QStringList{QStringLiteral("a.png"), QStringLiteral("c.png"), QStringLiteral("web.jpg")}));

  list.Items(0)->Played = 2;
  list.Items(2)->Played = 1;
  // The play counts belong to the records and move with them: a keeps its 2 at the new position 1,
  // and c arrives at 0 unplayed.
  list.SwapRows(0, 1);  // c, a, web
  EXPECT_EQ(QFileInfo(list.Items(0)->LocalFile).fileName(), QStringLiteral("c.png"));
  // With three items the last valid row is 2. A row beyond it throws.
  EXPECT_THROW(list.SwapRows(0, 3), EAssertionFailed);
  list.RemovePlayed();  // a and web were played
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(QFileInfo(list.Items(0)->LocalFile).fileName(), QStringLiteral("c.png"));

  TWallpaperList again;
  again.FileThreshSmall = 0;
  QStringList more{a, c};
  again.AppendFiles(more, false);
  again.Items(0)->Played = 3;
  again.Items(1)->Played = 1;
  again.ResetPlayed();
  EXPECT_EQ(again.Items(0)->Played + again.Items(1)->Played, 0);
  again.DeleteByFileName(QStringLiteral("/nowhere/x.png"));  // not listed: nothing happens
  EXPECT_EQ(again.Count(), 2);
  again.DeleteByFileName(c);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Items(0)->LocalFile, a);
  EXPECT_TRUE(QFileInfo::exists(c));  // out of the list, not off the disk
}

// The path sort puts the folder first, so /p/z.jpg comes before /q/b.jpg although z follows b.
// Ratings sort from lowest to highest.
TEST_F(ListTest, SortsByPathAndRating) {
  TWallpaperList list;
  Add(list, {"/q/b.jpg", "/p/z.jpg", "/p/a.jpg"});
  list.SortByPath();
  QStringList order;
  for (int i = 0; i < list.Count(); ++i) order << list.Items(i)->LocalFile;
  EXPECT_EQ(order, (QStringList{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/z.jpg"), QStringLiteral("/q/b.jpg")}));
  list.Items(0)->Rating = 5;
  list.Items(1)->Rating = 1;
  list.Items(2)->Rating = 3;
  list.SortByRating();
  EXPECT_EQ(list.Items(0)->Rating, 1);
  EXPECT_EQ(list.Items(1)->Rating, 3);
  EXPECT_EQ(list.Items(2)->Rating, 5);
}

// Names sort as a file manager shows them: numbers by value, case ignored, letters in the
// order of the user's language; names that compare equal keep their order.
TEST_F(ListTest, SortByNameReadsNumbersByValueIgnoresCaseAndFollowsTheLanguage) {
  // A default-constructed QLocale holds the current default. It is kept because setDefault, called
  // in the loop, affects the whole process.
  const QLocale before;
  // The pair Same and same is given in both orders: a sort that broke the tie by case would fail
  // one of them. The last two cases sort the same two words in opposite ways, since German files ö
  // with o and Swedish puts it after z.
  const struct {
    const char* Locale;
    QStringList Given, Sorted;
  } cases[] = {
      {"C", {"photo 1", "photo 10", "photo 100", "photo 2"}, {"photo 1", "photo 2", "photo 10", "photo 100"}},
      {"en_US", {"photo 1", "photo 10", "photo 100", "photo 2"}, {"photo 1", "photo 2", "photo 10", "photo 100"}},
      {"C", {"b", "C", "a10", "A", "a2"}, {"A", "a2", "a10", "b", "C"}},
      {"C", {"ete", "Zoo", "école"}, {"école", "ete", "Zoo"}},
      {"C", {"Same", "same"}, {"Same", "same"}},
      {"C", {"same", "Same"}, {"same", "Same"}},
      {"de_DE", {"zebra", "öl"}, {"öl", "zebra"}},
      {"sv_SE", {"öl", "zebra"}, {"zebra", "öl"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
    // A folder of its own for each case keeps the names of one case from mixing with those of
    // another.
    const QString folder = QStringLiteral("names%1/").arg(n++);
    QStringList files;
    for (const QString& name : c.Given) files << Image(folder + name + QStringLiteral(".png"), 8);
    TWallpaperList byName, byPath;
    byName.FileThreshSmall = byPath.FileThreshSmall = 0;
    byName.AppendFiles(files, false);
    // The same names as folders, for the path sort.
    QStringList nested;
    // The file is called x.png in every folder, so the folder name alone can decide the path sort.
    for (const QString& name : c.Given) nested << Image(folder + name + QStringLiteral("/x.png"), 8);
    byPath.AppendFiles(nested, false);
    ASSERT_EQ(byName.Count(), c.Given.size());
    ASSERT_EQ(byPath.Count(), c.Given.size());
    byName.SortByFilename();
    byPath.SortByPath();
    QStringList names, paths;
    for (int i = 0; i < byName.Count(); ++i) names << QFileInfo(byName.Items(i)->LocalFile).completeBaseName();
    for (int i = 0; i < byPath.Count(); ++i) paths << QFileInfo(byPath.Items(i)->LocalFile).dir().dirName();
    EXPECT_EQ(names, c.Sorted) << c.Locale << ": " << c.Given.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(paths, c.Sorted) << c.Locale << ": " << c.Given.join(QLatin1Char('|')).toStdString();
  }
  QLocale::setDefault(before);
}

// Items are added without reading their files: sorting by size reads the sizes it does not
// know; equal sizes keep their order.
TEST_F(ListTest, SortBySizeReadsUnknownSizesAndKeepsEqualOnesInOrder) {
  // Enough equal sizes that a sort which does not keep their order would show it.
  const struct {
    const char* Name;
    int Side;
  } files[] = {{"big", 64}, {"same-b", 32}, {"small", 16}, {"same-a", 32}, {"middle", 48}};
  QStringList paths, expected{"small"};
  for (const auto& f : files) paths << Image(QString::fromLatin1(f.Name) + QStringLiteral(".png"), f.Side);
  // Counting down from 40 makes the given order differ from a sort by name, so falling back on
  // names would show.
  for (int i = 40; i > 0; --i) paths << Image(QStringLiteral("same-%1.png").arg(i), 32);
  // The expected order is small, then the 42 pictures of side 32 in the order they were given,
  // then middle and big.
  for (const QString& p : paths)
    if (QFileInfo(p).completeBaseName().startsWith(QLatin1String("same-"))) expected << QFileInfo(p).completeBaseName();
  expected << QStringLiteral("middle") << QStringLiteral("big");
  TWallpaperList list;
  list.FileThreshSmall = 0;
  list.AppendFiles(paths, false);
  ASSERT_EQ(list.Count(), paths.size());
  for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.Items(i)->FileSize, 0) << i;  // not read yet
  // The test depends on equal sides giving files of equal size. This checks it on same-b and
  // same-a before the order is judged.
  ASSERT_EQ(QFileInfo(paths[1]).size(), QFileInfo(paths[3]).size());
  list.SortBySize();
  QStringList order;
  for (int i = 0; i < list.Count(); ++i) {
    order << QFileInfo(list.Items(i)->LocalFile).completeBaseName();
    EXPECT_EQ(list.Items(i)->FileSize, QFileInfo(list.Items(i)->LocalFile).size()) << i;
  }
  EXPECT_EQ(order, expected);
}

// The pictures are 30x50, 10x90 and 20x10, so the order by width, the order by height and the
// given order all differ, and a sort that did nothing would be noticed.
TEST_F(ListTest, SortsByWidthAndHeightReadTheSizesFirst) {
  TScopedRecordingBoxes boxes;
  TWallpaperList list;
  QStringList files;
  for (const QSize size : {QSize(30, 50), QSize(10, 90), QSize(20, 10)}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    files << dir.Path(QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height()));
    ASSERT_TRUE(image.save(files.last()));
  }
  list.FileThreshSmall = 0;
  list.AcquireImageRes = false;
  list.AppendFiles(files, false);
  ASSERT_EQ(list.Count(), 3);
  // Still 0 because reading sizes is off. The sort has to read them itself, or it would compare
  // zeros.
  EXPECT_EQ(list.Items(0)->ResolutionX, 0);
  auto order = [&list] {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) names << QFileInfo(list.Items(i)->LocalFile).completeBaseName();
    return names.join(QLatin1Char(' '));
  };
  list.SortByWidth();
  EXPECT_EQ(order(), QStringLiteral("10x90 20x10 30x50"));
  list.SortByHeight();
  EXPECT_EQ(order(), QStringLiteral("20x10 30x50 10x90"));
  // Reading sizes had to be switched on for this, and the user is told once.
  EXPECT_TRUE(list.AcquireImageRes);
  // The first sort turned the setting on and said so. The second found it on and stayed silent.
  EXPECT_EQ(boxes->Shown().size(), 1);
}

// GetWallpaper fetches an online item when its file is missing, and a webcam item also when its
// picture has become too old. The recorded calls show whether a download took place.
TEST_F(ListTest, OnlineItemsAreFetchedWhenPlayedAndWebcamsWhenTheirPictureIsOld) {
  TTestDir site;
  for (const char* name : {"pic.png", "cam.png"}) {
    // Noise, so the file is large enough not to pass for an error page.
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
    ASSERT_TRUE(image.save(site.Path(QString::fromLatin1(name))));
  }
  THttpTestServer server(site.Path());
  TWallpaperList list;
  list.FileThreshSmall = list.FileThreshBig = 0;
  QStringList online{server.Url(QStringLiteral("/pic.png"))}, webcam{server.Url(QStringLiteral("/cam.png"))};
  list.AppendFiles(online, false);
  // The second argument marks the names as webcams: the item becomes flDynamic, and its copy can
  // go out of date.
  list.AppendFiles(webcam, true);
  ASSERT_EQ(list.Count(), 2);
  ASSERT_EQ(list.Items(1)->Location, flDynamic);
  QStringList calls;
  // The plus sign records whether the local file existed at the moment of the call, which tells a
  // first download from a renewed one.
  list.OnBeforeDownload = [&calls](PWallpaper w) {
    calls << QStringLiteral("before ") + QFileInfo(w->URL()).fileName() + (QFileInfo(w->LocalFile).isFile() ? "+" : "");
  };
  list.OnAfterDownload = [&calls](PWallpaper w) {
    calls << QStringLiteral("after ") + QFileInfo(w->URL()).fileName() + (QFileInfo(w->LocalFile).isFile() ? "+" : "");
  };

  // The download is finished when this returns: both callbacks have run, and the file was missing
  // before and present after.
  const PWallpaper picture = list.GetWallpaper(0);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("before pic.png"), QStringLiteral("after pic.png+")}));
  EXPECT_TRUE(IsInDownloadsFolder(picture->LocalFile)) << picture->LocalFile.toStdString();
  EXPECT_EQ(QImage(picture->LocalFile).size(), QSize(40, 30));
  calls.clear();
  list.GetWallpaper(0);  // already here
  EXPECT_TRUE(calls.isEmpty());

  list.GetWallpaper(1);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("before cam.png"), QStringLiteral("after cam.png+")}));
  calls.clear();
  list.GetWallpaper(1);  // just fetched: still fresh
  EXPECT_TRUE(calls.isEmpty());
  list.Items(1)->DownloadTime = 0;  // a picture from long ago
  list.GetWallpaper(1);
  // The old picture is still on disk when the new download begins, hence the plus on the first
  // call as well.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("before cam.png+"), QStringLiteral("after cam.png+")}));
}
