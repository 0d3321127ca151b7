// Drops as a file manager and a browser hand them over: real mime data, real files, a real
// web page on loopback.
#include "app/core/acDrops.h"
#include "app/core/acPlaylistHolder.h"
#include "common/ccFileNames.h"
#include "common/ccAppData.h"
#include "online/PageImage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The format follows from the file's suffix, and missing parent folders are created first. A
// failed ASSERT leaves only this helper, and the calling test goes on; it is also why the function
// returns void.
void Picture(const QString& file, QRgb colour = qRgb(200, 40, 40)) {
  QDir().mkpath(QFileInfo(file).path());
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(file));
}

// Bare names in list order; a test that does not care about the order sorts them itself.
QStringList Items(const TPlaylistHolder& p) {
  QStringList items;
  for (int i = 0; i < p.List.Count(); ++i) items << QFileInfo(p.List.Items(i)->LocalFile).fileName();
  return items;
}

class Drops : public ::testing::Test {
protected:
  void SetUp() override {
    // Points the configuration at this test's own folder; encodeName gives the path in the bytes
    // the file system uses.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path(QStringLiteral("config"))));
    Playlist.List.FileThreshSmall = 0;
  }
  void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
  // Only a path: nothing here creates the folder, so saving a drop has to make it when it is
  // missing.
  QString Dragged() const { return Dir.Path(QStringLiteral("config/Dragged images")); }

  TTestDir Dir;
  TPlaylistHolder Playlist;
};

// The drops are filled in by position: files first, then the address, and the picture last. The
// rows fix which part wins: a playlist over the images beside it, with a warning, and a picture
// over the address it came with. An address ending in .JPG counts as an image in spite of its
// capitals, while /story/12 is treated as a page to search.
TEST_F(Drops, WhatADropBecomes) {
  const QString folder = Dir.Path(QStringLiteral("folder"));
  // The folder has to exist to be told from a file; /x/b.jpg does not exist and is still planned
  // as a file.
  QDir().mkpath(folder);
  const struct {
    const char* Name;
    TDropData Drop;
    TDropAction Action;
    bool Warns;
  } cases[] = {
      {"nothing", {}, daUnsupported, false},
      {"a playlist alone", {{QStringLiteral("/x/a.Korvex")}, {}, {}, {}}, daLoadPlaylist, false},
      {"a playlist with images", {{QStringLiteral("/x/a.Korvex"), QStringLiteral("/x/b.jpg")}, {}, {}, {}}, daLoadPlaylist, true},
      {"files and a folder", {{QStringLiteral("/x/b.jpg"), folder}, {}, {}, {}}, daAppendFiles, false},
      {"a browser's picture", {{}, QUrl(QStringLiteral("https://example.com/p")), {}, QImage(2, 2, QImage::Format_RGB32)}, daSavePicture, false},
      {"an image address", {{}, QUrl(QStringLiteral("https://example.com/a/b.JPG")), {}, {}}, daAppendAddress, false},
      {"a page", {{}, QUrl(QStringLiteral("https://example.com/story/12")), {}, {}}, daPageImage, false},
      {"a gallery page", {{}, QUrl(QStringLiteral("https://www.pinterest.com/pin/12/")), {}, {}}, daPickFromGallery, false},
  };
  for (const auto& c : cases) {
    const TDropPlan plan = PlanDrop(c.Drop);
    EXPECT_EQ(plan.Action, c.Action) << c.Name;
    EXPECT_EQ(!plan.Warning.isEmpty(), c.Warns) << c.Name;
  }
  // The same mixed drop once more, now for how it is split: the folder and the file go into
  // separate lists.
  const TDropPlan mixed = PlanDrop({{QStringLiteral("/x/b.jpg"), folder}, {}, {}, {}});
  EXPECT_EQ(mixed.Folders, QStringList{folder});
  EXPECT_EQ(mixed.Files, QStringList{QStringLiteral("/x/b.jpg")});
}

