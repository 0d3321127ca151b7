#pragma once
// One e-mail to an SMTP server, through libcurl: TLS as asked and certificates always
// checked, the recipients one by one (a refused one does not stop the others), a body as
// text or HTML and one attachment. Nothing secret reaches the log.

#include <QString>
#include <QStringList>
#include <functional>

enum TMailTls { mtNone, mtImplicit, mtExplicit, mtRequire };

struct RMailServer {
  QString Host;
  int Port = 587;
  TMailTls Tls = mtExplicit;
  QString User;
  QString Password;
};

struct RMailMessage {
  QString From;
  QString To;  // comma separated
  QString Subject;
  QString Body;
  bool Html = false;
  QString Attachment;  // sent only when the file exists
};

struct TMailResult {
  bool Ok = false;
  bool Attempted = false;  // a server was asked (the message and settings were fine)
  bool Connected = false;  // and it took the connection
  QString Error;
  QStringList Refused;  // "address   code   text", one per refused recipient
};

// One plain address (local@domain, nothing around it); header folding and lists refused.
bool IsOneMailAddress(const QString& address);
// The comma-separated recipients, trimmed; empty entries dropped. *bad gets the first entry
// that is not one address (the list is then empty).
QStringList MailRecipients(const QString& to, QString* bad);
// Control characters (line breaks included) removed: a subject cannot add headers.
QString HeaderSafe(const QString& text);
// "Required" TLS and "explicit" TLS both insist on STARTTLS; "implicit" speaks TLS at once.
QString MailServerUrl(const RMailServer& server);

// progress: lines for the log, with their level (0 verbose, 4 warning, 5 error).
// status: what the transfer is doing, for a caption: the client's own status texts,
// "Sending data...", "Progress: " + bytes + "byte", "Data sent...".
TMailResult SendMail(const RMailServer& server, const RMailMessage& message,
                     const std::function<void(int level, const QString& text)>& progress = {},
                     const std::function<void(const QString& text)>& status = {});
