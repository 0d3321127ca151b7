#include "common/ccLog.h"

#include "common/ccAtomicFile.h"
#include "common/ccErrors.h"
#include "common/ccMessages.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMutex>
#include <QThread>
#include <QRegularExpression>
#include <cctype>
#include <QTextStream>

namespace {
TRichLog* gAppLog = nullptr;
// Empty means the system clock, so passing an empty function to SetClock undoes an earlier one.
std::function<QDateTime()> gClock;

QDateTime Now() { return gClock ? gClock() : QDateTime::currentDateTime(); }

QString LongTimeText(const QTime& time) {
  // The locale's long format names the time zone, some inside brackets ("(t)", "[t]"); the
  // log wants the clock only.
  static const QRegularExpression kZone(QStringLiteral(R"(\s*[(\[]?\s*t+\s*[)\]]?)"));
  // Only outside quoted literals: every second part of a split at the quotes.
  QStringList parts = QLocale().timeFormat(QLocale::LongFormat).split(QLatin1Char('\''));
  for (qsizetype i = 0; i < parts.size(); i += 2) parts[i].remove(kZone);
  // With "HH:mm:ss (t)" the pattern takes " (t)" and leaves "HH:mm:ss". Joining with the same
  // quote restores the literals, and trimming removes a blank left by a zone at either end.
  return QLocale().toString(time, parts.join(QLatin1Char('\'')).trimmed());
}

QString ShortDateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

// Red is in the lowest byte, as SaveAsRtf takes the colours apart: 0x000058DF is red DF, green 58,
// blue 00.
constexpr TColor clImportant = 0x00AE0D3E;
constexpr TColor clWarning = 0x000058DF;
}  // namespace

QVector<TLogLine> ReadLogRtf(const QByteArray& rtf) {
  QVector<TColor> table{clBlack};
  qsizetype i = 0;
  const qsizetype tableAt = rtf.indexOf("{\\colortbl;");
  if (tableAt >= 0) {
    const qsizetype end = rtf.indexOf('}', tableAt);
    static const QRegularExpression kEntry(QStringLiteral(R"(\\red(\d+)\\green(\d+)\\blue(\d+))"));
    for (const QByteArray& entry : rtf.mid(tableAt + 11, end - tableAt - 11).split(';')) {
      const QRegularExpressionMatch m = kEntry.match(QString::fromLatin1(entry));
      if (m.hasMatch()) table << TColor(m.captured(1).toUInt() | m.captured(2).toUInt() << 8 | m.captured(3).toUInt() << 16);
    }
    i = end < 0 ? rtf.size() : end + 1;
  }
  QVector<TLogLine> lines;
  TLogLine line;
  const qsizetype n = rtf.size();
  while (i < n) {
    const char c = rtf[i];
    if (c == '\\' && i + 1 < n && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
      line.Text += QLatin1Char(rtf[i + 1]);
      i += 2;
    } else if (c == '\\') {
      qsizetype j = i + 1;
      while (j < n && std::isalpha(uchar(rtf[j]))) ++j;
      const QByteArray word = rtf.mid(i + 1, j - i - 1);
      qsizetype k = j;
      if (k < n && (rtf[k] == '-' || std::isdigit(uchar(rtf[k])))) {
        ++k;
        while (k < n && std::isdigit(uchar(rtf[k]))) ++k;
      }
      const bool hasNumber = k > j;
      const int number = rtf.mid(j, k - j).toInt();
      if (k < n && rtf[k] == ' ') ++k;
      if (word == "cf") line.Color = table.value(number, clBlack);
      else if (word == "b" && (!hasNumber || number != 0)) line.Bold = true;  // each line starts plain
      else if (word == "u") {
        // Lines end only at \par: an encoded line break would split one line in two when shown.
        if (number != '\n' && number != '\r') line.Text += QChar(ushort(number));
        if (k < n && rtf[k] == '?') ++k;
      } else if (word == "par") {
        lines << line;
        line.Text.clear();
        line.Bold = false;
      }
      i = k;
    } else {
      if (c != '{' && c != '}' && c != '\n' && c != '\r') line.Text += QLatin1Char(c);
      ++i;
    }
  }
  return lines;
}

QString VerbosityToString(int level) {
  switch (level) {
    case lvVerbose: return QStringLiteral("Verbose");
    case lvHints: return QStringLiteral("Hints");
    case lvInfos: return QStringLiteral("Info");
    case lvImportant: return QStringLiteral("Important");
    case lvWarnings: return QStringLiteral("Warnings");
    case lvErrors: return QStringLiteral("Errors");
    default: return QStringLiteral("Invalid verbosity");
  }
}

