// E-mail through a real SMTP server on loopback (aiosmtpd) with a certificate authority of
// the test's own: TLS both ways, AUTH, attachments, refused recipients, injection.
#include "online/CurlLibrary.h"
#include "online/Mail.h"
#include "support/SmtpServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Sends messages with SendMail and checks both the returned result and what the receiving server
// recorded. The suite makes one set of certificates and registers its authority before the first
// test, because the servers present certificates from that set. A test usually starts a server in
// one TLS mode, takes the valid settings and message from the fixture, changes the field under
// test and sends. Each test has its own folder for attachments.
class Mail : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    certificates = new TTestCertificates;
    SetTrustedCaFile(certificates->CaFile());
  }
  static void TearDownTestSuite() {
    // The path is replaced before the object that supplied it is deleted, so the setting does not
    // outlive the owner of its file.
    SetTrustedCaFile(QString());
    delete certificates;
  }
  // The login is filled in for every TLS mode, so a test can also prove that it was not sent.
  RMailServer Server(int port, TMailTls tls) const {
    RMailServer s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = port;
    s.Tls = tls;
    s.User = QStringLiteral("bob");
    s.Password = QStringLiteral("s3cret");
    return s;
  }
  // A message that is valid as it stands: when a test changes one field, a refusal comes from that
  // field.
  RMailMessage Message() const {
    RMailMessage m;
    m.From = QStringLiteral("me@example.com");
    m.To = QStringLiteral("friend@example.org");
    m.Subject = QStringLiteral("I have a nice picture for you...");
    m.Body = QStringLiteral("Hi there!\r\nTake a look at this cool wallpaper");
    return m;
  }
  static TTestCertificates* certificates;
  TTestDir files;
};
TTestCertificates* Mail::certificates = nullptr;

// The attachment's bytes as they arrived: the base64 part of the message, decoded.
QByteArray AttachmentOf(const QString& data) {
  const qsizetype at = data.indexOf(QLatin1String("Content-Transfer-Encoding: base64"));
  if (at < 0) return QByteArray();
  // The search starts at the encoding header, so the blank line ending the message's main headers
  // is not mistaken for the end of the part's headers; 4 skips that blank line itself. The data
  // runs to the next boundary, and fromBase64 ignores the line breaks inside.
  const qsizetype start = data.indexOf(QLatin1String("\r\n\r\n"), at) + 4;
  const qsizetype end = data.indexOf(QLatin1String("\r\n--"), start);
  return QByteArray::fromBase64(data.mid(start, end - start).toLatin1());
}

TEST_F(Mail, StartTlsAuthAndTheAttachmentArriveWhole) {
  TSmtpServer smtp(*certificates, QStringLiteral("starttls"));
  QByteArray picture(70000, '\0');
  // As 7 is odd, each full run of 256 bytes holds every byte value once, zeros and line ends
  // included. The next run is shifted by one: byte 0 is 0, byte 256 is 1792 + 1, which is 1 as a
  // char. A lost or swapped run therefore shows.
  for (int i = 0; i < picture.size(); ++i) picture[i] = char(i * 7 + i / 256);
  const QString file = files.Write(QStringLiteral("wall paper.jpg"), picture);
  // Plain text goes first and HTML second; the content type check below relies on this order.
  for (bool html : {false, true}) {
    RMailMessage m = Message();
    m.Html = html;
    m.Body = html ? QStringLiteral("<b>Hi</b> ünïcode") : QStringLiteral("Plain ünïcode");
    m.Attachment = file;
    const TMailResult r = SendMail(Server(smtp.Port, mtExplicit), m);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  }
  const QList<QJsonObject> got = smtp.Messages();
  ASSERT_EQ(got.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QString data = got[i][QLatin1String("data")].toString();
    EXPECT_TRUE(got[i][QLatin1String("tls")].toBool());
    EXPECT_TRUE(got[i][QLatin1String("auth")].toBool());
    EXPECT_EQ(AttachmentOf(data), picture);
    EXPECT_TRUE(data.contains(QLatin1String("filename=\"wall paper.jpg\"")));
    EXPECT_TRUE(data.contains(i == 0 ? QLatin1String("Content-Type: text/plain; charset=UTF-8") : QLatin1String("Content-Type: text/html; charset=UTF-8")));
    EXPECT_TRUE(data.contains(QLatin1String("\r\nDate: ")));
    EXPECT_TRUE(data.contains(QLatin1String("\r\nMessage-ID: <")));
    EXPECT_TRUE(data.contains(QLatin1String("Subject: I have a nice picture for you...")));
  }
  // STARTTLS is the first command recorded, so no login was recorded ahead of it.
  EXPECT_TRUE(smtp.Commands().startsWith(QLatin1String("STARTTLS\n")));
}

