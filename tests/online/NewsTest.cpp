// The news file: its two layouts, versions, when to look again, and the check against a real
// https server on loopback.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "online/CurlLibrary.h"
#include "online/News.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// With "!TAnnouncer" at the start the lines are magic, comment, version, counter and then the
// news; without it the first line is the counter, the second the comment, and the version stays
// "?". So "5\ncomment\nfirst\nsecond" gives counter 5 and two news lines. Lines that are missing
// or unreadable leave a default instead of failing: the error page yields counter 0 and no news.
TEST(NewsFile, BothLayoutsParse) {
  const struct {
    const char* Text;
    const char* Magic;
    const char* Comment;
    const char* Version;
    int Counter;
    const char* News;
  } cases[] = {
      {"!TAnnouncer v2 whatever\nx\n13.7.0.0\n5\nHello", "!TAnnouncer v2 whatever", "x", "13.7.0.0", 5, "Hello\r\n"},
      {"!TAnnouncer\r\nc\r\n14.0.0.0\r\n7\r\nOne\r\nTwo\r\n", "!TAnnouncer", "c", "14.0.0.0", 7, "One\r\nTwo\r\n"},
      {"5\ncomment\nfirst\nsecond", "", "comment", "?", 5, "first\r\nsecond\r\n"},
      {"5\rcomment\rfirst", "", "comment", "?", 5, "first\r\n"},  // CR alone ends a line too
      {"<html>503 Service Unavailable</html>\nx", "", "x", "?", 0, ""},
      {"!TAnnouncer\nc\n13.7.0.0\nnot a number\nNews", "!TAnnouncer", "c", "13.7.0.0", 0, "News\r\n"},
      {"!TAnnouncer\nonly a comment", "!TAnnouncer", "only a comment", "?", 0, ""},
      {"", "", "", "?", 0, ""},
  };
  // The news text comes back with CRLF after each line, whichever line ending came in and whether
  // or not the last line had one.
  for (const auto& c : cases) {
    const RNews n = ParseNews(QString::fromUtf8(c.Text));
    EXPECT_EQ(n.MagicNo, QString::fromUtf8(c.Magic)) << c.Text;
    EXPECT_EQ(n.Comment, QString::fromUtf8(c.Comment)) << c.Text;
    EXPECT_EQ(n.AppVersion, QString::fromUtf8(c.Version)) << c.Text;
    EXPECT_EQ(n.Counter, c.Counter) << c.Text;
    EXPECT_EQ(n.NewsText, QString::fromUtf8(c.News)) << c.Text;
  }
}

TEST(NewsFile, VersionsCompareNumberByNumber) {
  const struct {
    const char *Published, *Running;
    bool Newer;
  } cases[] = {
      {"13.10.0.0", "13.6.0.1", true},  // as strings it would not be
      {"13.6.0.1", "13.10.0.0", false},
      {"13.6.0.1", "13.6.0.1", false},
      {"13.6.0.2", "13.6.0.1", true},
      {"14", "13.9.9.9", true},
      {"13.6", "13.6.0.0", false},
      {"?", "1.0.0.0", false},
      {"new!", "1.0.0.0", false},
      {"13..1", "1.0.0.0", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.Published), QString::fromLatin1(c.Running)), c.Newer)
        << c.Published << " vs " << c.Running;
}

// The sum in the three-day rows is the days passed plus one, held against the interval. It can't
// decide alone: on the same day 23 hours have passed, 0.96 + 1, which is more than 1, yet no check
// is due until the date changes.
TEST(NewsFile, ChecksOncePerCalendarDayByDefault) {
  const QDateTime evening(QDate(2027, 1, 2), QTime(23, 0));
  const struct {
    QDateTime Last, Now;
    int Every;
    bool Force, Due;
  } cases[] = {
      {QDateTime(), evening, 1, false, true},                                  // never checked
      {QDate(2027, 1, 2).startOfDay(), evening, 1, false, false},             // the same day
      {evening, QDateTime(QDate(2027, 1, 3), QTime(1, 0)), 1, false, true},   // next day, 2 hours later
      {QDate(2027, 1, 1).startOfDay(), evening, 3, false, false},             // 1.96 + 1 < 3
      {QDate(2026, 12, 31).startOfDay(), evening, 3, false, true},            // 2.96 + 1 ≥ 3
      {QDate(2027, 1, 2).startOfDay(), evening, 1, true, true},               // forced
      {QDate(2026, 1, 2).startOfDay(), evening, 0, false, false},             // 0 days: only forced
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTimeToCheckAgain(c.Last, c.Now, c.Every, c.Force), c.Due)
        << c.Last.toString(Qt::ISODate).toStdString() << " → " << c.Now.toString(Qt::ISODate).toStdString();
}

