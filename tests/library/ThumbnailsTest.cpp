// Thumbnails made on the pool, the byte-bounded cache, records freed mid-job, and the
// freedesktop.org thumbnails read as a shortcut.
#include "common/ccText.h"
#include "library/KxThumbnails.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdImageServices.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QtEndian>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QString MakePicture(const QString& path, QColor colour, QSize size = {400, 300}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  EXPECT_TRUE(image.save(path));
  return path;
}

QColor CentreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// A PNG with tEXt chunks as GLib writes them (Qt's writer cannot: it splits keys at ':').
QByteArray PngWithText(const QImage& image, const QList<QPair<QByteArray, QByteArray>>& texts) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  auto crc32 = [](const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes) {
      c ^= quint8(b);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  QByteArray chunks;
  for (const auto& [key, value] : texts) {
    const QByteArray body = "tEXt" + key + '\0' + value;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(body.size() - 4), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    chunks += chunk + crc;
  }
  return png.insert(8 + 25, chunks);  // after the signature and the header chunk
}

bool Near(QColor a, QColor b) {
  return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

class Thumbnails : public ::testing::Test {
protected:
  void SetUp() override {
    UseRenderImageServices();
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs/"));
    List.FileThreshSmall = 0;
    List.AcquireImageRes = false;
    qputenv("XDG_CACHE_HOME", Dir.Path(QStringLiteral("cache")).toUtf8());
  }
  void TearDown() override {
    LibraryEnv().ThumbFolder.clear();
    qunsetenv("XDG_CACHE_HOME");
  }
  PWallpaper Add(const QString& file) {
    QStringList names{file};
    List.AppendFiles(names, false);
    return List.Items(List.Count() - 1);
  }
  TTestDir Dir;
  TWallpaperListIO List;
};
}  // namespace

TEST_F(Thumbnails, MadeOnThePoolInTheOrderWanted) {
  std::vector<PWallpaper> records;
  for (int i = 0; i < 12; ++i)
    records.push_back(Add(MakePicture(Dir.Path(QStringLiteral("p%1.png").arg(i)), QColor(20 * i, 100, 200 - 10 * i))));
  TThumbnailService service(List);
  service.SetFitSize({96, 96});
  service.HoldWorkersForTest(true);
  service.Want({records[5], records[6], records[7]});
  service.Want({records[9], records[1], records[0]});  // scrolled elsewhere: the first wish is dropped
  EXPECT_EQ(service.QueuedForTest(), (std::vector<PWallpaper>{records[9], records[1], records[0]}));
  int ready = 0;
  QObject::connect(&service, &TThumbnailService::Ready, [&](PWallpaper) { ++ready; });
  service.HoldWorkersForTest(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 3; }, 20000));
  for (int i : {9, 1, 0}) {
    const QImage* thumb = service.Cached(records[size_t(i)]);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->size(), QSize(96, 72));
    EXPECT_TRUE(Near(CentreOf(*thumb), QColor(20 * i, 100, 200 - 10 * i))) << i;
    EXPECT_EQ(records[size_t(i)]->ResolutionX, 400);  // written back on this thread
    EXPECT_TRUE(records[size_t(i)]->ThumbExists());
  }
  EXPECT_EQ(service.Cached(records[5]), nullptr);
  // Asked again: from the cache, no job.
  service.HoldWorkersForTest(true);
  service.Want({records[9], records[2]});
  EXPECT_EQ(service.QueuedForTest(), (std::vector<PWallpaper>{records[2]}));
}

TEST_F(Thumbnails, TheCacheStaysWithinItsBytes) {
  std::vector<PWallpaper> records;
  for (int i = 0; i < 40; ++i) records.push_back(Add(MakePicture(Dir.Path(QStringLiteral("p%1.png").arg(i)), Qt::darkGreen)));
  TThumbnailService service(List);
  service.SetFitSize({100, 75});
  const qint64 one = 100 * 75 * 4;
  service.SetCacheLimit(10 * one);
  int ready = 0;
  QObject::connect(&service, &TThumbnailService::Ready, [&](PWallpaper) { ++ready; });
  service.Want(records);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 40; }, 30000));
  EXPECT_LE(service.CacheBytes(), 10 * one);
  EXPECT_GE(service.CacheBytes(), 9 * one);
  EXPECT_NE(service.Cached(records.back()), nullptr);  // the latest stay
  EXPECT_EQ(service.Cached(records.front()), nullptr);
}

TEST_F(Thumbnails, ARecordFreedMidJobNeverShowsItsPictureInAnother) {
  // Large enough that the job is still running when its record goes.
  const QString oldFile = MakePicture(Dir.Path(QStringLiteral("old.png")), Qt::red, {3000, 2000});
  PWallpaper old = Add(oldFile);
  TThumbnailService service(List);
  service.Want({old});
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.QueuedForTest().empty(); }, 5000));  // a worker has it
  const QString newFile = MakePicture(Dir.Path(QStringLiteral("new.png")), Qt::blue);
  List.DeleteItem(0);
  PWallpaper fresh = Add(newFile);
  // With the record pool the new record takes the freed slot, and a result matched by address
  // would show red; the sanitizer builds allocate afresh and would report the write into the
  // freed record instead.
  service.WaitForDoneForTest();
  QCoreApplication::processEvents();
  EXPECT_EQ(service.Cached(fresh), nullptr);  // the red result was for the record that went
  int ready = 0;
  QObject::connect(&service, &TThumbnailService::Ready, [&](PWallpaper) { ++ready; });
  service.Want({fresh});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 1; }, 20000));
  ASSERT_NE(service.Cached(fresh), nullptr);
  EXPECT_TRUE(Near(CentreOf(*service.Cached(fresh)), Qt::blue));
}

