/*
 * Sends one message through libcurl and learns how it went by reading the SMTP conversation back.
 * SendMail checks the addresses and server settings, builds the headers and MIME parts, then
 * blocks in easy_perform. While that runs, libcurl calls OnDebug with each line of the dialogue
 * and OnTransfer with the byte counts. Both work on one TSmtpTrace, whose findings SendMail copies
 * into the result afterwards.
 */
#include "online/Mail.h"

#include "online/CurlLibrary.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cstring>

namespace {
// Lives on SendMail's stack and reaches both callbacks as their user pointer, so it must outlast
// the curl handle. DataAsked and SendingData form a small sequence: DATA sent, 354 received, final
// answer received.
struct TSmtpTrace {
  std::function<void(int, const QString&)> Progress;
  std::function<void(const QString&)> Status;
  // The recipient whose RCPT TO is still unanswered, without angle brackets; empty at other times.
  QString CurrentRcpt;
  QStringList Refused;
  bool SawStartTls = false;
  bool StartTlsRefused = false;
  bool Connected = false;
  bool DataAsked = false;  // DATA went out, the server's go-ahead is awaited
  bool SendingData = false;
  // -1 means nothing told yet, so the first call while sending is told even at 0 bytes.
  curl_off_t Sent = -1;
};

void Report(TSmtpTrace& t, int level, const QString& text) {
  if (t.Progress) t.Progress(level, text);
}

void Tell(TSmtpTrace& t, const QString& text) {
  if (t.Status && !text.isEmpty()) t.Status(text);
}

int OnTransfer(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
  auto& t = *static_cast<TSmtpTrace*>(user);
  // A step per 32 KiB (and the last), as a socket write would report it: not one per packet.
  const bool step = t.Sent < 0 || ulnow - t.Sent >= 32768 || (ulnow == ultotal && ulnow != t.Sent);
  // Counts matter only between the 354 and the server's final answer. After 0 was told, 20000 is
  // skipped and 32768 is told as "Progress: 32768byte".
  if (t.SendingData && step) {
    t.Sent = ulnow;
    Tell(t, QStringLiteral("Progress: ") + QString::number(ulnow) + QStringLiteral("byte"));
  }
  // Zero lets the transfer go on; returning 1 here would make libcurl abort it.
  return 0;
}

// The conversation, line by line. Only the envelope is looked at: AUTH lines and the server's
// 334 challenges are never passed on.
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto& t = *static_cast<TSmtpTrace*>(user);
  // The data has no terminating zero, hence the explicit size. Trimming drops the CR LF, which the
  // whole-line comparison with "DATA" below depends on.
  const QString text = QString::fromUtf8(data, qsizetype(size)).trimmed();
  if (type == CURLINFO_TEXT) {
    // Connected, and with it the result's field, rests on libcurl's info text starting with these
    // words.
    if (text.startsWith(QLatin1String("Connected to"))) {
      t.Connected = true;
      Report(t, 0, QStringLiteral("Connected to SMTP server..."));
    }
    Tell(t, text);
    return 0;
  }
  if (type == CURLINFO_HEADER_OUT) {
    if (text.startsWith(QLatin1String("RCPT TO:"), Qt::CaseInsensitive)) {
      t.CurrentRcpt = text.mid(8).trimmed();
      if (t.CurrentRcpt.startsWith(QLatin1Char('<')) && t.CurrentRcpt.endsWith(QLatin1Char('>')))
        t.CurrentRcpt = t.CurrentRcpt.mid(1, t.CurrentRcpt.size() - 2);
    } else {
      // Another command ends the wait for a recipient's answer; otherwise an error reply to DATA
      // would be booked against the last recipient.
      t.CurrentRcpt.clear();
      if (text.startsWith(QLatin1String("STARTTLS"), Qt::CaseInsensitive)) t.SawStartTls = true;
      if (text.compare(QLatin1String("DATA"), Qt::CaseInsensitive) == 0) t.DataAsked = true;
    }
    return 0;
  }
  if (type == CURLINFO_HEADER_IN) {
    // "550 No such user" splits into "550" and "No such user"; skipping the fourth character also
    // drops the "-" of a continued reply.
    const QString code = text.left(3);
    const QString reply = text.mid(4).trimmed();
    // One reply makes at most one step: the 354 opens the sending phase, and the reply after it
    // closes that phase. A reply to DATA other than 354 never opens it.
    if (t.SendingData) {  // the answer to the message itself
      t.SendingData = false;
      Tell(t, QStringLiteral("Data sent..."));
    } else if (t.DataAsked) {
      t.DataAsked = false;
      t.SendingData = code == QLatin1String("354");
      if (t.SendingData) Tell(t, QStringLiteral("Sending data..."));
    }
    // 4xx and 5xx both count as refused. Clearing the address after the first line keeps a reply
    // of several lines from being listed several times.
    if (!t.CurrentRcpt.isEmpty() && (code.startsWith(QLatin1Char('4')) || code.startsWith(QLatin1Char('5')))) {
      t.Refused << t.CurrentRcpt + QStringLiteral("   ") + code + QStringLiteral("   ") + reply;
      Report(t, 5, t.Refused.last());
      t.CurrentRcpt.clear();
    } else if (!t.CurrentRcpt.isEmpty()) {
      t.CurrentRcpt.clear();
    }
  }
  return 0;
}

