// Lists of image addresses: cleaning, finding them in HTML and text, the shipped lists, the
// checker against a real server, and what a dropped link means.
#include "online/HttpClient.h"
#include "online/Links.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Feeds literal addresses, text and HTML to the link functions and compares the results with exact
// expected values. Only the checker test needs a network: it runs against a server on a temporary
// folder and gets its download as a callable. The tests share no state, so their order is free.
// The cleaning test gets its input split at each newline with empty parts kept, so blank lines
// reach the sanitizer as entries.
QStringList Lines(const char* text) { return QString::fromUtf8(text).split(QLatin1Char('\n')); }

TEST(Links, CleaningSortsDropsAndFixesWithALog) {
  // No scheme and no "www.", an empty line, a blank inside: one address is left, fixed.
  TSanitizedLinks clean = SanitizeLinks(Lines("example.com/a.jpg\n\nhttp://x.org/a b.jpg"));
  EXPECT_EQ(clean.Links, QStringList{QStringLiteral("http://example.com/a.jpg")});
  EXPECT_EQ(clean.Log, (QStringList{QStringLiteral("URL does not start with 'www' or 'http(s)'. Fixed. example.com/a.jpg"),
                                    QStringLiteral("URL(s) removed because contain invalid characters: http://x.org/a b.jpg")}));

  clean = SanitizeLinks(Lines("  www.b.com/x.png \nhttp://A.com/1.jpg\nWWW.B.COM/X.PNG\n#*# a comment\nhttp://a.com/1.jpg\n"
                              "http://c.com/{x}.jpg\nhttp://c.com/\x01.jpg\nhttps://d.com/ü.jpg"));
  EXPECT_EQ(clean.Links, (QStringList{QStringLiteral("http://A.com/1.jpg"), QStringLiteral("https://d.com/ü.jpg"),
                                      QStringLiteral("www.b.com/x.png")}));
  EXPECT_EQ(clean.Log.size(), 2);
  EXPECT_TRUE(SanitizeLinks({}).Links.isEmpty());
}

TEST(Links, InvalidCharactersAreTheListedOnes) {
  // The character is printed as a number on failure, since a blank or a tab would not show.
  for (const char* bad : {" ", "\"", "<", ">", "[", "\\", "]", "^", "`", "{", "|", "}", "\x7f", "\t"})
    EXPECT_TRUE(HasInvalidUrlChar(QStringLiteral("http://a/") + QString::fromLatin1(bad))) << int(bad[0]);
  for (const char* good : {"http://a/b.jpg?x=1&y=2#f", "http://a/~u/%20.jpg", "http://a/ñ€.jpg"})
    EXPECT_FALSE(HasInvalidUrlChar(QString::fromUtf8(good))) << good;
}

