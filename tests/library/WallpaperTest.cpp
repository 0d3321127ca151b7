/*
 * Exercises the wallpaper record against real files, a local HTTP server and a clock that stands
 * still. A shared fixture points the library environment at a temporary folder, and tests that
 * download also set a time limit there. Records are then built directly or from an address, put
 * through a download, a thumbnail or a save, and compared with what lies on disk. The environment
 * is global, so each test relies on the fixture to set it up first and put it back afterwards.
 */
#include "support/TestSupport.h"

#include "common/ccCachedStream.h"
#include "common/ccErrors.h"
#include "library/KxWallpaper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class WallpaperTest : public ::testing::Test {
protected:
  void SetUp() override {
    LibraryEnv().ThumbFolder = dir.Path(QStringLiteral("Thumbs"));
    LibraryEnv().DownloadFolder = dir.Path(QStringLiteral("Downloads"));
    // The lambda holds the fixture's address and reads the clock at the time of the call. It must
    // not outlive the fixture, which is why TearDown replaces the whole environment.
    LibraryEnv().Now = [this] { return now; };
  }
  // Assigning a fresh environment also undoes the download limits that single tests change, so no
  // test inherits another's timeout.
  void TearDown() override { LibraryEnv() = TLibraryEnv(); }
  TTestDir dir;
  QDateTime now{QDate(2026, 12, 13), QTime(12, 0)};
};
}  // namespace