TEST_F(Thumbnails, MissingAndBrokenFilesGetTheirStandIns) {
  PWallpaper missing = Add(MakePicture(Dir.Path(QStringLiteral("gone.png")), Qt::red));
  ASSERT_TRUE(QFile::remove(missing->LocalFile));
  PWallpaper broken = Add(Dir.Write(QStringLiteral("broken.jpg"), QByteArray(5000, 'z')));
  TThumbnailService service(List);
  int ready = 0;
  QObject::connect(&service, &TThumbnailService::Ready, [&](PWallpaper) { ++ready; });
  service.Want({missing, broken});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 2; }, 20000));
  EXPECT_NE(service.Cached(missing), nullptr);
  EXPECT_FALSE(missing->FailedThumbnail);  // missing is not broken: it may come back
  EXPECT_TRUE(broken->FailedThumbnail);
  EXPECT_FALSE(QFileInfo::exists(broken->ThumbFullPath()));  // a stand-in is never cached as a thumbnail
}

TEST(FreedesktopThumbnails, OurUrisAreGLibs) {
  TTestDir dir;
  for (const char* name : {"plain.jpg", "with blank.jpg", "hash#1.jpg", "100%.jpg", "semi;colon.jpg", "[brackets].jpg",
                           "été 日本.jpg", "keep!$&'()*+,-=@_~.jpg"}) {
    const QString file = dir.Write(QString::fromUtf8(name), "x");
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("info"), file});
    ASSERT_TRUE(gio.waitForFinished(10000));
    QString uri;
    for (const QString& line : QString::fromUtf8(gio.readAllStandardOutput()).split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("uri: "))) uri = line.mid(5);
    ASSERT_FALSE(uri.isEmpty()) << name;
    EXPECT_EQ(GLibFileUri(file), uri) << name;
  }
}

TEST_F(Thumbnails, AValidFreedesktopEntryIsUsedInsteadOfThePicture) {
  const QString file = MakePicture(Dir.Path(QStringLiteral("photo [1].png")), Qt::blue);
  const QString uri = GLibFileUri(file);
  const qint64 mtime = QFileInfo(file).lastModified().toSecsSinceEpoch();
  const QString folder = Dir.Path(QStringLiteral("cache/thumbnails/large"));
  QDir().mkpath(folder);
  auto entryOf = [&](const QString& forUri) {
    return folder + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(forUri.toUtf8(), QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
  };
  QString entry = entryOf(uri);
  auto writeEntry = [&](const QString& entryUri, qint64 entryTime) {
    QImage red(256, 192, QImage::Format_RGB32);
    red.fill(Qt::red);  // not the picture's colour: shows where the thumbnail came from
    ASSERT_TRUE(WriteWholeFile(entry, PngWithText(red, {{"Thumb::URI", entryUri.toUtf8()},
                                                        {"Thumb::MTime", QByteArray::number(entryTime)}})));
  };
  const struct {
    const char* What;
    QString Uri;
    qint64 Time;
    bool Used;
  } cases[] = {
      {"valid", uri, mtime, true},
      {"stale", uri, mtime - 60, false},
      {"another file's", GLibFileUri(Dir.Path(QStringLiteral("other.png"))), mtime, false},
  };
  for (const auto& c : cases) {
    writeEntry(c.Uri, c.Time);
    const QImage thumb = FreedesktopThumbnail(file, 192);
    EXPECT_EQ(!thumb.isNull(), c.Used) << c.What;
    if (!thumb.isNull()) {
      EXPECT_TRUE(Near(CentreOf(thumb), Qt::red));
    }
  }
  // Through the service: the shortcut gives the picture, and our own cache is written.
  writeEntry(uri, mtime);
  PWallpaper w = Add(file);
  TThumbnailService service(List);
  int ready = 0;
  QObject::connect(&service, &TThumbnailService::Ready, [&](PWallpaper) { ++ready; });
  service.Want({w});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 1; }, 20000));
  EXPECT_TRUE(Near(CentreOf(*service.Cached(w)), Qt::red));
  EXPECT_TRUE(w->ThumbExists());
  // Never for animations: their entry shows a frame we do not.
  const QString gif = Dir.Path(QStringLiteral("anim.gif"));
  ASSERT_TRUE(WriteWholeFile(gif, QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)));
  entry = entryOf(GLibFileUri(gif));
  writeEntry(GLibFileUri(gif), QFileInfo(gif).lastModified().toSecsSinceEpoch());
  EXPECT_TRUE(FreedesktopThumbnail(gif, 192).isNull());
}
