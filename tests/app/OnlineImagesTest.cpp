// The link windows' side of the playlist: the checker downloads as playlist items do (a page
// where a picture was expected is broken), and what is added lands in the playlist.
#include "app/core/acOnlineImages.h"
#include "app/core/acPlaylistHolder.h"
#include "library/KxWallpaper.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
TEST(OnlineImages, TheCheckerDownloadsAsThePlaylistDoes) {
  TTestDir site, downloads;
  QByteArray picture(20000, '\0');
  for (char& c : picture) c = char(QRandomGenerator::global()->generate());
  site.Write(QStringLiteral("good.jpg"), picture);
  site.Write(QStringLiteral("page.jpg"), "<!DOCTYPE html><html><body>" + QByteArray(2000, 'x') + "</body></html>");
  THttpTestServer server(site.Path());
  LibraryEnv().DownloadFolder = downloads.Path();
  TPlaylistHolder playlist;
  const TOnlineImagesHost host = OnlineImagesHostFor(playlist, {});
  const struct {
    QString Line;
    TLinkMark Mark;
  } cases[] = {
      {server.Url(QStringLiteral("/good.jpg")), lmOk},
      {server.Url(QStringLiteral("/redirect")), lmOk},  // to /good.jpg
      {server.Url(QStringLiteral("/missing.jpg")), lmBroken},
      {server.Url(QStringLiteral("/page.jpg")), lmBroken},
      {server.Url(QStringLiteral("/page.html")), lmBroken},
      {QStringLiteral("just words"), lmInvalid},
      {QStringLiteral("#*# a comment"), lmSkipped},
  };
  for (const auto& c : cases) {
    QString marked;
    EXPECT_EQ(CheckLinkLine(c.Line, host.Download, &marked), c.Mark) << c.Line.toStdString();
  }
  // The good copies stay in the downloads folder, under the playlist's download names.
  const QStringList kept = QDir(downloads.Path()).entryList(QDir::Files);
  ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(ReadWholeFile(downloads.Path(kept[0])), picture);
  LibraryEnv().DownloadFolder.clear();
}

TEST(OnlineImages, AddedAddressesJoinThePlaylistAsOnlineItems) {
  TTestDir downloads;
  LibraryEnv().DownloadFolder = downloads.Path();
  TPlaylistHolder playlist;
  int changes = 0;
  const TOnlineImagesHost host = OnlineImagesHostFor(playlist, [&] { ++changes; });
  host.AppendLinks({QStringLiteral("https://img.example/a.jpg"), QStringLiteral("www.img.example/b.png")}, false);
  host.AppendLinks({QStringLiteral("https://cam.example/now.jpg")}, true);
  ASSERT_EQ(playlist.List.Count(), 3);
  EXPECT_EQ(playlist.List.Items(0)->Location, flOnline);
  EXPECT_EQ(playlist.List.Items(2)->Location, flDynamic);
  EXPECT_EQ(playlist.Cursor(), 2);
  EXPECT_EQ(changes, 2);
  LibraryEnv().DownloadFolder.clear();
}
}  // namespace