TEST_F(Drops, MimeDataFromFileManagersAndBrowsers) {
  QMimeData files;
  // Three kinds of address in one drop: the local one becomes a file, the https one the address,
  // and the ftp one is taken as neither.
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/p/a.jpg")), QUrl(QStringLiteral("https://example.com/x.png")),
                 QUrl(QStringLiteral("ftp://example.com/y.png"))});
  const TDropData a = DropDataFrom(files);
  EXPECT_EQ(a.Files, QStringList{QStringLiteral("/p/a.jpg")});
  // File managers escape each byte of a name; a Latin-1 name keeps its bytes.
  QMimeData escaped;
  // %E9 is é in Latin-1 but not valid UTF-8 by itself, while %C3%A4 is the UTF-8 form of ä. Both
  // kinds of name must survive in one list.
  escaped.setData(QStringLiteral("text/uri-list"), "file:///p/caf%E9%20x.jpg\r\nfile:///p/%C3%A4.jpg\r\n");
  const TDropData e = DropDataFrom(escaped);
  ASSERT_EQ(e.Files.size(), 2);
  // Compared as bytes, because the stray E9 has no ordinary character to stand for it in a
  // QString.
  EXPECT_EQ(ToUtf8KeepingStrays(e.Files[0]), QByteArray("/p/caf\xE9 x.jpg"));
  EXPECT_EQ(e.Files[1], QStringLiteral("/p/ä.jpg"));
  // And they leave as they came.
  QMimeData back;
  back.setUrls({UrlOfLocalFile(e.Files[0]), UrlOfLocalFile(e.Files[1])});
  EXPECT_EQ(DropDataFrom(back).Files, e.Files);
  EXPECT_EQ(a.Address, QUrl(QStringLiteral("https://example.com/x.png")));

  QMimeData browser;
  const QString moz = QStringLiteral("https://example.com/story\nA story");
  // This format is UTF-16 text, the address and the title parted by a line break. The length is
  // doubled because size() counts 16-bit units and QByteArray wants bytes.
  browser.setData(QStringLiteral("text/x-moz-url"), QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
  browser.setImageData(QImage(3, 2, QImage::Format_RGB32));
  const TDropData b = DropDataFrom(browser);
  EXPECT_EQ(b.Address, QUrl(QStringLiteral("https://example.com/story")));
  EXPECT_EQ(b.Title, QStringLiteral("A story"));
  EXPECT_EQ(b.Picture.size(), QSize(3, 2));
}

TEST_F(Drops, AFolderTreeIsAppendedWithItsSubfolders) {
  Picture(Dir.Path(QStringLiteral("tree/a.png")));
  Picture(Dir.Path(QStringLiteral("tree/sub/b.png")));
  Picture(Dir.Path(QStringLiteral("tree/sub/deeper/c.png")));
  Picture(Dir.Path(QStringLiteral("loose.png")));
  const TDropData drop{{Dir.Path(QStringLiteral("tree")), Dir.Path(QStringLiteral("loose.png"))}, {}, {}, {}};
  const TDropResult r = RunDrop(PlanDrop(drop), drop, Playlist, Dragged());
  EXPECT_TRUE(r.Error.isEmpty());
  QStringList items = Items(Playlist);
  // Sorted because the order in which the folders are walked is not part of the check.
  items.sort();
  EXPECT_EQ(items, (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("loose.png")}));
  // The cursor ends on the last item appended; later tests rely on this to find the file a drop
  // has just added.
  EXPECT_EQ(Playlist.Cursor(), Playlist.List.Count() - 1);
}

// The window opens the playlist (saving the open one first); the drop itself adds nothing.
TEST_F(Drops, APlaylistDroppedWithImagesIsOpenedAloneAndTheUserIsWarned) {
  Picture(Dir.Path(QStringLiteral("in-list.png")));
  Picture(Dir.Path(QStringLiteral("extra.png")));
  const QString list = Dir.Path(QStringLiteral("mine.Korvex"));
  {
    // A second holder writes the playlist file, so the fixture's own list is still empty when the
    // drop arrives.
    TPlaylistHolder maker;
    maker.List.FileThreshSmall = 0;
    QStringList one{Dir.Path(QStringLiteral("in-list.png"))};
    maker.List.AppendFiles(one, false);
    maker.List.FileName = list;
    ASSERT_TRUE(maker.Save());
  }
  const TDropData drop{{list, Dir.Path(QStringLiteral("extra.png"))}, {}, {}, {}};
  const TDropPlan plan = PlanDrop(drop);
  EXPECT_EQ(plan.Action, daLoadPlaylist);
  EXPECT_EQ(plan.Playlist, list);
  EXPECT_EQ(plan.Warning, QStringLiteral("Invalid drag and drop operation. CRLF You have tried to drag & drop a playlist file "
                                         "together with other files.\r\n\r\n") + list);
  // The plan names the playlist for the window to open; running it must leave this list as empty
  // as it was.
  RunDrop(plan, drop, Playlist, Dragged());
  EXPECT_EQ(Items(Playlist), QStringList()) << "neither the playlist's pictures nor the extra one";
}

