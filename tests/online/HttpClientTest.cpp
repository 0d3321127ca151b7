/*
 * Checks the web requests and downloads against a small HTTP server run by the test itself. One
 * server and the folder it serves are shared by the whole suite, while each test gets a fresh
 * output folder. Most tests ask the server for a path and then look at the answer or at what is on
 * disk, including that a failed download leaves nothing behind. The rewriting of addresses and the
 * decoding of text are also checked directly from tables. The proxy test changes environment
 * variables of the whole process and clears them at its end.
 */
#include "support/TestSupport.h"

#include "common/ccMessages.h"
#include "online/HttpClient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class HttpTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    root = new TTestDir;
    QByteArray image(5000, '\0');
    // 31 is odd, so the low byte runs through all 256 values, zero and line ends among them; a
    // transfer that treated the file as text would show up in the comparison.
    for (int i = 0; i < image.size(); ++i) image[i] = char(i * 31);
    root->Write(QStringLiteral("good.jpg"), image);
    root->Write(QStringLiteral("latin1.txt"), "caf\xE9 cr\xE8me");  // not UTF-8
    root->Write(QStringLiteral("a b.jpg"), image);
    server = new THttpTestServer(root->Path());
  }
  static void TearDownTestSuite() {
    // The server goes first because it still serves files from the folder that is deleted next.
    delete server;
    delete root;
  }
  static TTestDir* root;
  static THttpTestServer* server;
  // GoogleTest builds a new fixture object for every test, so files saved by one test are not seen
  // by another.
  TTestDir out;
};
TTestDir* HttpTest::root = nullptr;
THttpTestServer* HttpTest::server = nullptr;
}  // namespace

TEST_F(HttpTest, DownloadsFilesAndRefusesErrorStatuses) {
  const QString file = out.Path(QStringLiteral("sub/good.jpg"));
  // The folder sub does not exist yet; the last argument lets the download create it.
  ASSERT_TRUE(DownloadToFile(server->Url(QStringLiteral("/good.jpg")), QString(), file, true));
  EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(root->Path(QStringLiteral("good.jpg"))));

  // A 404 is not the file, and an old file of that name stays as it was.
  ASSERT_FALSE(DownloadToFile(server->Url(QStringLiteral("/missing.jpg")), QString(), file, true));
  EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(root->Path(QStringLiteral("good.jpg"))));
  EXPECT_FALSE(DownloadToFile(server->Url(QStringLiteral("/x.jpg")), QString(), out.Path(QStringLiteral("nofolder/x.jpg")), false));

  ASSERT_TRUE(DownloadToFile(server->Url(QStringLiteral("/redirect")), QString(), out.Path(QStringLiteral("r.jpg")), true));
  // The size shows that the redirect was followed to the image and that its own answer was not
  // saved.
  EXPECT_EQ(ReadWholeFile(out.Path(QStringLiteral("r.jpg"))).size(), 5000);
  // Redirects may not leave http and https.
  EXPECT_FALSE(DownloadToFile(server->Url(QStringLiteral("/to-file-scheme")), QString(), out.Path(QStringLiteral("p")), true));
  EXPECT_FALSE(QFileInfo::exists(out.Path(QStringLiteral("p"))));
  // The scheme is refused for a direct request as well, not only as the target of a redirect.
  EXPECT_FALSE(WebRequest(QStringLiteral("file:///etc/hostname")).Ok);
}

TEST_F(HttpTest, AnyBodyCountsForTextAndHeadersAreSent) {
  // For text the body of an error page is returned like any other, whereas DownloadToFile treats
  // the same status as a failure.
  EXPECT_TRUE(DownloadText(server->Url(QStringLiteral("/missing"))).contains(QStringLiteral("404 Not Found")));
  const QString headers = DownloadText(server->Url(QStringLiteral("/echo-headers")), QStringLiteral("http://ref.example/"));
  EXPECT_TRUE(headers.contains(QStringLiteral("User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.9.0.10)")));
  EXPECT_TRUE(headers.contains(QStringLiteral("Referer: http://ref.example/")));
  EXPECT_TRUE(headers.contains(QStringLiteral("Accept-Language: en-us,en;q=0.5")));
  // A non-empty third argument is sent as the body of a POST.
  const TWebAnswer posted = WebRequest(server->Url(QStringLiteral("/echo-post")), QString(), "a=1&b=2");
  EXPECT_EQ(posted.Body, QByteArray("posted:a=1&b=2"));
  EXPECT_EQ(posted.Status, 200);
  EXPECT_TRUE(DownloadText(QStringLiteral("http://127.0.0.1:1/")).isEmpty());  // nobody listens there
  // Text that is not UTF-8 is read as Windows-1252.
  EXPECT_EQ(DownloadText(server->Url(QStringLiteral("/latin1.txt"))), QStringLiteral("café crème"));
}

