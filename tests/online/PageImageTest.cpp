// The picture a page names: found however the page writes it, fetched only when it is one,
// and hostile pages fail within their limits.
#include "online/PageImage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// The og:image names win over twitter:image, and that over image_src, wherever they stand in the
// page; between equals the first wins. Relative addresses are resolved against the page, so
// "b.jpg" becomes /world/b.jpg and "/t.jpg" starts at the root. Entities are decoded, and the
// query "?w=800" is dropped. An address with a scheme such as file: is passed over in favour of
// the next candidate.
TEST(PageImage, ThePagesPreviewPictureIsFound) {
  const QUrl page(QStringLiteral("https://news.example/world/story.html"));
  // Html is a QByteArray because two rows contain zero bytes, at which a plain C string would end.
  // They are written as "_" and replaced afterwards.
  const struct {
    QByteArray Html;
    const char* Expected;  // empty: none
  } cases[] = {
      {R"x(<meta data-react-helmet="true" property="og:image" content="https://img.example/a.jpg?w=800"/>)x", "https://img.example/a.jpg"},
      {R"x(<META content='/pics/a&amp;b.jpg' Property='og:image'>)x", "https://news.example/pics/a&b.jpg"},
      {R"x(<meta name="og:image" content="b.jpg">)x", "https://news.example/world/b.jpg"},
      {R"x(<meta property=og:image content=//cdn.example/c.jpg>)x", "https://cdn.example/c.jpg"},
      {R"x(<meta property="og:image" content="https:&#47;&#47;img.example&#x2F;d.jpg">)x", "https://img.example/d.jpg"},
      {R"x(<meta property="og:title" content="x.jpg"><meta property="og:image" content="first.jpg"><meta property="og:image" content="second.jpg">)x",
       "https://news.example/world/first.jpg"},
      {R"x(<meta property="og:image:secure_url" content="https://s.example/e.jpg">)x", "https://s.example/e.jpg"},
      {R"x(<link rel="image_src" href="/l.jpg"><meta name="twitter:image" content="/t.jpg"><meta property="og:image:url" content="/o.jpg">)x",
       "https://news.example/o.jpg"},
      {R"x(<link rel="image_src" href="/l.jpg"><meta name="twitter:image" content="/t.jpg">)x", "https://news.example/t.jpg"},
      {R"x(<LINK HREF="/l.jpg" REL="image_src">)x", "https://news.example/l.jpg"},
      {R"x(<meta property="og:image" content="file:///etc/passwd"><meta name="twitter:image" content="/t.jpg">)x", "https://news.example/t.jpg"},
      {R"x(<meta property="og:image" content="javascript:alert(1)">)x", ""},
      {R"x(<meta property="og:image" content="">)x", ""},
      {R"x(<head></head><body><meta property="og:image" content="/late.jpg">)x", ""},  // only the head counts
      {QByteArray("_<meta property=\"og:image\" content=\"/nul.jpg\">_").replace('_', '\0'), "https://news.example/nul.jpg"},
      {QByteArray("<meta_ property=\"og:image\" content=\"/x.jpg\">").replace('_', '\0'), ""},  // not a meta tag to a browser
      {R"x(<!-- <meta property="og:image" content="/commented.jpg"> --><meta property="og:image" content="/real.jpg">)x", "https://news.example/real.jpg"},
      {R"x(<meta content="a>b" property="og:image:url" data-x='it"s'><meta property="og:image" content="/after.jpg">)x", "https://news.example/world/a%3Eb"},
      {R"x(<meta property="og:image" content="/broken.jpg)x", ""},
      {R"x(<<<>>><meta property= "og:image"content ="/tight.jpg" >)x", "https://news.example/tight.jpg"},
      {R"x(<p>no meta at all</p>)x", ""},
  };
  // Also with the page going on, and shifted, so that each tag is read in whole blocks too.
  for (const auto& c : cases)
    for (const QByteArray& html : {c.Html, c.Html + QByteArray(64, '\n'), QByteArray(7, ' ') + c.Html + QByteArray(40, 'x')})
      EXPECT_EQ(FindOgImage(html, page).toString(), QString::fromUtf8(c.Expected)) << html.constData();
}

// Each test gets its own server and folders. The server is declared after the folders, so it is
// destroyed before the one it serves.
class PageDownload : public ::testing::Test {
protected:
  void SetUp() override {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(site.Path(QStringLiteral("pic.png"))));
    site.Write(QStringLiteral("story.html"), "<html><head><meta property='og:image' content='pic.png'></head></html>");
    // Names a page where a picture should be: the download works, and only the look at the content
    // can refuse it.
    site.Write(QStringLiteral("fake.html"), "<html><head><meta property='og:image' content='story.html'></head></html>");
    site.Write(QStringLiteral("endless.html"), "<html><head><meta property='og:image' content='/endless'></head></html>");
    server = std::make_unique<THttpTestServer>(site.Path());
  }
  // Fetches a page of the test server into one fixed folder below out, so that the tests can count
  // what was left there.
  QString Fetch(const char* page, QString* why) {
    return FetchPageImage(QUrl(server->Url(QString::fromLatin1(page))), out.Path(QStringLiteral("Dragged images")), why);
  }
  TTestDir site, out;
  std::unique_ptr<THttpTestServer> server;
};

TEST_F(PageDownload, APictureComesAndAnythingElseLeavesNothing) {
  QString why;
  const QString file = Fetch("/story.html", &why);
  ASSERT_FALSE(file.isEmpty()) << why.toStdString();
  // The file is decoded again: 40 by 30 shows that the real picture arrived and not merely some
  // file.
  EXPECT_EQ(QImage(file).size(), QSize(40, 30));
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("127.0.0.1-")));

  // The first two pages are read well and fail at the picture they name; the other three fail at
  // the page itself. Why is the part of the message that tells these apart.
  const struct {
    const char* Page;
    const char* Why;
  } failures[] = {
      {"/fake.html", "not an image"},    // the page names a page
      {"/endless.html", "cannot download"},
      {"/endless", "larger"},            // 4 MiB of page at most
      {"/missing.html", "404"},
      {"/page.html", "names no picture"},
  };
  for (const auto& f : failures) {
    EXPECT_TRUE(Fetch(f.Page, &why).isEmpty()) << f.Page;
    EXPECT_TRUE(why.contains(QLatin1String(f.Why))) << f.Page << ": " << why.toStdString();
  }
  // The one file is the picture fetched at the start. Hidden files are counted as well, so a
  // partial download under a hidden name would show up.
  EXPECT_EQ(QDir(out.Path(QStringLiteral("Dragged images"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A page that keeps sending a little at a time may never look stalled, so the fetch needs an end
// of its own. It has to give up within 40 seconds and leave no file behind.
TEST_F(PageDownload, ADrippingPageGivesUp) {
  QElapsedTimer clock;
  clock.start();
  QString why;
  EXPECT_TRUE(Fetch("/drip", &why).isEmpty());
  EXPECT_LT(clock.elapsed(), 40000);
  EXPECT_TRUE(QDir(out.Path(QStringLiteral("Dragged images"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
}  // namespace