// RFC 2047 for a header text that is not plain ASCII.
QByteArray EncodedWord(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  bool ascii = true;
  // Without the cast, bytes from 128 up would be negative where char is signed and would pass as
  // ASCII.
  for (char c : utf8) ascii = ascii && uchar(c) < 128;
  if (ascii) return utf8;
  // "Café" becomes "=?UTF-8?B?Q2Fmw6k=?=".
  return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

// The right-hand side of the Message-ID; SendMail has already insisted on an "@" in the sender by
// then.
QString MailDomain(const QString& address) {
  const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
  return at >= 0 ? address.mid(at + 1) : QStringLiteral("localhost");
}
}  // namespace

bool IsOneMailAddress(const QString& address) {
  static const QRegularExpression kAddress(QStringLiteral(R"(^[^\s<>,;:"()\[\]\\@]+@[^\s<>,;:"()\[\]\\@]+$)"));
  return kAddress.match(address).hasMatch();
}

QStringList MailRecipients(const QString& to, QString* bad) {
  QStringList out;
  for (const QString& part : to.split(QLatin1Char(','))) {
    const QString address = part.trimmed();
    if (address.isEmpty()) continue;
    if (!IsOneMailAddress(address)) {
      if (bad) *bad = address;
      return {};
    }
    out << address;
  }
  return out;
}