// The server, its folder and the certificates are shared by the suite, while googletest builds a
// new fixture object, and with it a new data folder, for each test.
class NewsServer : public ::testing::Test {
protected:
  // The server is handed the certificates, so they come first. Downloads accept its answers
  // because the same authority is set as the trusted one.
  static void SetUpTestSuite() {
    certificates = new TTestCertificates;
    site = new TTestDir;
    site->Write(QStringLiteral("news.txt"), "!TAnnouncer\nx\n99.0.0.0\n5\nHello from the maker");
    site->Write(QStringLiteral("older.txt"), "!TAnnouncer\nx\n99.0.0.0\n4\nOld news");
    server = new THttpTestServer(site->Path(), certificates);
    SetTrustedCaFile(certificates->CaFile());
  }
  static void TearDownTestSuite() {
    // The trusted file is a setting outside this fixture, so it is emptied for suites that run
    // later in the same process.
    SetTrustedCaFile(QString());
    delete server;
    delete site;
    delete certificates;
  }
  static TTestCertificates* certificates;
  static TTestDir* site;
  static THttpTestServer* server;
  // Not static, so the settings and the kept news of one test can't decide the outcome of the
  // next.
  TTestDir data;
};
TTestCertificates* NewsServer::certificates = nullptr;
TTestDir* NewsServer::site = nullptr;
THttpTestServer* NewsServer::server = nullptr;

TEST_F(NewsServer, OnlyAGoodHttpsAnswerIsNews) {
  const TNewsDownload good = DownloadNews(server->Url(QStringLiteral("/news.txt")));
  ASSERT_TRUE(good.Ok) << good.Error.toStdString();
  EXPECT_EQ(ParseNews(good.Text).Counter, 5);

  // Why is a piece of the error text, searched as a substring. The row with "https" asks for a
  // file that downloads well at its proper address, so the scheme alone makes it fail.
  const struct {
    QString Url;
    const char* Why;
  } failures[] = {
      {server->Url(QStringLiteral("/missing.txt")), "404"},
      {server->Url(QStringLiteral("/status-503")), "503"},
      {server->Url(QStringLiteral("/empty")), "empty"},
      {server->Url(QStringLiteral("/endless")), "larger"},
      {server->Url(QStringLiteral("/hang")), ""},
      {server->Url(QStringLiteral("/to-file-scheme")), ""},
      {server->Url(QStringLiteral("/redirect-to?http://127.0.0.1:1/news.txt")), ""},
      {QString(server->Url(QStringLiteral("/news.txt"))).replace(QStringLiteral("https:"), QStringLiteral("http:")), "https"},
      {QString(), "names no address"},
  };
  for (const auto& f : failures) {
    QElapsedTimer clock;
    clock.start();
    // The limit is passed here so that an address such as /hang is given up soon. The 10000 ms
    // allowed below leave a slow machine some room.
    const TNewsDownload d = DownloadNews(f.Url, 2000);
    EXPECT_FALSE(d.Ok) << f.Url.toStdString();
    EXPECT_TRUE(d.Error.contains(QLatin1String(f.Why))) << f.Url.toStdString() << ": " << d.Error.toStdString();
    EXPECT_LT(clock.elapsed(), 10000) << f.Url.toStdString();
  }
}