TEST_F(HttpTest, TheSizeLimitIsExact) {
  TWebLimits limits;
  limits.MaxBytes = 5000;  // the file's size: allowed
  EXPECT_TRUE(DownloadToFile(server->Url(QStringLiteral("/good.jpg")), QString(), out.Path(QStringLiteral("a.jpg")), true, limits));
  limits.MaxBytes = 4999;
  EXPECT_FALSE(DownloadToFile(server->Url(QStringLiteral("/good.jpg")), QString(), out.Path(QStringLiteral("b.jpg")), true, limits));
  // Nothing of the file that is one byte too long may remain.
  EXPECT_FALSE(QFileInfo::exists(out.Path(QStringLiteral("b.jpg"))));
}

TEST_F(HttpTest, SilentAndEndlessServersAreCutOff) {
  TWebLimits limits;
  // The hanging server never finishes, so only this limit can end the request. The check allows 10
  // s instead of 1.5 s to leave room for a slow machine.
  limits.TotalTimeoutMs = 1500;
  QElapsedTimer timer;
  timer.start();
  const TWebAnswer hung = WebRequest(server->Url(QStringLiteral("/hang")), QString(), QByteArray(), limits);
  EXPECT_FALSE(hung.Ok);
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_FALSE(hung.Error.isEmpty());

  // A server that stops sending is dropped after the stall limit, long before the total one.
  limits.TotalTimeoutMs = 600000;
  limits.StallSeconds = 1;
  timer.restart();
  const TWebAnswer stalled = WebRequest(server->Url(QStringLiteral("/hang")), QString(), QByteArray(), limits);
  EXPECT_FALSE(stalled.Ok);
  EXPECT_LT(timer.elapsed(), 10000);

  limits.TotalTimeoutMs = 60000;
  // The default stall limit is put back and the total raised to a minute, so that the 1 MiB size
  // limit is what stops the endless answer.
  limits.StallSeconds = TWebLimits().StallSeconds;
  limits.MaxBytes = 1024 * 1024;
  const QString file = out.Path(QStringLiteral("endless.bin"));
  EXPECT_FALSE(DownloadToFile(server->Url(QStringLiteral("/endless")), QString(), file, true, limits));
  EXPECT_FALSE(QFileInfo::exists(file));
  const TWebAnswer big = WebRequest(server->Url(QStringLiteral("/endless")), QString(), QByteArray(), limits);
  EXPECT_FALSE(big.Ok);
  // What had arrived before the limit is dropped, so a caller does not take the first part for the
  // whole.
  EXPECT_TRUE(big.Body.isEmpty());
  EXPECT_TRUE(big.Error.startsWith(QStringLiteral("The answer is larger than"))) << big.Error.toStdString();
}

TEST_F(HttpTest, AddressesWithBlanksReachTheServer) {
  for (const char* path : {"/a b.jpg", "/a%20b.jpg", "/good.jpg?x=1 2"}) {
    const QString file = out.Path(QStringLiteral("blank.jpg"));
    // The three addresses share one file name; without the removal an earlier round's file could
    // satisfy the size check.
    QFile::remove(file);
    EXPECT_TRUE(DownloadToFile(server->Url(QString::fromLatin1(path)), QString(), file, false)) << path;
    EXPECT_EQ(ReadWholeFile(file).size(), 5000) << path;
  }
  struct Row {
    const char* Given;
    const char* Sent;
  } rows[] = {{"http://h/a b.jpg", "http://h/a%20b.jpg"},
              {"http://h/a.jpg?x=1 2", "http://h/a.jpg?x=1%202"},
              {"http://h/a%20b.jpg", "http://h/a%20b.jpg"},
              {"  http://h/x.jpg  ", "http://h/x.jpg"},
              {"http://h/{x}|y.jpg", "http://h/%7Bx%7D%7Cy.jpg"},
              {"http://h:abc/x.jpg", "http://h:80/x.jpg"},
              {"http://user@h:8x/x.jpg", "http://user@h:80/x.jpg"},
              {"http://h:8080/x.jpg", "http://h:8080/x.jpg"}};
  for (const Row& row : rows) EXPECT_EQ(RequestUrl(QString::fromUtf8(row.Given)), QString::fromUtf8(row.Sent)) << row.Given;
}

