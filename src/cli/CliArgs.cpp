/*
 * Sorts a command's arguments into words and options in one pass from left to right, stopping at
 * the first one it cannot place.
 */
#include "cli/CliArgs.h"

std::optional<TCliArgs> ParseCliArgs(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& flags,
                                     QString* why) {
  TCliArgs out;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (!a.startsWith(QLatin1String("--"))) {
      out.Words << a;
      continue;
    }
    const QString name = a.mid(2);
    if (flags.contains(name)) {
      out.Options.insert(name, QString());
    } else if (valued.contains(name)) {
      if (i + 1 >= args.size()) {
        if (why) *why = QStringLiteral("%1 needs a value").arg(a);
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like: "--out --mode" stores "--mode" as the
      // value of out.
      out.Options.insert(name, args[++i]);
    } else {
      if (why) *why = QStringLiteral("unknown option %1").arg(a);
      return std::nullopt;
    }
  }
  return out;
}