// The window's announcer end to end: news once, the copy kept, the date saved; an error page
// changes nothing.
TEST_F(NewsServer, TheSameCounterIsNewsOnlyOnce) {
  TIniFile settings(data.Path(QStringLiteral("settings.ini")));
  const QString local = data.Path(QStringLiteral("OnlineNews"));
  // Each call builds a new announcer on the same settings and the same local file, so what it
  // knows of earlier checks was read back from disk. The result is returned by value and outlives
  // the announcer.
  auto check = [&](const QString& path, const char* expected) {
    TAnnouncer a(&settings, local);
    a.SetNow([] { return QDateTime(QDate(2027, 1, 2), QTime(9, 0)); });
    a.URL = server->Url(path);
    // The spies are connected before the check starts, so an early signal is counted too.
    QSignalSpy news(&a, &TAnnouncer::NewsFound), none(&a, &TAnnouncer::NoNews), error(&a, &TAnnouncer::ConnectError);
    a.CheckForNewsNow();
    EXPECT_TRUE(a.Checking());
    // The check runs in the background, and qWait lets the event loop deliver its answer. After 20
    // seconds without a signal the result is "nothing", which fails the comparison instead of
    // hanging.
    QElapsedTimer clock;
    clock.start();
    while (news.isEmpty() && none.isEmpty() && error.isEmpty() && clock.elapsed() < 20000) QTest::qWait(10);
    const char* got = !news.isEmpty() ? "news" : !none.isEmpty() ? "none" : !error.isEmpty() ? "error" : "nothing";
    EXPECT_STREQ(got, expected) << path.toStdString();
    return a.News();
  };
  EXPECT_EQ(check(QStringLiteral("/news.txt"), "news").Counter, 5);
  EXPECT_EQ(ParseNews(QString::fromUtf8(ReadWholeFile(local))).NewsText, QStringLiteral("Hello from the maker\r\n"));
  EXPECT_EQ(settings.ReadDate(AppName(), QStringLiteral("Last_Update"), QDate()), QDate(2027, 1, 2));
  check(QStringLiteral("/news.txt"), "none");   // the copy remembers the counter
  check(QStringLiteral("/older.txt"), "none");  // a counter that goes down is no news
  // The refused file had counter 4. It must not replace the copy, or counter 5 would pass for news
  // again.
  EXPECT_EQ(ParseNews(QString::fromUtf8(ReadWholeFile(local))).Counter, 5);

  // An older date is put in first: had the failed check saved its date, 2 January 2027 would stand
  // here.
  settings.WriteDate(AppName(), QStringLiteral("Last_Update"), QDate(2026, 12, 1));
  check(QStringLiteral("/status-503"), "error");
  EXPECT_EQ(settings.ReadDate(AppName(), QStringLiteral("Last_Update"), QDate()), QDate(2026, 12, 1));
  EXPECT_EQ(ParseNews(QString::fromUtf8(ReadWholeFile(local))).Counter, 5);
}

TEST_F(NewsServer, ItIsTimeOnlyOnANewDay) {
  TIniFile settings(data.Path(QStringLiteral("settings.ini")));
  TAnnouncer a(&settings, data.Path(QStringLiteral("OnlineNews")));
  a.SetNow([] { return QDateTime(QDate(2027, 1, 2), QTime(20, 0)); });
  EXPECT_TRUE(a.IsTimeToCheckAgain());  // first start ever
  settings.WriteDate(AppName(), QStringLiteral("Last_Update"), QDate(2027, 1, 2));
  // A second announcer is built after the date is written, so it starts from the stored day. Five
  // past midnight is enough for the next check, although far less than 24 hours have passed since
  // the evening before.
  TAnnouncer again(&settings, data.Path(QStringLiteral("OnlineNews")));
  again.SetNow([] { return QDateTime(QDate(2027, 1, 2), QTime(20, 0)); });
  EXPECT_FALSE(again.IsTimeToCheckAgain());
  again.SetNow([] { return QDateTime(QDate(2027, 1, 3), QTime(0, 5)); });
  EXPECT_TRUE(again.IsTimeToCheckAgain());
}
}  // namespace
