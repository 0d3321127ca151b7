#include "common/ccNameTime.h"

#include <QRegularExpression>

std::optional<QTime> ExtractTimeFromName(const QString& fileName) {
  QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
  if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
  if (name.size() <= 5) return std::nullopt;
  // Parsed here, with "-" as the separator: the program's own time format is left alone.
  static const QRegularExpression kTime(QStringLiteral("^ *(\\d{1,2})-(\\d{1,2})$"));
  const QRegularExpressionMatch m = kTime.match(name.right(6));
  if (!m.hasMatch()) return std::nullopt;
  const int hour = m.captured(1).toInt(), minute = m.captured(2).toInt();
  if (hour > 23 || minute > 59) return std::nullopt;
  return QTime(hour, minute);
}