TColor VerbosityColor(TLogVerb level) {
  switch (level) {
    case lvVerbose:
    case lvHints: return clGray;
    case lvImportant: return clImportant;
    case lvWarnings: return clWarning;
    case lvErrors: return clRed;
    default: return clBlack;
  }
}

TRichLog::TRichLog(QObject* parent, const QString& name) : QObject(parent) {
  setObjectName(name);
  // The new log takes over even when one exists. The box comes before the pointer changes, so a
  // recording box writes its message into the old log.
  if (gAppLog) {
    const QString form = gAppLog->parent() ? gAppLog->parent()->objectName() : QString();
    ShowErrorBox(QStringLiteral("AppLog already assigned to ctrl ") + gAppLog->objectName() + QStringLiteral("\r\n") +
                 QStringLiteral(" in form: ") + form);
  }
  gAppLog = this;
}

TRichLog::~TRichLog() {
  // A newer log may have taken over meanwhile, and destroying an older one must not withdraw it.
  if (gAppLog == this) gAppLog = nullptr;
}

void TRichLog::SetClock(std::function<QDateTime()> clock) { gClock = std::move(clock); }

void TRichLog::AddMsgLvl(const QString& text, TLogVerb level) {
  if (text.isEmpty()) return;
  // The enum's order is the ranking: at lvInfos a hint is dropped while a warning is shown. Empty
  // text has already returned, so it raises no signal either.
  if (Verbosity <= level) AddLines(text, VerbosityColor(level), false, true);
  if (level == lvWarnings) Q_EMIT OnWarn(this);
  if (level == lvErrors) Q_EMIT OnError(this);
}

void TRichLog::AddVerb(const QString& text) { AddMsgLvl(text, lvVerbose); }
void TRichLog::AddHint(const QString& text) { AddMsgLvl(text, lvHints); }
void TRichLog::AddInfo(const QString& text) { AddMsgLvl(text, lvInfos); }
void TRichLog::AddImpo(const QString& text) { AddMsgLvl(text, lvImportant); }
void TRichLog::AddWarn(const QString& text) { AddMsgLvl(text, lvWarnings); }
void TRichLog::AddError(const QString& text) { AddMsgLvl(text, lvErrors); }
// This and the two below go straight to AddLines: they show at any verbosity and never raise
// OnWarn or OnError.
void TRichLog::AddColorMsg(const QString& text, TColor color) { AddLines(text, color, false, true); }
void TRichLog::AddMsg(const QString& text) { AddLines(text, clBlack, false, true); }
void TRichLog::AddBold(const QString& text) { AddLines(text, clBlack, true, true); }
void TRichLog::AddInteger(qint64 number) { AddInfo(QString::number(number)); }
void TRichLog::AddMsgInt(const QString& text, qint64 number) { AddInfo(text + QString::number(number)); }
void TRichLog::AddEmptyRow() { AddLines(QStringLiteral(" "), clBlack, false, false); }
void TRichLog::AddDateStamp() { AddLines(ShortDateText(Now().date()), clBlack, false, false); }

// Each line is a message of its own, so empty lines are skipped and a file read at lvErrors raises
// OnError once per remaining line. A file that cannot be opened adds nothing.
void TRichLog::AddFromFile(const QString& fileName, TLogVerb level) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  while (!in.atEnd()) AddMsgLvl(in.readLine(), level);
}

void TRichLog::AddLines(const QString& text, TColor color, bool bold, bool prefixes) {
  QString clean = text;
  clean.replace(QChar(0), QLatin1Char(' '));
  // Pairs go first, or "\r\n" would become two breaks and add an empty row.
  clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // A message that ends its last line adds no empty line after it.
  if (clean.size() > 1 && clean.endsWith(QLatin1Char('\n'))) clean.chop(1);
  // The clock is read once, so all rows of one message carry the same stamp.
  const QDateTime now = (prefixes && (InsertDate || InsertTime)) ? Now() : QDateTime();
  const QStringList lines = clean.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    QString row = line;
    // Prefixes are put on from the inside out; the finished row reads indent, date, time, text.
    if (prefixes && InsertTime) row = LongTimeText(now.time()) + QStringLiteral("  ") + row;
    if (prefixes && InsertDate) row = ShortDateText(now.date()) + QLatin1Char(' ') + row;
    if (prefixes && Indent > 0) row = QString(Indent, QLatin1Char(' ')) + row;
    FLines.push_back({row, color, bold});
    // A program that runs for weeks must not grow its log without end.
    if (MaxLines > 0 && FLines.size() > MaxLines) {
      // The drop is announced before the addition so that a view can follow by index: with
      // MaxLines 3, the fourth line removes row 0 and is then reported as index 2.
      FLines.removeFirst();
      Q_EMIT FirstLineDropped();
    }
    Q_EMIT LineAdded(int(FLines.size()) - 1);
  }
}

