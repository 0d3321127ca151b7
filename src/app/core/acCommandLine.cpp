/*
 * Turns program arguments into a command, and a command into the one-line message that goes to a
 * running instance and back again. ParseKorvexArgs checks each argument in a single pass and then
 * tests which options may go together. InstanceMessage writes a verb, with a tab and an argument
 * where one is needed, and ParseInstanceMessage reads the same form and refuses what does not fit
 * it. The simple commands share one table for both directions, so their option, verb and kind
 * cannot drift apart.
 */
#include "app/core/acCommandLine.h"

#include <QDir>

namespace {
const QLatin1Char kTab('\t');

struct TNamed {
  const char* Option;
  const char* Message;
  TKorvexCommandKind Kind;
};
// A command listed here needs no code of its own in the parser, the writer or the reader. One that
// takes a value, such as the countdown, cannot go here, because the reader refuses a table verb
// that comes with an argument.
const TNamed kNamed[] = {{"--next", "next", kcNext},   {"--previous", "previous", kcPrevious},
                         {"--panic", "panic", kcPanic}, {"--show", "show", kcShow},
                         {"--quit", "quit", kcQuit}};
}  // namespace

QString KorvexUsage() {
  return QStringLiteral(
      "usage: korvex [FILE]        start, or hand a playlist (.Korvex) or an image to the running program\n"
      "       korvex --next | --previous | --panic | --show | --quit\n"
      "       korvex --countdown on|off\n"
      "       korvex [FILE] --news-url https://...   read the news from there this run\n"
      "       korvex --write-translation OUT.ini [--language FILE.ini]\n"
      "                                  write every window's texts as a translation file, and end\n"
      "       korvex --help | --version\n"
      "Commands go to the running program; exit 0 when it has done them, 3 when it does not run.\n");
}

// On failure the result is none and the reason is written through error without a null test, so
// callers must pass a real string. On success error is left untouched.
std::optional<TKorvexCommand> ParseKorvexArgs(const QStringList& args, const QString& workDir, QString* error) {
  TKorvexCommand c;
  bool haveCommand = false;
  // Refuses a second command even if it is the same one, so "--next --next" is an error. The flag
  // is needed because Kind starts as kcStart and cannot show whether a command was given.
  auto setKind = [&](TKorvexCommandKind kind) {
    if (haveCommand) return false;
    haveCommand = true;
    c.Kind = kind;
    return true;
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    bool known = false;
    for (const TNamed& n : kNamed)
      if (a == QLatin1String(n.Option)) {
        known = true;
        if (!setKind(n.Kind)) return *error = QStringLiteral("only one command at a time"), std::nullopt;
      }
    if (known) continue;
    // Help and version end the parsing at once with a fresh command: what came before is dropped
    // and what follows is not checked. A mistake before them is still reported first.
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) return TKorvexCommand{kcHelp, {}, false, -1, {}, {}, {}};
    if (a == QLatin1String("--version") || a == QLatin1String("-v")) return TKorvexCommand{kcVersion, {}, false, -1, {}, {}, {}};
    if (a == QLatin1String("--countdown")) {
      // A missing value becomes an empty string, which the next test refuses in the same way as a
      // wrong word.
      const QString v = i + 1 < args.size() ? args[++i] : QString();
      if (v != QLatin1String("on") && v != QLatin1String("off"))
        return *error = QStringLiteral("--countdown needs on or off"), std::nullopt;
      if (!setKind(kcCountdown)) return *error = QStringLiteral("only one command at a time"), std::nullopt;
      c.On = v == QLatin1String("on");
    } else if (a == QLatin1String("--write-translation") || a == QLatin1String("--language")) {
      const QString v = i + 1 < args.size() ? args[++i].trimmed() : QString();
      // A leading dash is taken as the next option, not as a file, so "--language --next" reports
      // the missing file instead of swallowing the command.
      if (v.isEmpty() || v.startsWith(QLatin1Char('-'))) return *error = a + QStringLiteral(" needs a file"), std::nullopt;
      // With the folder /home/a, "../b.ini" becomes /home/b.ini, while an absolute path only gets
      // cleaned.
      const QString file = QDir::cleanPath(QDir(workDir).absoluteFilePath(v));
      if (a == QLatin1String("--language")) {
        c.Language = file;
      } else {
        if (!setKind(kcWriteTranslation)) return *error = QStringLiteral("only one command at a time"), std::nullopt;
        c.Output = file;
      }
    } else if (a == QLatin1String("--news-url")) {
      c.NewsUrl = i + 1 < args.size() ? args[++i].trimmed() : QString();
      if (c.NewsUrl.isEmpty() || c.NewsUrl.startsWith(QLatin1Char('-'))) return *error = QStringLiteral("--news-url needs an address"), std::nullopt;
    } else if (a == QLatin1String("--quit-after")) {
      bool ok = false;
      // With no value, ok stays false, and toInt clears it for text that is no number, so one test
      // covers both along with negative numbers. Zero is accepted.
      c.QuitAfterMs = i + 1 < args.size() ? args[++i].toInt(&ok) : -1;
      if (!ok || c.QuitAfterMs < 0) return *error = QStringLiteral("--quit-after needs a number of milliseconds"), std::nullopt;
    } else if (a.startsWith(QLatin1String("--")) || (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
      return *error = QStringLiteral("unknown option ") + a, std::nullopt;
    } else if (!c.File.isEmpty()) {
      return *error = QStringLiteral("only one file at a time"), std::nullopt;
    } else {
      const QString file = a.trimmed();
      // A blank argument must stay empty: resolved against the folder, it would become the folder
      // itself and look like a file to open.
      c.File = file.isEmpty() ? QString() : QDir::cleanPath(QDir(workDir).absoluteFilePath(file));
    }
  }
  // Checked after the loop so that the order of the arguments does not matter: a file before or
  // after a command is refused alike.
  if (haveCommand && !c.File.isEmpty()) return *error = QStringLiteral("a command takes no file"), std::nullopt;
  if (!c.NewsUrl.isEmpty() && c.Kind != kcStart) return *error = QStringLiteral("--news-url goes with a start"), std::nullopt;
  if (!c.Language.isEmpty() && c.Kind != kcWriteTranslation)
    return *error = QStringLiteral("--language goes with --write-translation"), std::nullopt;
  return c;
}