TEST_F(WallpaperTest, WebAddressesAndDownloadNames) {
  const struct {
    const char* address;
    bool online;
  } cases[] = {
      {"http://x.org/a.jpg", true}, {"HTTPS://X.ORG/A.JPG", true}, {"abc:www.x.org/a.jpg", true},
      {"abcdwww.x.org/a.jpg", true}, {"123456789www.x.org/a.jpg", false}, {"ftp://abcdwww.x.org/a.jpg", false},
      {"/pics/www.x/a.jpg", false},  // an absolute local path is never a web address
      {"/home/a.jpg", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(QString::fromUtf8(c.address)), c.online) << c.address;
  const QString name = DownloadNameOf(QStringLiteral("https://img.example.org/walls/Big%20Sky.jpg?w=1920&h=1080"));
  EXPECT_TRUE(name.startsWith(QStringLiteral("img.example.org_Big Sky_"))) << name.toStdString();
  EXPECT_TRUE(name.endsWith(QStringLiteral(".jpg")));
  // Six characters of the unique part and four of ".jpg". The query is dropped, and %20 has become
  // a space before the name is put together.
  EXPECT_EQ(name.length(), QStringLiteral("img.example.org_Big Sky_").length() + 6 + 4);
  EXPECT_FALSE(HasInvalidPathChars(DownloadNameOf(QStringLiteral("http://a.b/x|y*z\".png"))));

  PWallpaper online = MakeWallpaper(QStringLiteral("http://a.org/pic.png?x=1"), false);
  EXPECT_EQ(online->Location, flOnline);
  EXPECT_TRUE(online->LocalFile.startsWith(dir.Path(QStringLiteral("Downloads/a.org_pic_"))));
  EXPECT_EQ(online->ItemNameShort(), QStringLiteral("pic.png"));
  EXPECT_EQ(online->LocationText(), QStringLiteral("Online file"));
  // The second argument alone makes the record a webcam; the address here does not even look like
  // a web address.
  PWallpaper cam = MakeWallpaper(QStringLiteral("/not/a/web/cam.jpg"), true);
  EXPECT_EQ(cam->Location, flDynamic);
  PWallpaper local = MakeWallpaper(QStringLiteral("/p/a?b.jpg"), false);  // legal on Linux
  EXPECT_EQ(local->LocalFile, QStringLiteral("/p/a?b.jpg"));
  EXPECT_THROW(local->URL(), EAssertionFailed);
  // MakeWallpaper hands over ownership. The checks above are EXPECT, which go on after a failure,
  // so these deletes are still reached.
  delete online;
  delete cam;
  delete local;
}

TEST_F(WallpaperTest, CountersAndTimers) {
  RWallpaper w;
  // One below the top, so the first increment reaches 65535 and the second must stay there instead
  // of wrapping to 0.
  w.Played = 65534;
  w.IncPlayed();
  EXPECT_EQ(w.Played, 65535);
  w.IncPlayed();
  EXPECT_EQ(w.Played, 65535);

  w.Location = flDynamic;
  // A webcam picture 3 seconds old is still fresh, one of 4 seconds is due for a refresh.
  w.DownloadTime = DateTimeToDays(now.addSecs(-3));
  EXPECT_FALSE(w.WebcamIsObsolete());
  w.DownloadTime = DateTimeToDays(now.addSecs(-4));
  EXPECT_TRUE(w.WebcamIsObsolete());

  w.FailedDownload = true;
  // 239 seconds after a failed download a retry is still refused; at 240 seconds, four full
  // minutes, it is allowed.
  w.DownloadTime = DateTimeToDays(now.addSecs(-3 * 60 - 59));
  EXPECT_FALSE(w.CanRetryFailedDown());
  w.DownloadTime = DateTimeToDays(now.addSecs(-4 * 60));
  EXPECT_TRUE(w.CanRetryFailedDown());
  w.FailedDownload = false;
  EXPECT_TRUE(w.CanRetryFailedDown());

  w.Location = flLocal;
  w.LocalFile = QStringLiteral("/p/Late-Afternoon at sea.jpg");
  EXPECT_TRUE(w.IsDark());
  w.LocalFile = QStringLiteral("/night/beach.jpg");  // only the name counts
  EXPECT_FALSE(w.IsDark());
}

TEST_F(WallpaperTest, ImageScaleByShareOfTheDesktop) {
  RGraphProp g;
  const QSize desk(1000, 1000);
  EXPECT_EQ(g.GetImageScale(QSize(300, 1000), desk), isSmall);                   // 30 %, but as tall as the desktop
  EXPECT_EQ(g.GetImageScale(QSize(600, 650), desk), isTiny);                    // 39 %
  EXPECT_EQ(g.GetImageScale(QSize(800, 500), desk), isSmall);                   // 40 %
  EXPECT_EQ(g.GetImageScale(QSize(2000, 1000), desk), isSmall);                 // as tall as the desktop counts as small
  // 2000 x 600 is 120 % of the desktop's area and lower than the desktop, so the rule for height
  // does not apply and the share decides.
  EXPECT_EQ(g.GetImageScale(QSize(2000, 600), desk), isLarge);
  EXPECT_EQ(g.GetImageScale(QSize(1200, 300), desk), isSmall);                  // tiny share, but wider
  // A desktop without width has no area to take a share of, so it is refused by an assertion
  // instead of a division by zero.
  EXPECT_THROW(g.GetImageScale(QSize(10, 10), QSize(0, 10)), EAssertionFailed);
  g.TileThreshold = 100;
  EXPECT_THROW(g.GetImageScale(QSize(10, 10), desk), EAssertionFailed);
}

TEST_F(WallpaperTest, RecordSizesFollowTheLayout) {
  const QString file = dir.Path(QStringLiteral("r.bin"));
  RWallpaper w;
  w.LocalFile = QStringLiteral("abc");  // 3 bytes
  w.ThumbID = "XY";                     // 2 bytes
  {
    // The inner block destroys the stream before the file is measured or read again.
    TWriteCachedStream s(file);
    w.SaveToStream(s);
    w.InheritProp = false;
    w.SaveToStream(s);
  }
  // Each record is a fixed part plus 5 bytes of text. With InheritProp off, the record also
  // carries its own properties, which take 54 bytes more: 68 + 122 = 190 in total.
  EXPECT_EQ(QFileInfo(file).size(), 63 + 5 + 117 + 5);
  w.FileSize = qint64(5) << 30;  // 5 GiB does not fit the field: stored as "not known"
  {
    TWriteCachedStream s(file);
    w.SaveToStream(s);
  }
  TReadCachedStream r(file);
  RWallpaper back;
  // Reads the first record in the file. InheritProp coming back false shows that the second writer
  // started the file afresh, as the earlier first record had it true.
  back.LoadFromStream(r);
  EXPECT_EQ(back.FileSize, 0);
  EXPECT_FALSE(back.InheritProp);
}

TEST_F(WallpaperTest, ThumbnailsAreCachedAndStandInsShownForMissingFiles) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(QColor(10, 120, 200));
  const QString file = dir.Path(QStringLiteral("pic.png"));
  ASSERT_TRUE(image.save(file));
  RWallpaper w;
  w.LocalFile = file;
  EXPECT_TRUE(w.GenerateThumbnail());
  EXPECT_EQ(w.ResolutionX, 400);
  EXPECT_EQ(w.ResolutionY, 300);
  EXPECT_EQ(w.FrameCount, 1);
  EXPECT_GT(w.FileSize, 0);
  ASSERT_TRUE(w.ThumbExists());
  EXPECT_EQ(w.ThumbID.size(), 32);
  const QImage thumb = w.GetThumb();
  // The picture is scaled to fit with its proportions kept: 192 / 400 = 0.48, and 300 x 0.48 =
  // 144.
  EXPECT_EQ(thumb.width(), 192);
  EXPECT_EQ(thumb.height(), 144);
  // Already made (by a thumbnail worker, say): taken as it is, not made again.
  const QDateTime made = QFileInfo(w.ThumbFullPath()).lastModified();
  // Serves as a marker: making the thumbnail again would set 400 here. It catches a remake even
  // where the file times are too coarse to differ.
  w.ResolutionX = 0;
  EXPECT_TRUE(w.GenerateThumbnail());
  EXPECT_EQ(QFileInfo(w.ThumbFullPath()).lastModified(), made);
  EXPECT_EQ(w.ResolutionX, 0);
  w.DeleteThumb();
  EXPECT_FALSE(w.ThumbExists());

  RWallpaper missing;
  missing.LocalFile = dir.Path(QStringLiteral("gone.jpg"));
  EXPECT_FALSE(missing.GenerateThumbnail());
  EXPECT_FALSE(missing.ThumbExists());
  const QString props = missing.GetProperties();
  EXPECT_TRUE(props.contains(QStringLiteral(" File not found!\n")));
  EXPECT_TRUE(props.startsWith(QStringLiteral("  Location: Local file\n  LocalFile: ")));

  RWallpaper broken;
  broken.LocalFile = dir.Write(QStringLiteral("broken.png"), "not a png at all");
  EXPECT_FALSE(broken.GenerateThumbnail());
  EXPECT_TRUE(broken.FailedThumbnail);
  EXPECT_FALSE(broken.ThumbExists());  // a stand-in is shown, never cached as the thumbnail

  // Each case shows its shipped picture, not a text placeholder.
  RWallpaper failed, pending;
  // Both are online without a file on disk; only FailedDownload tells a download that went wrong
  // from one still to come.
  failed.Location = pending.Location = flOnline;
  failed.FailedDownload = true;
  pending.LocalFile = dir.Path(QStringLiteral("not-yet.jpg"));
  const struct {
    const RWallpaper* Record;
    const char* Picture;
  } cases[] = {{&missing, "PrevLogo_NotFound.jpg"},
               {&broken, "PrevLogo_Broken.jpg"},
               {&failed, "PrevLogo_OnlineFail.png"},
               {&pending, "PrevLogo_OnlineImg.png"}};
  for (const auto& c : cases) {
    const QImage shipped(SourcePath(QStringLiteral("assets/system/") + QLatin1String(c.Picture)));
    // A picture that could not be loaded has size 0 x 0, so this also stops the test when an asset
    // is missing.
    ASSERT_EQ(shipped.size(), QSize(192, 115)) << c.Picture;
    EXPECT_EQ(c.Record->StandInName(), QLatin1String(c.Picture));
    // QImage's comparison takes the pixel format into account, so both sides are brought to the
    // same one first.
    EXPECT_EQ(c.Record->StandInThumb().convertToFormat(QImage::Format_RGB32), shipped.convertToFormat(QImage::Format_RGB32))
        << c.Picture;
  }
  EXPECT_TRUE(w.StandInName().isEmpty());
}