TEST(WebText, ValidUtf8StaysAndAnythingElseIsWindows1252) {
  // 0xE9 alone is not valid UTF-8, so it is read as é in Windows-1252; 0x80 becomes the euro sign
  // in the same way. The third row holds a correctly encoded U+FFFD, so finding that character in
  // the result is no proof of bad input. The last row loses its byte order mark.
  struct Row {
    const char* Bytes;
    const char16_t* Text;
  } rows[] = {{"caf\xE9", u"caf\u00E9"},
              {"\x80 \x93quoted\x94 \x85", u"\u20AC \u201Cquoted\u201D \u2026"},
              {"na\xC3\xAFve \xEF\xBF\xBD", u"na\u00EFve \uFFFD"},
              {"\xEF\xBB\xBFhello", u"hello"}};
  for (const Row& row : rows) EXPECT_EQ(DecodeWebText(QByteArray(row.Bytes)), QString::fromUtf16(row.Text)) << row.Bytes;
}

TEST_F(HttpTest, FailuresSayWhyAndLeaveNoFolderBehind) {
  QString error;
  EXPECT_TRUE(DownloadText(QStringLiteral("http://127.0.0.1:1/"), QString(), &error).isEmpty());
  EXPECT_TRUE(error.contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << error.toStdString();
  EXPECT_FALSE(DownloadToFile(server->Url(QStringLiteral("/missing.jpg")), QString(), out.Path(QStringLiteral("new/deeper/x.jpg")), true));
  // Both folder levels made for the failed download are gone again, not just the deepest; the same
  // path works afterwards.
  EXPECT_FALSE(QFileInfo::exists(out.Path(QStringLiteral("new"))));
  EXPECT_TRUE(QFileInfo::exists(out.Path()));  // what was there before stays
  EXPECT_TRUE(DownloadToFile(server->Url(QStringLiteral("/good.jpg")), QString(), out.Path(QStringLiteral("new/deeper/x.jpg")), true));
}

TEST_F(HttpTest, TheDesktopsProxyIsUsed) {
  if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) GTEST_SKIP() << "skipped: gsettings not installed";
  // GNOME's proxy settings in a key file of this test; no proxy variables in the environment.
  for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) qunsetenv(v);
  // The key file backend keeps its settings below this folder, so the user's own desktop settings
  // are neither read nor changed. The variables are set before gsettings starts because the child
  // process inherits them.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(out.Path(QStringLiteral("config"))));
  qputenv("GSETTINGS_BACKEND", "keyfile");
  qputenv("XDG_CURRENT_DESKTOP", "GNOME");
  qputenv("DESKTOP_SESSION", "gnome");
  // Takes what follows the last colon and cuts it at the slash: an address ending in :8123/ gives
  // "8123/" and then "8123".
  const QString port = server->Url(QString()).section(QLatin1Char(':'), -1).section(QLatin1Char('/'), 0, 0);
  for (const QStringList& args : {QStringList{QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode"), QStringLiteral("manual")},
                                  QStringList{QStringLiteral("org.gnome.system.proxy.http"), QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                                  QStringList{QStringLiteral("org.gnome.system.proxy.http"), QStringLiteral("port"), port},
                                  QStringList{QStringLiteral("org.gnome.system.proxy"), QStringLiteral("ignore-hosts"), QStringLiteral("[]")}}) {
    QProcess p;
    p.start(QStringLiteral("gsettings"), QStringList{QStringLiteral("set")} + args);
    // Each setting must be stored before the next step; without mode, host and port together the
    // request would not find the proxy.
    ASSERT_TRUE(p.waitForFinished(10000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
  }
  // A name no resolver knows: only the proxy can answer it.
  QString error;
  // Names under .invalid are reserved and never resolve. The test server plays the proxy here, and
  // its fixed reply proves that the request came to it.
  EXPECT_EQ(DownloadText(QStringLiteral("http://korvex-test.invalid/proxied"), QString(), &error), QStringLiteral("through the proxy"))
      << error.toStdString();
  // Cleared so that tests run later in this process do not pick up the key file or the GNOME
  // session.
  for (const char* v : {"XDG_CONFIG_HOME", "GSETTINGS_BACKEND", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) qunsetenv(v);
}