// A start without a file and the show command give the same message, so the receiver sees both as
// kcShow. Kinds that are not meant for a running instance, such as help, give an empty string.
QString InstanceMessage(const TKorvexCommand& command) {
  switch (command.Kind) {
    case kcStart:
      return command.File.isEmpty() ? QStringLiteral("show") : QStringLiteral("open") + kTab + command.File;
    case kcCountdown:
      return QStringLiteral("countdown") + kTab + (command.On ? QStringLiteral("on") : QStringLiteral("off"));
    default:
      for (const TNamed& n : kNamed)
        if (n.Kind == command.Kind) return QString::fromLatin1(n.Message);
      return QString();
  }
}

std::optional<TKorvexCommand> ParseInstanceMessage(const QString& message) {
  // Only the first tab separates, so a path that itself contains a tab arrives whole.
  const qsizetype tab = message.indexOf(kTab);
  const QString verb = tab < 0 ? message : message.left(tab);
  const QString arg = tab < 0 ? QString() : message.mid(tab + 1);
  TKorvexCommand c;
  // A bare "open" without a tab is not accepted here, finds no match in the table either, and ends
  // as none.
  if (verb == QLatin1String("open") && tab >= 0) {
    // Only absolute paths: the sender resolved them in its own folder.
    if (!QDir::isAbsolutePath(arg)) return std::nullopt;
    c.File = QDir::cleanPath(arg);
    return c;
  }
  if (verb == QLatin1String("countdown") && (arg == QLatin1String("on") || arg == QLatin1String("off"))) {
    c.Kind = kcCountdown;
    c.On = arg == QLatin1String("on");
    return c;
  }
  // The verbs left take no argument, so "next" followed by a tab is refused even if nothing comes
  // after it.
  if (tab >= 0) return std::nullopt;
  for (const TNamed& n : kNamed)
    if (verb == QLatin1String(n.Message)) {
      c.Kind = n.Kind;
      return c;
    }
  return std::nullopt;
}

QString ReplyOk() { return QStringLiteral("ok"); }
QString ReplyError(const QString& why) { return QStringLiteral("error") + kTab + why; }

bool IsReplyOk(const QString& reply, QString* why) {
  if (reply == QLatin1String("ok")) return true;
  // Six is the length of "error" plus the tab, so "error", tab, "busy" gives "busy". Any other
  // reply is passed on whole as the reason. The caller may pass null for why, and on "ok" it is
  // not written.
  if (why) *why = reply.startsWith(QLatin1String("error\t")) ? reply.mid(6) : reply;
  return false;
}