TEST_F(WallpaperTest, DownloadNamesStayWithinTheSystemsLimitAtWholeCharacters) {
  // The long names take 300, 300 and 280 bytes in UTF-8, although they have only 300, 100 and 70
  // characters. A limit counted in characters would let the last two through.
  const struct {
    const char* What;
    QString Base, Ext, KeptExt;
  } cases[] = {
      {"ASCII", QString(300, QLatin1Char('a')), QStringLiteral(".jpg"), QStringLiteral(".jpg")},
      {"three bytes each", QString(100, QChar(0x65E5)), QStringLiteral(".png"), QStringLiteral(".png")},
      {"four bytes each", QString::fromUtf8("\xF0\x9F\x8C\x84").repeated(70), QStringLiteral(".gif"), QStringLiteral(".gif")},
      {"an endless extension", QStringLiteral("x"), QStringLiteral(".") + QString(300, QLatin1Char('e')), QString()},
      {"short", QStringLiteral("sky"), QStringLiteral(".jpg"), QStringLiteral(".jpg")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const QString address = QStringLiteral("https://img.example.org/walls/") + c.Base + c.Ext + QStringLiteral("?w=1");
    const QString name = DownloadNameOf(address);
    const QByteArray bytes = name.toUtf8();
    EXPECT_LE(bytes.size(), kMaxDownloadName);
    // Half a surrogate pair does not survive the way to UTF-8 and back, so a cut inside a
    // four-byte character shows up here.
    EXPECT_EQ(QString::fromUtf8(bytes), name);
    EXPECT_FALSE(name.contains(QChar(0xFFFD)));  // no character cut in half
    // Two UTF-16 units are exactly one of the four-byte characters, so the comparison itself does
    // not split one.
    EXPECT_TRUE(name.startsWith(QStringLiteral("img.example.org_") + c.Base.left(2))) << name.toStdString();
    // KeptExt is empty for the endless extension, which is dropped as a whole rather than
    // shortened.
    EXPECT_TRUE(name.endsWith(c.KeptExt)) << name.toStdString();
    // The unique part stays whole.
    EXPECT_EQ(name.at(name.size() - c.KeptExt.size() - 7), QLatin1Char('_')) << name.toStdString();
    if (c.Base.size() > 100) {
      // Up to three bytes may go unused, when a four-byte character no longer fits into the rest.
      EXPECT_GE(bytes.size(), kMaxDownloadName - 3);  // cut, not emptied
    }
  }
}

TEST_F(WallpaperTest, AFailedWebcamRefreshKeepsTheLastGoodPicture) {
  TTestDir root;
  QByteArray image(5000, '\0');
  // Not a real picture: the download accepts it without decoding. The changing bytes make lost or
  // shifted data visible in the comparison.
  for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7);
  root.Write(QStringLiteral("cam.jpg"), image);
  THttpTestServer server(root.Path());
  LibraryEnv().DownloadLimits.TotalTimeoutMs = 1500;
  std::unique_ptr<RWallpaper> cam(MakeWallpaper(server.Url(QStringLiteral("/cam.jpg")), true));
  ASSERT_TRUE(cam->DownloadFile());
  const QString copy = cam->LocalFile;
  ASSERT_EQ(ReadWholeFile(copy), image);
  QFile::remove(root.Path(QStringLiteral("cam.jpg")));  // the camera goes away
  EXPECT_FALSE(cam->DownloadFile());
  EXPECT_TRUE(cam->FailedDownload);
  // The record still points at its old copy. An ordinary online file whose first download fails
  // ends with an empty LocalFile instead.
  EXPECT_EQ(cam->LocalFile, copy);
  EXPECT_EQ(ReadWholeFile(copy), image);
  // Nothing half-downloaded stays behind in the downloads folder.
  EXPECT_EQ(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(copy).fileName()});
}

