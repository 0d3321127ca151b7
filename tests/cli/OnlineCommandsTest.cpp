// korvexctl's online commands against real servers on loopback, and the keyring on a
// private session bus with a real GNOME Keyring.
#include "support/SessionBus.h"
#include "support/SmtpServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// korvexctl with stdin, in a home of the test's own.
TRun Ctl(const QStringList& args, const QString& home, const QByteArray& input = QByteArray(),
         QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
  // These are set after the caller's environment is taken over, so they win over whatever it
  // holds: a test can add variables but cannot point the command at the real home. The offscreen
  // platform lets Qt start without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(KORVEXCTL), args);
  p.write(input);
  // End of input must reach the child, since a command that reads stdin to its end would wait for
  // more until the timeout.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Every file under the folder whose bytes hold the text.
QStringList FilesHolding(const QString& folder, const QByteArray& text) {
  QStringList found;
  // Hidden entries have to be included, because Ctl puts the settings and data under .config and
  // .local, which a plain walk would skip.
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QString f = it.next();
    // The comparison is on raw bytes, so a text that was encoded or encrypted before it was
    // written is not found.
    if (ReadWholeFile(f).contains(text)) found << f;
  }
  return found;
}

TEST(KorvexctlLinks, SanitizeAndExtractFromFilesAndStdin) {
  TTestDir dir;
  // One line for each rule: the first gains a scheme, the second stays as typed, the third equals
  // the second but for its case and is dropped, and the fourth has a blank and is reported on
  // stderr. Removing links still ends with code 0.
  const QString file = dir.Write(QStringLiteral("links.txt"), "example.com/a.jpg\nWWW.B.com/x.png\nwww.b.com/X.PNG\nhttp://x/a b.jpg\n");
  TRun r = Ctl({QStringLiteral("links"), QStringLiteral("sanitize"), file}, dir.Path());
  EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out, QStringLiteral("http://example.com/a.jpg\nWWW.B.com/x.png\n"));
  EXPECT_TRUE(r.Err.contains(QStringLiteral("URL(s) removed because contain invalid characters: http://x/a b.jpg")));
  // With no file argument the text comes from stdin. The semicolon after the first link is not
  // part of it, and the upper-case scheme is both recognised and kept.
  r = Ctl({QStringLiteral("links"), QStringLiteral("extract-text")}, dir.Path(), "see HTTPS://A.org/P.jpg; www.c.org/d");
  EXPECT_EQ(r.Out, QStringLiteral("HTTPS://A.org/P.jpg\nwww.c.org/d\n"));
  // The link target is printed before the picture although the picture comes first in the markup,
  // with an empty line between them.
  r = Ctl({QStringLiteral("links"), QStringLiteral("extract-html")}, dir.Path(), "<img src=a.jpg><a href=b.png>b</a>");
  EXPECT_EQ(r.Out, QStringLiteral("b.png\n\na.jpg\n"));
  // A verb that is not accepted gives 2, while a valid verb with a file that cannot be found gives
  // 1.
  EXPECT_EQ(Ctl({QStringLiteral("links"), QStringLiteral("shuffle")}, dir.Path()).Code, 2);
  EXPECT_EQ(Ctl({QStringLiteral("links"), QStringLiteral("sanitize"), dir.Path(QStringLiteral("none.txt"))}, dir.Path()).Code, 1);
}

TEST(KorvexctlNews, TellsNewsAndNewerVersions) {
  TTestCertificates tls;
  TTestDir site, home;
  site.Write(QStringLiteral("news.txt"), "!TAnnouncer\nc\n13.10.0.0\n4\nHello");
  THttpTestServer server(site.Path(), &tls);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The server's certificate comes from the test's own authority, so the child has to be told of
  // that CA file or the HTTPS request would fail.
  env.insert(QStringLiteral("CURL_CA_BUNDLE"), tls.CaFile());
  TRun r = Ctl({QStringLiteral("news"), server.Url(QStringLiteral("/news.txt"))}, home.Path(), {}, env);
  EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out.split(QLatin1Char('\n')).mid(0, 4),
            (QStringList{QStringLiteral("counter: 4"), QStringLiteral("version: 13.10.0.0"), QStringLiteral("news: yes"), QStringLiteral("newer: yes")}));
  // The body is served without a line end, yet it is printed with CR LF.
  EXPECT_TRUE(r.Out.endsWith(QStringLiteral("Hello\r\n")));
  // What the program saw last is no news.
  QDir().mkpath(home.Path(QStringLiteral(".config/Korvex Wallpaper Changer")));
  // This is inside the folder Ctl passes as XDG_CONFIG_HOME, so the next run reads it as its own
  // saved news.
  const QString seen = home.Path(QStringLiteral(".config/Korvex Wallpaper Changer/OnlineNews"));
  ASSERT_TRUE(WriteWholeFile(seen, "!TAnnouncer\nc\n13.10.0.0\n4\nHello"));
  r = Ctl({QStringLiteral("news"), server.Url(QStringLiteral("/news.txt"))}, home.Path(), {}, env);
  EXPECT_TRUE(r.Out.contains(QStringLiteral("news: no"))) << r.Out.toStdString() << r.Err.toStdString();
  // A page that does not exist and plain HTTP sent to the TLS port must both end in the same code,
  // 3.
  for (const QString& bad : {server.Url(QStringLiteral("/missing.txt")), server.Url(QStringLiteral("/news.txt")).replace(QStringLiteral("https"), QStringLiteral("http"))})
    EXPECT_EQ(Ctl({QStringLiteral("news"), bad}, home.Path(), {}, env).Code, 3) << bad.toStdString();
}