void TRichLog::Clear() {
  FLines.clear();
  Q_EMIT LinesReset();
}

void TRichLog::RemoveLastEmptyRows() {
  // However many rows go, one LinesReset follows, and none when nothing was removed.
  const auto before = FLines.size();
  while (!FLines.isEmpty() && FLines.last().Text.trimmed().isEmpty()) FLines.removeLast();
  if (FLines.size() != before) Q_EMIT LinesReset();
}

QString TRichLog::PlainText() const {
  QStringList rows;
  rows.reserve(FLines.size());
  for (const TLogLine& line : FLines) rows << line.Text;
  return rows.join(QLatin1Char('\n'));
}

void TRichLog::CopyAll() const {
  // The clipboard needs a GUI application; under a plain QCoreApplication the cast gives null and
  // nothing is copied.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) app->clipboard()->setText(PlainText());
}

bool TRichLog::SaveAsRtf(const QString& fullPath) const {
  // Colours are listed in order of first use, and a line refers to its colour by position plus
  // one.
  QVector<TColor> colors;
  for (const TLogLine& line : FLines)
    if (!colors.contains(line.Color)) colors << line.Color;
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;";
  for (TColor c : colors)
    rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF).toLatin1();
  rtf += "}\n";
  for (const TLogLine& line : FLines) {
    rtf += "\\cf" + QByteArray::number(colors.indexOf(line.Color) + 1) + (line.Bold ? "\\b " : " ");
    for (QChar ch : line.Text) {
      const ushort u = ch.unicode();
      // These three characters are RTF syntax and would break the file's structure if written
      // bare.
      if (u == '\\' || u == '{' || u == '}') rtf += '\\', rtf += char(u);
      else if (u < 0x80) rtf += char(u);
      else rtf += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    rtf += line.Bold ? "\\b0\\par\n" : "\\par\n";
  }
  rtf += "}\n";
  QDir().mkpath(QFileInfo(fullPath).absolutePath());
  return WriteFileAtomically(fullPath, rtf);
}

bool TRichLog::AppendToFile(const QString& fullPath) const {
  QDir().mkpath(QFileInfo(fullPath).absolutePath());
  QFile file(fullPath);
  if (!file.open(QIODevice::Append)) return false;
  // Each call appends the whole log, not just what is new. The closing break lets the next append
  // start on its own line.
  const QByteArray bytes = (PlainText() + QLatin1Char('\n')).toUtf8();
  return file.write(bytes) == bytes.size() && file.flush();
}

bool TRichLog::LoadFromFile(const QString& fullPath) {
  QFile file(fullPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (bytes.startsWith("{\\rtf")) {
    FLines = ReadLogRtf(bytes);
    Q_EMIT LinesReset();
    return true;
  }
  QString text = QString::fromUtf8(bytes);
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  Clear();
  // Prefixes are off because saved rows already contain theirs. Plain text holds no colour or
  // weight, so rows come back black and not bold.
  if (!text.isEmpty()) AddLines(text, clBlack, false, false);
  return true;
}

TRichLog* AppLog() { return gAppLog; }

void LogIfReady(TLogVerb level, const QString& text) {
  static QMutex lock;
  QMutexLocker locker(&lock);
  // From another thread the line is queued and appears once the log's thread runs its event loop.
  // The log is the call's context object, so Qt discards lines still waiting when it is destroyed.
  if (!gAppLog) return;
  // The log belongs to its thread (a window shows it): workers hand their lines over.
  if (gAppLog->thread() == QThread::currentThread()) gAppLog->AddMsgLvl(text, level);
  else QMetaObject::invokeMethod(gAppLog, [log = gAppLog, text, level] { log->AddMsgLvl(text, level); }, Qt::QueuedConnection);
}

namespace {
// Unlike LogIfReady, the functions below treat a missing log as an error and add on the calling
// thread without a hand-over.
TRichLog& RequireAppLog() {
  KX_ASSERT(gAppLog != nullptr, QStringLiteral("The log window is not ready yet!"));
  return *gAppLog;
}
}  // namespace

void AppLogVerb(const QString& text) { RequireAppLog().AddVerb(text); }
void AppLogInfo(const QString& text) { RequireAppLog().AddInfo(text); }
void AppLogImpo(const QString& text) { RequireAppLog().AddImpo(text); }
void AppLogWarn(const QString& text) { RequireAppLog().AddWarn(text); }
// The log window listens to OnError and opens itself when the user asked for that.
void AppLogError(const QString& text) { RequireAppLog().AddError(text); }