TEST_F(WallpaperTest, ADownloadClearsArrivalsThatKilledDownloadsLeft) {
  TTestDir root;
  QByteArray image(5000, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7);
  root.Write(QStringLiteral("pic.jpg"), image);
  THttpTestServer server(root.Path());
  LibraryEnv().DownloadLimits.TotalTimeoutMs = 5000;
  const pid_t child = ::fork();
  // _exit skips the destructors and exit handlers the child inherited, which could otherwise
  // remove the parent's temporary folders.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a process number nobody has now
  const QString downloads = LibraryEnv().Downloads();
  ASSERT_TRUE(QDir().mkpath(downloads));
  // The process number after "arriving-" decides: leftovers of a process that is gone are removed,
  // those of a running one are kept. The last name contains the dead number too, but lacks that
  // mark, so it must stay.
  const struct {
    QString Name;
    bool Stays;
  } planted[] = {
      {QStringLiteral(".arriving-%1-a").arg(child), false},               // renamed, never moved on
      {QStringLiteral("..arriving-%1-b.tmp-%1-c").arg(child), false},      // killed while it arrived
      {QStringLiteral(".arriving-%1-d").arg(::getpid()), true},            // this process's, going on
      {QStringLiteral("..arriving-%1-e.tmp-%1-f").arg(::getpid()), true},
      {QStringLiteral("x.org_%1-keep_ABCDEF.jpg").arg(child), true},       // a downloaded copy
  };
  for (const auto& p : planted) ASSERT_TRUE(WriteWholeFile(downloads + p.Name, "partial"));
  std::unique_ptr<RWallpaper> w(MakeWallpaper(server.Url(QStringLiteral("/pic.jpg")), false));
  ASSERT_TRUE(w->DownloadFile());
  for (const auto& p : planted) EXPECT_EQ(QFileInfo::exists(downloads + p.Name), p.Stays) << p.Name.toStdString();
  EXPECT_EQ(ReadWholeFile(w->LocalFile), image);
}