// The drops build on one playlist: a page that names a picture, then a direct picture link, then
// addresses that must be refused. The order matters, because the list is checked by position at
// the end.
TEST(KorvexctlPlaylist, DroppedLinksFollowTheDropRules) {
  TTestDir site, home;
  // Large enough for the playlist's admission rules.
  QImage picture(640, 480, QImage::Format_RGB32);
  // Noise hardly compresses, so the PNG stays near its raw 640 x 480 x 3 = 921600 bytes. A flat
  // picture would shrink to a tiny file.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, QRandomGenerator::global()->generate());
  ASSERT_TRUE(picture.save(site.Path(QStringLiteral("pic.png"))));
  // The picture's address is relative to the site root, so it has to be resolved against the
  // page's own address before the download.
  site.Write(QStringLiteral("story.html"), "<head><meta name=twitter:image content=/pic.png></head>");
  site.Write(QStringLiteral("plain.html"), "<head><title>no picture</title></head>");
  THttpTestServer server(site.Path());
  const QString list = home.Path(QStringLiteral("drops.Korvex"));
  ASSERT_EQ(Ctl({QStringLiteral("playlist"), QStringLiteral("create"), list}, home.Path()).Code, 0);

  TRun r = Ctl({QStringLiteral("playlist"), QStringLiteral("drop"), list, server.Url(QStringLiteral("/story.html"))}, home.Path());
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QString dragged = home.Path(QStringLiteral(".local/share/Korvex Wallpaper Changer/Dragged images"));
  const QStringList files = QDir(dragged).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  // The name is made of the host, six upper-case hex digits and .jpg, even though the source was
  // called pic.png. The digits are matched only by their form.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1-[0-9A-F]{6}\\.jpg$")).match(files.first()).hasMatch()) << files.first().toStdString();
  EXPECT_EQ(QImage(dragged + QLatin1Char('/') + files.first()).size(), QSize(640, 480));

  // The host is in the reserved example domain and serves nothing, so this passes only if a direct
  // picture link is added without being fetched. The upper-case extension must count as a picture
  // too.
  r = Ctl({QStringLiteral("playlist"), QStringLiteral("drop"), list, QStringLiteral("https://img.example/big.JPG")}, home.Path());
  EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
  for (const QString& refused : {server.Url(QStringLiteral("/plain.html")), QStringLiteral("https://www.pinterest.com/pin/1/")}) {
    r = Ctl({QStringLiteral("playlist"), QStringLiteral("drop"), list, refused}, home.Path());
    EXPECT_EQ(r.Code, 1) << refused.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot download ") + refused)) << r.Err.toStdString();
  }
  // A local file address is turned down with 2, unlike the failed downloads above, which give 1.
  EXPECT_EQ(Ctl({QStringLiteral("playlist"), QStringLiteral("drop"), list, QStringLiteral("file:///etc/passwd")}, home.Path()).Code, 2);
  r = Ctl({QStringLiteral("playlist"), QStringLiteral("list"), list}, home.Path());
  // Trimming removes the last line end, which would otherwise give a third, empty item.
  const QStringList items = r.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(items.size(), 2) << r.Out.toStdString();
  EXPECT_TRUE(items[0].endsWith(files.first()));
  EXPECT_TRUE(items[1].endsWith(QStringLiteral("https://img.example/big.JPG")));
  // Still the one file from the first drop: the direct link was kept as an address, and the
  // refused drops left nothing behind.
  EXPECT_EQ(QDir(dragged).entryList(QDir::Files).size(), 1);
}