QString HeaderSafe(const QString& text) {
  QString out = text;
  // "Hi\r\nBcc: x" becomes "HiBcc: x", still one header line. Tabs go too; letters beyond ASCII
  // stay for EncodedWord.
  out.removeIf([](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
  return out;
}

QString MailServerUrl(const RMailServer& server) {
  // Only implicit TLS changes the scheme. The other modes start in plain SMTP, and CURLOPT_USE_SSL
  // in SendMail decides about the upgrade.
  const QString scheme = server.Tls == mtImplicit ? QStringLiteral("smtps") : QStringLiteral("smtp");
  QString host = server.Host.trimmed();
  if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) host = QLatin1Char('[') + host + QLatin1Char(']');
  return scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(server.Port);
}

TMailResult SendMail(const RMailServer& server, const RMailMessage& message,
                     const std::function<void(int, const QString&)>& progress,
                     const std::function<void(const QString&)>& status) {
  TMailResult result;
  QString bad;
  const QStringList recipients = MailRecipients(message.To, &bad);
  if (recipients.isEmpty()) {
    result.Error = bad.isEmpty() ? QStringLiteral("No recipient.") : QStringLiteral("Not one e-mail address: ") + bad;
    return result;
  }
  if (!IsOneMailAddress(message.From.trimmed())) {
    result.Error = QStringLiteral("Not one e-mail address: ") + message.From;
    return result;
  }
  // The host is pasted into a URL, where "/", "@", "?" or "#" would end it or turn part of it into
  // something else.
  if (server.Host.trimmed().isEmpty() || server.Port <= 0 || server.Port > 65535 ||
      server.Host.contains(QRegularExpression(QStringLiteral(R"([\s/@?#])")))) {
    result.Error = QStringLiteral("Please check the email server settings.");
    return result;
  }
  const TCurlLibrary* api = CurlLibrary(&result.Error);
  if (!api) return result;
  CURL* curl = api->easy_init();
  if (!curl) {
    result.Error = QStringLiteral("Cannot start an e-mail transfer.");
    return result;
  }
  TSmtpTrace trace;
  trace.Progress = progress;
  trace.Status = status;

  const QByteArray url = MailServerUrl(server).toUtf8();
  const QByteArray from = message.From.trimmed().toUtf8();
  const QByteArray user = server.User.toUtf8();
  const QByteArray password = server.Password.toUtf8();
  const QByteArray caFile = TrustedCaFile();
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* rcpt = nullptr;
  // slist_append copies the string, so a temporary will do; the first call, given null, creates
  // the list.
  for (const QString& r : recipients) rcpt = api->slist_append(rcpt, ("<" + r.toUtf8() + ">").constData());

  curl_slist* headers = nullptr;
  const QString domain = MailDomain(message.From.trimmed());
  headers = api->slist_append(headers, ("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8()).constData());
  headers = api->slist_append(headers, ("From: <" + from + ">").constData());
  headers = api->slist_append(headers, ("To: " + recipients.join(QStringLiteral(", ")).toUtf8()).constData());
  headers = api->slist_append(headers, ("Subject: " + EncodedWord(HeaderSafe(message.Subject))).constData());
  headers = api->slist_append(
      headers, ("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@" + domain.toUtf8() + ">").constData());
  headers = api->slist_append(headers, "MIME-Version: 1.0");

  curl_mime* mime = api->mime_init(curl);
  curl_mimepart* body = api->mime_addpart(mime);
  const QByteArray bodyBytes = message.Body.toUtf8();
  api->mime_data(body, bodyBytes.constData(), size_t(bodyBytes.size()));
  api->mime_type(body, message.Html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
  api->mime_encoder(body, "quoted-printable");
  const QByteArray attachment = QFile::encodeName(message.Attachment);
  // mime_filedata keeps only the name, and the file is read during easy_perform, so it has to stay
  // in place until then.
  if (!message.Attachment.isEmpty() && QFileInfo(message.Attachment).isFile()) {
    curl_mimepart* file = api->mime_addpart(mime);
    api->mime_filedata(file, attachment.constData());
    const QByteArray name = EncodedWord(HeaderSafe(QFileInfo(message.Attachment).fileName()));
    // Has to follow mime_filedata, which sets a file name of its own from the path.
    api->mime_filename(file, name.constData());
    api->mime_type(file, "application/octet-stream");
    api->mime_encoder(file, "base64");
  } else if (!message.Attachment.isEmpty()) {
    Report(trace, 4, QStringLiteral("The attachment is missing; sent without: ") + message.Attachment);
  }

  api->easy_setopt(curl, CURLOPT_URL, url.constData());
  api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes the transfer fail when STARTTLS cannot be had, instead of going on in
  // plain text. Implicit TLS needs nothing here, since smtps encrypts from the first byte.
  api->easy_setopt(curl, CURLOPT_USE_SSL, long(server.Tls == mtExplicit || server.Tls == mtRequire ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) api->easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  // Without a user name no login is set up, and a password given alone is ignored.
  if (!user.isEmpty()) {
    api->easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    api->easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }
  api->easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + from + ">").constData());
  // Strings passed to easy_setopt are copied, but this list, the headers and the MIME tree are
  // only pointed to and must live until the handle is gone.
  api->easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  // Without this the first refused recipient would end the transfer. With it, Ok can be true while
  // Refused is not empty.
  api->easy_setopt(curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
  api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api->easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
  api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, 300000L);
  // Keeps libcurl from using signals for timeouts, which matters when the call runs on a worker
  // thread.
  api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // OnDebug is called only in verbose mode; without it Connected and Refused would stay empty and
  // OnTransfer would tell nothing.
  api->easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  api->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, OnDebug);
  api->easy_setopt(curl, CURLOPT_DEBUGDATA, &trace);
  api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransfer);
  api->easy_setopt(curl, CURLOPT_XFERINFODATA, &trace);
  // Progress callbacks are off by default, so OnTransfer needs this zero.
  api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  result.Attempted = true;
  const CURLcode rc = api->easy_perform(curl);
  result.Connected = trace.Connected;
  result.Refused = trace.Refused;
  result.Ok = rc == CURLE_OK;
  if (!result.Ok) {
    if (rc == CURLE_USE_SSL_FAILED) {
      Report(trace, 5, QStringLiteral("TSL not available."));
      result.Error = QStringLiteral("TSL not available.");
    } else {
      // libcurl does not fill the buffer for every failure; the general text for the code stands
      // in then.
      result.Error = QString::fromUtf8(errorText[0] ? errorText : api->easy_strerror(rc));
    }
  }
  Report(trace, 0, QStringLiteral("Disconnected from SMTP"));
  // The handle goes first because it still refers to the MIME tree and both lists.
  api->easy_cleanup(curl);
  api->mime_free(mime);
  api->slist_free_all(headers);
  api->slist_free_all(rcpt);
  return result;
}