TEST(Links, TextGivesEveryAddressAsWritten) {
  const struct {
    const char* Text;
    QStringList Found;
  } cases[] = {
      {"ends in an address www.Example.com/Pic.JPG", {QStringLiteral("www.Example.com/Pic.JPG")}},
      {"see https://Secure.org/A.png, and HTTP://Old.org/b.gif!", {QStringLiteral("https://Secure.org/A.png"), QStringLiteral("HTTP://Old.org/b.gif")}},
      {"(http://a.com/x.jpg)\n\"www.b.com/y\"", {QStringLiteral("http://a.com/x.jpg"), QStringLiteral("www.b.com/y")}},
      {"http://host:8080/a.jpg", {QStringLiteral("http://host")}},  // ":" ends an address
      {"nothing here, no www, no http", {}},
      {"www.", {QStringLiteral("www.")}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractLinksFromText(QString::fromUtf8(c.Text)), c.Found) << c.Text;
}

TEST(Links, HtmlGivesPictureLinksAndImageSources) {
  // A link counts only if it leads to a picture or clip, so page.html is dropped. The > inside the
  // quoted alt must not end its tag, and an img without a src adds nothing.
  const TExtractedLinks found = ExtractLinksFromHtml(QStringLiteral(
      "<p><A class=x HREF=\"http://Site.com/Big.JPG\">big</A> <a href='page.html'>a page</a>"
      "<IMG SRC='http://Site.com/Thumb.png?w=100' alt=\"t\"><img\n alt=\"x > y\" src=\"/i/two.gif\"><img alt=none>"
      "<a href=\"/v/clip.mp4?x&amp;y\">v</a></p>"));
  // A link keeps its query, with the entity decoded, while an image source loses it:
  // Thumb.png?w=100 becomes Thumb.png.
  EXPECT_EQ(found.Links, (QStringList{QStringLiteral("http://Site.com/Big.JPG"), QStringLiteral("/v/clip.mp4?x&y")}));
  EXPECT_EQ(found.Images.size(), 2);
  EXPECT_EQ(found.Images.value(0), QStringLiteral("http://Site.com/Thumb.png"));
  EXPECT_EQ(found.Lines(), QStringList() << found.Links << QString() << found.Images);

  // Two images and one image link: three addresses.
  EXPECT_EQ(ExtractLinksFromHtml(QStringLiteral("<img src=\"a.jpg\"><img src=\"b.jpg\"><a href=\"c.png\">c</a>")).Count(), 3);
  // Neither tag is closed, so even the complete x.jpg address is not taken.
  EXPECT_EQ(ExtractLinksFromHtml(QStringLiteral("<a href=\"x.jpg\" <img src=")).Count(), 0);  // cut off
}

TEST(Links, ShippedListsHaveADescriptionAndAddresses) {
  // The first marked line is the description even after a blank line; a later one is dropped, not
  // taken as an address.
  const TOnlineList list = ParseOnlineList(QStringLiteral("\r\n#*#Space pictures\r\nhttp://a/1.jpg\r\n  #*# later comment\r\n\r\n  http://a/2.jpg  \r\n"));
  EXPECT_EQ(list.Description, QStringLiteral("Space pictures"));
  EXPECT_EQ(list.Addresses, (QStringList{QStringLiteral("http://a/1.jpg"), QStringLiteral("http://a/2.jpg")}));
  EXPECT_TRUE(ReadOnlineList(QStringLiteral("/nonexistent/list.txt")).Addresses.isEmpty());
}

TEST(Links, TheCheckerMarksEachLine) {
  TTestDir site, out;
  site.Write(QStringLiteral("ok.jpg"), QByteArray(2000, 'x'));
  site.Write(QStringLiteral("with blank.jpg"), QByteArray(2000, 'b'));
  THttpTestServer server(site.Path());
  int n = 0;
  // The counter gives each download its own file, so no case meets one left by an earlier case.
  auto download = [&](const QString& url) {
    return DownloadToFile(url, QString(), out.Path(QStringLiteral("%1.jpg").arg(++n)), true);
  };
  const struct {
    QString Line;
    TLinkMark Mark;
    const char* Prefix;
  } cases[] = {
      {server.Url(QStringLiteral("/ok.jpg")), lmOk, "[OK] "},
      {server.Url(QStringLiteral("/with blank.jpg")), lmOk, "[OK] "},  // sent as %20, as any download
      {server.Url(QStringLiteral("/missing.jpg")), lmBroken, "[Broken] "},
      {server.Url(QStringLiteral("/a\"quote.jpg")), lmInvalid, "[Invalid_URL] "},
      {server.Url(QStringLiteral("/redirect")), lmBroken, "[Broken] "},  // to /good.jpg, which is not there
      {QStringLiteral("not an address"), lmInvalid, "[Invalid_URL] "},
      {QStringLiteral("#*# a comment"), lmSkipped, ""},
      {QString(), lmSkipped, ""},
  };
  for (const auto& c : cases) {
    QString marked;
    EXPECT_EQ(CheckLinkLine(c.Line, download, &marked), c.Mark) << c.Line.toStdString();
    // The prefix goes before the line as given: the blank stays a blank although %20 was sent, and
    // skipped lines come back unchanged.
    EXPECT_EQ(marked, QString::fromLatin1(c.Prefix) + c.Line);
  }
}

TEST(Links, ADroppedLinkIsAPictureAGalleryOrAPage) {
  // The site name drops the port and a leading label: i.imgur.example.com:8443 gives
  // imgur.example.com, while example.com and the IP address stay whole. The scheme counts before
  // the ending, so the ftp picture is refused.
  const struct {
    const char* Url;
    const char* Site;
    TDroppedLinkAction Action;
  } cases[] = {
      {"https://www.example.com/a/b.JPG", "example.com", dlAppendAddress},
      {"https://i.imgur.example.com:8443/clip.mp4", "imgur.example.com", dlAppendAddress},
      {"https://www.pinterest.com/pin/123/", "pinterest.com", dlPickFromGallery},
      {"https://de.pinterest.com/pin/123/", "pinterest.com", dlPickFromGallery},
      {"https://news.example.org/story", "example.org", dlPageImage},
      {"http://127.0.0.1:8080/story", "127.0.0.1", dlPageImage},
      {"ftp://example.com/a.jpg", "example.com", dlRefused},
      {"file:///etc/passwd", "", dlRefused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SiteName(QUrl(QString::fromLatin1(c.Url))), QString::fromLatin1(c.Site)) << c.Url;
    EXPECT_EQ(DroppedLinkAction(QUrl(QString::fromLatin1(c.Url))), c.Action) << c.Url;
  }
}
}  // namespace