TEST_F(Mail, ImplicitTlsAndAMissingAttachment) {
  TSmtpServer smtp(*certificates, QStringLiteral("implicit"));
  RMailMessage m = Message();
  // Nothing writes this file. The message must still arrive, with no base64 part and a note in the
  // log.
  m.Attachment = files.Path(QStringLiteral("gone.jpg"));
  QStringList log;
  const TMailResult r = SendMail(Server(smtp.Port, mtImplicit), m, [&](int, const QString& t) { log << t; });
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  ASSERT_EQ(smtp.Messages().size(), 1);
  // This server speaks nothing but TLS: a message that arrived came over it.
  EXPECT_TRUE(AttachmentOf(smtp.Messages()[0][QLatin1String("data")].toString()).isEmpty());
  EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QLatin1String("sent without")));
}

TEST_F(Mail, ARefusedRecipientDoesNotStopTheOther) {
  TSmtpServer smtp(*certificates, QStringLiteral("starttls"), {QStringLiteral("--refuse"), QStringLiteral("nobody@example.org")});
  RMailMessage m = Message();
  m.To = QStringLiteral("nobody@example.org, friend@example.org");
  QStringList errors;
  const TMailResult r = SendMail(Server(smtp.Port, mtRequire), m, [&](int level, const QString& t) {
    if (level == 5) errors << t;
  });
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(r.Refused, QStringList{QStringLiteral("nobody@example.org   550   No such user here")});
  // Each refusal is both returned and logged at level 5, and nothing else may be logged at that
  // level.
  EXPECT_EQ(errors, r.Refused);
  ASSERT_EQ(smtp.Messages().size(), 1);
  EXPECT_EQ(smtp.Messages()[0][QLatin1String("to")].toArray().size(), 1);
  EXPECT_EQ(smtp.Messages()[0][QLatin1String("to")].toArray()[0].toString(), QStringLiteral("friend@example.org"));
}

TEST_F(Mail, ExplicitTlsNeverFallsBackToClearText) {
  TSmtpServer smtp(*certificates, QStringLiteral("plain"));
  QStringList errors;
  const TMailResult r = SendMail(Server(smtp.Port, mtExplicit), Message(), [&](int level, const QString& t) {
    if (level == 5) errors << t;
  });
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(errors, QStringList{QStringLiteral("TSL not available.")});
  // The settings held a user and password, yet the login was never tried on the unencrypted
  // connection.
  EXPECT_FALSE(smtp.Commands().contains(QLatin1String("AUTH")));
  EXPECT_TRUE(smtp.Messages().isEmpty());
}

TEST_F(Mail, BadAddressesAndHeadersNeverReachAServer) {
  // Nobody listens on port 1: a message that went out would fail with a connection error.
  const struct {
    const char *To, *From, *Why;
  } cases[] = {
      {"", "me@example.com", "No recipient."},
      {" , ", "me@example.com", "No recipient."},
      {"a@example.org\r\nRCPT TO:<b@example.org>", "me@example.com", "Not one e-mail address"},
      {"Friend <a@example.org>", "me@example.com", "Not one e-mail address"},
      {"a@example.org", "me@example.com\r\nBcc: x@y.z", "Not one e-mail address"},
  };
  // Only the start of the error is compared. It also tells a refusal of the address from a failed
  // connection, which would leave Ok false as well.
  for (const auto& c : cases) {
    RMailMessage m = Message();
    m.To = QString::fromLatin1(c.To);
    m.From = QString::fromLatin1(c.From);
    const TMailResult r = SendMail(Server(1, mtExplicit), m);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.startsWith(QLatin1String(c.Why))) << c.To << ": " << r.Error.toStdString();
  }
  // Both line end characters are removed and nothing is put in their place, so the two parts join
  // as "HiBcc:".
  EXPECT_EQ(HeaderSafe(QStringLiteral("Hi\r\nBcc: all@example.org")), QStringLiteral("HiBcc: all@example.org"));
}

TEST_F(Mail, TheSubjectCannotAddHeaders) {
  TSmtpServer smtp(*certificates, QStringLiteral("starttls"));
  RMailMessage m = Message();
  m.Subject = QStringLiteral("Hello\r\nBcc: spy@example.org");
  ASSERT_TRUE(SendMail(Server(smtp.Port, mtExplicit), m).Ok);
  ASSERT_EQ(smtp.Messages().size(), 1);
  const QString data = smtp.Messages()[0][QLatin1String("data")].toString();
  EXPECT_FALSE(data.contains(QLatin1String("\r\nBcc:")));
  EXPECT_TRUE(data.contains(QLatin1String("Subject: HelloBcc: spy@example.org")));
}
}  // namespace