TEST_F(WallpaperTest, DownloadsTellImagesFromPages) {
  TTestDir root;
  QByteArray image(5000, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7);
  root.Write(QStringLiteral("good.jpg"), image);
  // The size matters for a page that starts with a plain HTML tag: at 20492 bytes it is refused,
  // at 40972 it passes as an image. A doctype is refused even at the larger size, whatever its
  // letter case.
  QByteArray page20k = "<HTML><BODY>" + QByteArray(20 * 1024, 'x');
  root.Write(QStringLiteral("page20k.jpg"), page20k);
  root.Write(QStringLiteral("page40k.jpg"), "<HTML><BODY>" + QByteArray(40 * 1024, 'x'));
  root.Write(QStringLiteral("doctype40k.jpg"), "<!DocType html><HTML><BODY>" + QByteArray(40 * 1024, 'x'));
  root.Write(QStringLiteral("tiny.jpg"), QByteArray(400, 'x'));
  THttpTestServer server(root.Path());
  LibraryEnv().DownloadLimits.TotalTimeoutMs = 1500;

  const struct {
    const char* path;
    bool ok;
  } cases[] = {{"/good.jpg", true},        {"/page20k.jpg", false}, {"/page40k.jpg", true},
               {"/doctype40k.jpg", false}, {"/tiny.jpg", false},    {"/missing.jpg", false},
               {"/page.html", false},      {"/hang", false}};
  for (const auto& c : cases) {
    PWallpaper w = MakeWallpaper(server.Url(QString::fromUtf8(c.path)), false);
    // Taken before the download, because a failure empties LocalFile and the path could not be
    // checked afterwards.
    const QString target = w->LocalFile;
    EXPECT_EQ(w->DownloadFile(), c.ok) << c.path;
    EXPECT_EQ(w->FailedDownload, !c.ok) << c.path;
    // The time is set after a failure too; the wait before a retry is counted from it.
    EXPECT_EQ(w->DownloadTime, DateTimeToDays(now));
    if (c.ok) {
      EXPECT_EQ(w->LocalFile, target);
      EXPECT_EQ(w->FileSize, QFileInfo(target).size());
    } else {
      EXPECT_TRUE(w->LocalFile.isEmpty()) << c.path;
      EXPECT_FALSE(QFileInfo::exists(target)) << c.path;
    }
    delete w;
  }
}