// Gives each test a private session bus, a runtime folder, certificates and an environment that
// leads child processes to them. GoogleTest builds a new fixture for each test, so no stored
// password carries over.
class KorvexctlMail : public ::testing::Test {
protected:
  void SetUp() override {
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.Path());
    // The XDG rules want the runtime folder open to its owner only.
    QFile::setPermissions(runtime.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // Holds no password, so the command must look in the keyring unless a test appends
  // --password-stdin to the returned list.
  QStringList MailArgs(const TSmtpServer& smtp) const {
    return {QStringLiteral("mail"), QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(smtp.Port),
            QStringLiteral("--tls"), QStringLiteral("explicit"), QStringLiteral("--cafile"), tls.CaFile(), QStringLiteral("--user"),
            QStringLiteral("bob"), QStringLiteral("--from"), QStringLiteral("me@example.com"), QStringLiteral("--to"),
            QStringLiteral("friend@example.org"), QStringLiteral("--subject"), QStringLiteral("Hi")};
  }
  // Host, port and user are the same as in MailArgs, so a password stored with these can be found
  // when sending. Both calls need the same server object, because its port is part of the
  // arguments.
  QStringList PasswordArgs(const char* verb, const TSmtpServer& smtp) const {
    return {QStringLiteral("mail-password"), QString::fromLatin1(verb), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
            QStringLiteral("--port"), QString::number(smtp.Port), QStringLiteral("--user"), QStringLiteral("bob")};
  }
  TSessionBus bus{true};  // nothing starts on demand here
  TTestDir home, runtime;
  TTestCertificates tls;
  QProcessEnvironment env;
};

TEST_F(KorvexctlMail, WithoutAKeyringNothingIsStoredAndSendingStillWorks) {
  ASSERT_TRUE(bus.Started());
  TSmtpServer smtp(tls, QStringLiteral("starttls"));
  TRun r = Ctl(PasswordArgs("set", smtp), home.Path(), "s3cret\n", env);
  EXPECT_EQ(r.Code, 4);
  EXPECT_TRUE(r.Err.contains(QStringLiteral("not available"))) << r.Err.toStdString();
  EXPECT_EQ(Ctl(MailArgs(smtp), home.Path(), {}, env).Code, 4);  // no password to be found
  r = Ctl(MailArgs(smtp) << QStringLiteral("--password-stdin"), home.Path(), "s3cret\n", env);
  EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
  // Exactly one message: the attempt without a password must not have delivered anything.
  EXPECT_EQ(smtp.Messages().size(), 1);
  // The home covers settings and data alike, since Ctl puts both below it.
  EXPECT_TRUE(FilesHolding(home.Path(), "s3cret").isEmpty());
  EXPECT_TRUE(FilesHolding(runtime.Path(), "s3cret").isEmpty());
}

// Stores, uses and clears the password in separate korvexctl processes, so only the keyring daemon
// can carry it from one to the next.
TEST_F(KorvexctlMail, TheKeyringKeepsThePasswordForTheNextProcess) {
  if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) GTEST_SKIP() << "no gnome-keyring-daemon";
  QProcess keyring;
  QProcessEnvironment kenv = env;
  // The daemon's files go into the test's home, which keeps the user's keyrings untouched and lets
  // FilesHolding search them below.
  kenv.insert(QStringLiteral("HOME"), home.Path());
  kenv.insert(QStringLiteral("XDG_DATA_HOME"), home.Path(QStringLiteral(".local/share")));
  keyring.setProcessEnvironment(kenv);
  // With --unlock the daemon takes the keyring password from stdin; --foreground keeps it a direct
  // child, so the kill at the end reaches it.
  keyring.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground")});
  ASSERT_TRUE(keyring.waitForStarted(10000));
  keyring.write("login-password");
  keyring.closeWriteChannel();
  keyring.waitForBytesWritten(5000);  // the daemon reads until the end of its input
  TSmtpServer smtp(tls, QStringLiteral("starttls"));
  // The daemon takes its name on the bus a moment after it starts.
  TRun r;
  QElapsedTimer clock;
  clock.start();
  // Storing is itself the readiness check: failed attempts are repeated every 100 ms for about ten
  // seconds, and the first success ends the loop.
  do {
    r = Ctl(PasswordArgs("set", smtp), home.Path(), "s3cret\n", env);
    if (r.Code == 0) break;
    QThread::msleep(100);
  } while (clock.elapsed() < 10000);
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString() << keyring.readAll().toStdString();
  EXPECT_EQ(r.Out, QStringLiteral("stored\n"));

  r = Ctl(MailArgs(smtp), home.Path(), {}, env);  // a new process finds it
  EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
  ASSERT_EQ(smtp.Messages().size(), 1);
  // The server saw a login, so the password did come from the keyring and the message was not
  // simply accepted without one.
  EXPECT_TRUE(smtp.Messages()[0][QLatin1String("auth")].toBool());
  EXPECT_TRUE(FilesHolding(home.Path(), "s3cret").isEmpty());

  EXPECT_EQ(Ctl(PasswordArgs("clear", smtp), home.Path(), {}, env).Out, QStringLiteral("cleared\n"));
  // Code 1 here, against 4 in the test without a keyring: the service answers but has no entry.
  EXPECT_EQ(Ctl(MailArgs(smtp), home.Path(), {}, env).Code, 1);  // gone from the keyring
  // The daemon does not end by itself. Waiting for it lets it go before the fixture removes its
  // bus and folders.
  keyring.kill();
  keyring.waitForFinished(5000);
}
}  // namespace
