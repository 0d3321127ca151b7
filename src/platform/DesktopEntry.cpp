#include "platform/DesktopEntry.h"

// Desktop-entry Exec quoting, in its two levels: inside double quotes  " ` $ \  get a
// backslash; then the value is a string, whose reader turns "\\" into one backslash first, so
// every backslash is doubled again. A literal "%" is "%%" (field codes).
QString QuoteExec(const QString& path) {
  QString quoted;
  for (QChar c : path) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  QString value;
  for (QChar c : QLatin1Char('"') + quoted + QLatin1Char('"')) {
    if (c == QLatin1Char('\\')) value += QStringLiteral("\\\\");
    else if (c == QLatin1Char('%')) value += QStringLiteral("%%");
    else if (c == QLatin1Char('\n')) value += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r')) value += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t')) value += QStringLiteral("\\t");
    else value += c;
  }
  return value;
}
