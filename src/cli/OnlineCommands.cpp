/*
 * Runs the commands that deal with news, links and mail, and adds a dropped web address to a
 * playlist. The Run functions that take command words check them first, and Fail reports bad usage
 * with exit code 2. The work is then left to the online and keyring functions, whose answers
 * become printed lines and an exit code: 1 for a failure, 3 when the news cannot be downloaded, 4
 * when the keyring is not available. Results go to standard output and messages to standard error,
 * so output can be piped on.
 */
#include "cli/OnlineCommands.h"

#include "cli/CliArgs.h"
#include "common/ccAppData.h"
#include "library/KxWallpaperListIO.h"
#include "online/CurlLibrary.h"
#include "online/HttpClient.h"
#include "online/Links.h"
#include "online/Mail.h"
#include "online/News.h"
#include "online/PageImage.h"
#include "platform/Keyring.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {
const char* const kNewsUsage = "usage: korvexctl news URL\n";
const char* const kLinksUsage = "usage: korvexctl links sanitize|extract-html|extract-text [FILE]\n";
const char* const kMailUsage =
    "usage: korvexctl mail --host H --port P --tls none|implicit|explicit|require [--user U --password-stdin]\n"
    "                      [--cafile CA] --from A --to A[,B...] --subject S [--body T] [--attach F] [--html]\n";
const char* const kMailPasswordUsage = "usage: korvexctl mail-password set|clear --host H --port P --user U   (set: the password on stdin)\n";

// Bigger inputs are no list of links.
constexpr qint64 kMaxInputBytes = 256 * 1024 * 1024;

// Returns the exit code for the caller to pass on. The reason may be empty, as when only the
// number of words is wrong; then the usage text says enough.
int Fail(const QString& why, const char* usage) {
  if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
  if (usage) std::fputs(usage, stderr);
  return 2;
}

void Out(const QString& line) { std::printf("%s\n", qPrintable(line)); }

// UTF-8 as it is; anything else read as the web decoder reads it, then made UTF-8.
QByteArray ReadInput(const QString& file, bool* ok) {
  QFile f;
  // No file name means standard input.
  if (file.isEmpty()) *ok = f.open(stdin, QIODevice::ReadOnly);
  else {
    f.setFileName(file);
    *ok = f.open(QIODevice::ReadOnly);
  }
  if (!*ok) return QByteArray();
  // Reads up to the limit, 268,435,456 bytes; what lies beyond it is left out.
  const QByteArray bytes = f.read(kMaxInputBytes);
  return QByteArrayView(bytes).isValidUtf8() ? bytes : DecodeWebText(bytes).toUtf8();
}

// Gives the line without its end, so "abc\r\n" becomes "abc"; spaces stay, as they may belong to a
// password. One call takes at most 4095 bytes. At the end of the input the result is empty.
QString StdinLine() {
  char buffer[4096];
  if (!std::fgets(buffer, sizeof buffer, stdin)) return QString();
  QString line = QString::fromUtf8(buffer);
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line;
}

// *port is written even when the answer is false: 70000 is stored but refused, and text that is no
// number stores 0. Callers must go by the result.
bool ParsePort(const QString& text, int* port) {
  bool ok = false;
  *port = text.toInt(&ok);
  return ok && *port > 0 && *port <= 65535;
}
}  // namespace

int RunNewsCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a = ParseCliArgs(args, {}, {}, &why);
  if (!a || a->Words.size() != 1) return Fail(why, kNewsUsage);
  const TNewsDownload answer = DownloadNews(a->Words[0]);
  if (!answer.Ok) {
    std::fprintf(stderr, "korvexctl: Cannot check for news & updates! %s\n", qPrintable(answer.Error));
    return 3;
  }
  // What this user has seen: the copy the program keeps of the last news.
  QFile local(DataFolder() + QStringLiteral("OnlineNews"));
  // Stays at its initial value when there is no local copy, and the online news is then compared
  // with that.
  RNews seen;
  // The copy is opened for reading only, so asking here does not mark the news as seen.
  if (local.open(QIODevice::ReadOnly)) seen = ParseNews(DecodeWebText(local.read(1024 * 1024)));
  const RNews online = ParseNews(answer.Text);
  Out(QStringLiteral("counter: %1").arg(online.Counter));
  Out(QStringLiteral("version: ") + online.AppVersion);
  Out(QStringLiteral("news: ") + (IsNews(seen, online, false) ? QStringLiteral("yes") : QStringLiteral("no")));
  Out(QStringLiteral("newer: ") + (IsNewerVersion(online.AppVersion, ProgramVersion()) ? QStringLiteral("yes") : QStringLiteral("no")));
  // Printed as it came, with no line end added.
  std::fputs(qPrintable(online.NewsText), stdout);
  return 0;
}

int RunLinksCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a = ParseCliArgs(args, {}, {}, &why);
  if (!a || a->Words.isEmpty() || a->Words.size() > 2) return Fail(why, kLinksUsage);
  const QString verb = a->Words[0];
  bool ok = false;
  // value(1) is empty when no file was named, which makes ReadInput take standard input.
  const QByteArray input = ReadInput(a->Words.value(1), &ok);
  if (!ok) {
    std::fprintf(stderr, "korvexctl: cannot read %s\n", qPrintable(a->Words.value(1)));
    return 1;
  }
  QString out;
  if (verb == QLatin1String("sanitize")) {
    const TSanitizedText clean = SanitizeLinkText(input);
    if (!clean.Log.isEmpty()) {
      // The log goes to standard error in the local encoding, while the links below are written as
      // the bytes they are.
      const QByteArray log = (clean.Log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit();
      std::fwrite(log.constData(), 1, size_t(log.size()), stderr);
    }
    // With no links nothing is printed, not even an empty line, and the command still succeeds.
    if (clean.Count > 0) {
      std::fwrite(clean.Links.constData(), 1, size_t(clean.Links.size()), stdout);
      std::fputc('\n', stdout);
    }
    return 0;
  } else if (verb == QLatin1String("extract-html")) {
    const TExtractedLinks found = ExtractLinksFromHtml(QString::fromUtf8(input));
    out = found.Lines().join(QLatin1Char('\n'));
    std::fprintf(stderr, "%d URL(s) extracted.\n", found.Count());
  } else if (verb == QLatin1String("extract-text")) {
    const QStringList found = ExtractLinksFromText(QString::fromUtf8(input));
    out = found.join(QLatin1Char('\n'));
    std::fprintf(stderr, "%d URL(s) extracted.\n", int(found.size()));
  } else {
    return Fail(QStringLiteral("unknown links command \"") + verb + QLatin1Char('"'), kLinksUsage);
  }
  // An empty result prints nothing here either; the count on standard error tells that the search
  // was done.
  if (!out.isEmpty()) {
    const QByteArray bytes = out.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}

// Works on the caller's list in memory and does not save it. *changed is true only when an item
// was added, and the return value is the exit code.
int RunDropLink(TWallpaperListIO& list, const QString& address, bool* changed) {
  *changed = false;
  // Strict parsing keeps Qt from repairing a malformed address; only the blanks around it are
  // forgiven.
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  switch (DroppedLinkAction(url)) {
    case dlRefused:
      std::fprintf(stderr, "korvexctl: not a web address: %s\n", qPrintable(address));
      return 2;
    case dlAppendAddress: {
      QStringList one{url.toString()};
      list.AppendFiles(one, false);
      *changed = true;
      Out(QStringLiteral("Added the online image ") + url.toString());
      return 0;
    }
    case dlPickFromGallery:
      std::fprintf(stderr, "korvexctl: Cannot download %s: a gallery page, whose pictures are picked in the program's "
                   "\"Add online images\" window\n", qPrintable(address));
      return 1;
    case dlPageImage: {
      QString why;
      // The picture is stored under the data folder first, and its local file is what goes into
      // the playlist. An empty name means failure, with the reason in why.
      const QString file = FetchPageImage(url, DataFolder() + QStringLiteral("Dragged images/"), &why);
      if (file.isEmpty()) {
        std::fprintf(stderr, "korvexctl: Cannot download %s (%s)\n", qPrintable(address), qPrintable(why));
        return 1;
      }
      QStringList one{file};
      // The count before and after shows whether the list took the file: 10 and still 10 means
      // refused. The picture then stays on disk and *changed stays false.
      const int before = list.Count();
      list.AppendFiles(one, false);
      if (list.Count() == before) {
        std::fprintf(stderr, "korvexctl: the playlist's rules refused the picture (kept as %s)\n", qPrintable(file));
        return 1;
      }
      *changed = true;
      Out(QStringLiteral("Added ") + file);
      return 0;
    }
  }
  // Each of the four cases returns by itself; this answers any other value.
  return 1;
}

int RunMailCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a =
      ParseCliArgs(args,
                   {QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("tls"), QStringLiteral("user"),
                    QStringLiteral("cafile"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("subject"),
                    QStringLiteral("body"), QStringLiteral("attach")},
                   {QStringLiteral("password-stdin"), QStringLiteral("html")}, &why);
  if (!a || !a->Words.isEmpty()) return Fail(why, kMailUsage);
  // Only the presence of these options is tested here; the port and the TLS word are checked
  // below.
  for (const char* required : {"host", "port", "tls", "from", "to", "subject"})
    if (!a->Has(required)) return Fail(QStringLiteral("--%1 is required").arg(QLatin1String(required)), kMailUsage);
  RMailServer server;
  server.Host = a->Value("host");
  if (!ParsePort(a->Value("port"), &server.Port)) return Fail(QStringLiteral("--port is 1 to 65535"), kMailUsage);
  const QString tls = a->Value("tls");
  if (tls == QLatin1String("none")) server.Tls = mtNone;
  else if (tls == QLatin1String("implicit")) server.Tls = mtImplicit;
  else if (tls == QLatin1String("explicit")) server.Tls = mtExplicit;
  else if (tls == QLatin1String("require")) server.Tls = mtRequire;
  else return Fail(QStringLiteral("--tls is none, implicit, explicit or require"), kMailUsage);
  server.User = a->Value("user");
  // A password on standard input goes before the keyring, which is then not asked. With neither
  // --password-stdin nor --user, the password stays empty.
  if (a->Has("password-stdin")) {
    if (server.User.isEmpty()) return Fail(QStringLiteral("--password-stdin needs --user"), kMailUsage);
    server.Password = StdinLine();
  } else if (!server.User.isEmpty()) {
    const TKeyringAnswer stored = LookupMailPassword(server.Host, server.Port, server.User);
    if (stored.Status != ksOk) {
      std::fprintf(stderr, "korvexctl: no password for %s in the keyring%s%s\n", qPrintable(server.User),
                   stored.Error.isEmpty() ? "" : ": ", qPrintable(stored.Error));
      // Lets a script tell a keyring that is not there (4) from one that gave no password (1).
      return stored.Status == ksUnavailable ? 4 : 1;
    }
    server.Password = stored.Secret;
  }
  // Only a warning: the message is still sent.
  if (server.Tls == mtNone && !server.Password.isEmpty())
    std::fprintf(stderr, "korvexctl: warning: without TLS the password crosses the network in clear\n");
  // Must come before SendMail, which makes the connection.
  if (a->Has("cafile")) SetTrustedCaFile(a->Value("cafile"));
  RMailMessage message;
  message.From = a->Value("from");
  message.To = a->Value("to");
  message.Subject = a->Value("subject");
  message.Body = a->Value("body");
  message.Html = a->Has("html");
  message.Attachment = a->Value("attach");
  // Log lines below level 4 are dropped; the others go to standard error as they come.
  const TMailResult sent = SendMail(server, message, [](int level, const QString& text) {
    if (level >= 4) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  if (!sent.Ok) {
    std::fprintf(stderr, "korvexctl: Cannot send the email: %s\n", qPrintable(sent.Error));
    return 1;
  }
  Out(QStringLiteral("Email sent"));
  return 0;
}

int RunMailPasswordCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> a =
      ParseCliArgs(args, {QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("user")}, {}, &why);
  if (!a || a->Words.size() != 1 || !a->Has("host") || !a->Has("port") || !a->Has("user")) return Fail(why, kMailPasswordUsage);
  int port = 0;
  if (!ParsePort(a->Value("port"), &port)) return Fail(QStringLiteral("--port is 1 to 65535"), kMailPasswordUsage);
  const QString verb = a->Words[0];
  TKeyringAnswer answer;
  // The password comes from standard input and not from an option, so it does not show in the list
  // of processes. It is stored under host, port and user, the same three that the mail command
  // looks it up by.
  if (verb == QLatin1String("set")) answer = StoreMailPassword(a->Value("host"), port, a->Value("user"), StdinLine());
  else if (verb == QLatin1String("clear")) answer = ClearMailPassword(a->Value("host"), port, a->Value("user"));
  else return Fail(QStringLiteral("unknown mail-password command \"") + verb + QLatin1Char('"'), kMailPasswordUsage);
  if (answer.Status == ksUnavailable) {
    std::fprintf(stderr, "korvexctl: not available: %s\n", qPrintable(answer.Error));
    return 4;
  }
  if (answer.Status == ksFailed) {
    std::fprintf(stderr, "korvexctl: the keyring refused: %s\n", qPrintable(answer.Error));
    return 1;
  }
  // Clearing a password that was not stored is no failure: it prints "none stored" and the exit
  // code is still 0.
  Out(verb == QLatin1String("set") ? QStringLiteral("stored") : answer.Status == ksOk ? QStringLiteral("cleared") : QStringLiteral("none stored"));
  return 0;
}