// Each drop carries a file name as well as a picture, and the picture is what gets saved. The new
// name joins the site's host to the last part of the path, so /tmp/../../etc/passwd from
// evil.example gives evil.example-passwd.jpg.
TEST_F(Drops, ABrowsersPictureIsSavedUnderASafeNameThatNeverOverwrites) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const struct {
    const char* Site;
    const char* File;
  } hostile[] = {{"evil.example", "/tmp/../../etc/passwd"}, {"evil.example", "/x/..jpg"}, {"evil.example", "/x/a\\..\\..\\b.gif"}};
  QStringList saved;
  for (const auto& h : hostile) {
    const TDropData drop{{QString::fromUtf8(h.File)}, QUrl(QStringLiteral("https://") + QString::fromUtf8(h.Site) + QStringLiteral("/p")), {}, picture};
    const TDropResult r = RunDrop(PlanDrop(drop), drop, Playlist, Dragged());
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    saved << Playlist.List.Items(Playlist.Cursor())->LocalFile;
  }
  // Once more with the first name: a second file, the first one untouched.
  const QByteArray first = ReadWholeFile(saved.first());
  // Green where the first was blue: overwriting the file would change its bytes.
  QImage other(40, 30, QImage::Format_RGB32);
  other.fill(Qt::green);
  const TDropData again{{QStringLiteral("/tmp/../../etc/passwd")}, QUrl(QStringLiteral("https://evil.example/p")), {}, other};
  RunDrop(PlanDrop(again), again, Playlist, Dragged());
  saved << Playlist.List.Items(Playlist.Cursor())->LocalFile;

  for (const QString& f : saved) {
    EXPECT_EQ(QFileInfo(f).absolutePath(), QFileInfo(Dragged()).absoluteFilePath()) << f.toStdString();
    EXPECT_FALSE(QFileInfo(f).fileName().startsWith(QLatin1Char('.'))) << f.toStdString();
    EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
  }
  EXPECT_EQ(QFileInfo(saved[0]).fileName(), QStringLiteral("evil.example-passwd.jpg"));
  // Index 3 is the repeated drop, after the three from the table; the taken name gets a number
  // before its suffix.
  EXPECT_EQ(QFileInfo(saved[3]).fileName(), QStringLiteral("evil.example-passwd (2).jpg"));
  EXPECT_EQ(ReadWholeFile(saved.first()), first);
  EXPECT_EQ(Playlist.List.Count(), 4);
}

TEST_F(Drops, ABrowsersPictureThatCannotBeWrittenWholeLeavesNothing) {
  QImage picture(600, 400, QImage::Format_RGB32);  // noise: far more than the disk takes
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) picture.setPixel(x, y, qRgb((x * 13) & 255, (x * y) & 255, (y * 7) & 255));
  // Made beforehand, so that a missing folder cannot be the cause of the failure.
  ASSERT_TRUE(QDir().mkpath(Dragged()));
  const TDropData drop{{QStringLiteral("/photos/big.png")}, QUrl(QStringLiteral("https://example.com/p")), {}, picture};
  TDropResult r;
  {
    // The limit of 8192 bytes holds only inside this block. r is declared outside it, so the
    // checks run once files can be written normally again.
    const TFileSizeLimit full(8 * 1024);
    r = RunDrop(PlanDrop(drop), drop, Playlist, Dragged());
  }
  EXPECT_TRUE(r.Error.startsWith(QStringLiteral("Cannot save "))) << r.Error.toStdString();
  // Hidden files are listed too, so a leftover under a dotted name would also be found.
  EXPECT_EQ(QDir(Dragged()).entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_EQ(Playlist.List.Count(), 0);
}

TEST_F(Drops, ADroppedPageBringsItsPictureFromTheWeb) {
  TTestDir site;
  Picture(site.Path(QStringLiteral("pics/a&b.png")), qRgb(10, 200, 10));
  // Several hurdles in one tag: content stands before property, the & is escaped as &amp;, the
  // address is relative to /news/, and a query follows the file name.
  site.Write(QStringLiteral("news/story.html"),
             "<html><head><meta content=\"../pics/a&amp;b.png?size=big\" property=\"og:image\"></head><body>x</body></html>");
  site.Write(QStringLiteral("news/empty.html"), "<html><head></head></html>");
  THttpTestServer server(site.Path());

  // As the window does it: on a worker, the answer back on our thread.
  QString why, file;
  bool done = false;
  // Receives the answer: the callback is tied to this object and so to the thread it lives in.
  QObject context;
  FetchPageImageLater(&context, QUrl(server.Url(QStringLiteral("/news/story.html"))), Dragged(),
                      [&](const QString& f, const QString& w) {
                        file = f;
                        why = w;
                        done = true;
                      });
  QElapsedTimer clock;
  // The wait has to keep the event loop running, or the worker's answer would never be delivered;
  // 20 seconds is the limit.
  clock.start();
  while (!done && clock.elapsed() < 20000) QTest::qWait(20);
  ASSERT_TRUE(done);
  ASSERT_FALSE(file.isEmpty()) << why.toStdString();
  EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(Dragged()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("127.0.0.1-")));
  // The picture arrives byte for byte as the site holds it, without being decoded and saved anew.
  EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(site.Path(QStringLiteral("pics/a&b.png"))));
  // Fetching only leaves a file in the folder; adding it to the playlist is a separate step.
  AppendDownloaded(Playlist, file);
  EXPECT_EQ(Playlist.List.Items(Playlist.Cursor())->LocalFile, file);

  // The direct call returns an empty name on failure and puts the reason into why. One page exists
  // but names no picture, the other does not exist at all.
  EXPECT_TRUE(FetchPageImage(QUrl(server.Url(QStringLiteral("/news/empty.html"))), Dragged(), &why).isEmpty());
  EXPECT_EQ(why, QStringLiteral("the page names no picture"));
  EXPECT_TRUE(FetchPageImage(QUrl(server.Url(QStringLiteral("/news/none.html"))), Dragged(), &why).isEmpty());
  // The one file is the story's picture from above; neither failed fetch may add another, hidden
  // or not.
  EXPECT_EQ(QDir(Dragged()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing half-downloaded stays";
}
}  // namespace
