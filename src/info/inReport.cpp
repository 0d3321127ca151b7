/*
 * Builds the text of the system report and the longer text that joins it with the settings. The
 * report grows piece by piece inside a try block, so a callback that throws leaves what was
 * gathered before it, followed by an error line.
 */
#include "info/inReport.h"

#include "common/ccErrors.h"
#include "common/ccText.h"

#include <QStringList>

QString SelfReport(bool initializing, const QString& internalPath, const std::function<QString()>& screenReport,
                   const std::function<QString()>& panelText) {
  const QString nl = QStringLiteral("\r\n");
  QString text = QStringLiteral("Initializing: ") + BoolToYesNo(initializing) + nl;
  try {
    // If this throws, neither callback runs and the message becomes the end of the report.
    KX_ASSERT(!initializing, QStringLiteral("GenerateSelfReport"));
    text += nl + QStringLiteral(" [ EXTRA ]") + nl + QStringLiteral("  Internal path: \t") + internalPath + nl + nl;
    text += screenReport() + nl;
    // panelText() runs before anything is appended, so if it throws, this heading is missing too.
    text += QStringLiteral(" [ MONITOR PANEL ]") + nl + panelText();
  } catch (const EAssertionFailed& e) {
    text += QStringLiteral("!!! EAssertionFailed: ") + e.Message();
  } catch (const EKorvexError& e) {
    text += QStringLiteral("!!! EKorvexError: ") + e.Message();
  } catch (const std::exception& e) {
    text += QStringLiteral("!!! std::exception: ") + QString::fromUtf8(e.what());
  }
  return text;
}

QString CopyAllText(const QString& report, const QByteArray& iniText) {
  QStringList lines;
  // Splitting on LF leaves a CR at the end of its line, so joining with LF restores the line ends.
  for (const QString& line : QString::fromUtf8(iniText).split(QLatin1Char('\n')))
    if (!line.trimmed().startsWith(QLatin1String("edtPsw="), Qt::CaseInsensitive)) lines << line;
  const QString nl = QStringLiteral("\r\n");
  return report + nl + nl + QStringLiteral("______________________________") + nl + nl + QStringLiteral("INI FILE (from previous run!)") + nl +
         lines.join(QLatin1Char('\n'));
}
