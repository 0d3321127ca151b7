#pragma once
// The coloured, level-filtered log. This is the model; a window shows it and follows
// its signals. The most recently created log is the application log.

#include "common/ccColors.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

enum TLogVerb { lvVerbose, lvHints, lvInfos, lvImportant, lvWarnings, lvErrors };

QString VerbosityToString(int level);
TColor VerbosityColor(TLogVerb level);

struct TLogLine {
  QString Text;
  TColor Color = clBlack;
  bool Bold = false;
};

class TRichLog : public QObject {
  Q_OBJECT
public:
  explicit TRichLog(QObject* parent = nullptr, const QString& name = QStringLiteral("Log"));
  ~TRichLog() override;

  TLogVerb Verbosity = lvInfos;
  bool AutoScroll = true;
  bool InsertDate = false;
  bool InsertTime = false;
  int Indent = 0;
  // The oldest lines go when there are more; 0 keeps everything.
  int MaxLines = 20000;

  void AddVerb(const QString& text);
  void AddHint(const QString& text);
  void AddInfo(const QString& text);
  void AddImpo(const QString& text);
  void AddWarn(const QString& text);
  void AddError(const QString& text);
  void AddMsgLvl(const QString& text, TLogVerb level);
  void AddColorMsg(const QString& text, TColor color);
  void AddMsg(const QString& text);
  void AddBold(const QString& text);
  void AddInteger(qint64 number);
  void AddMsgInt(const QString& text, qint64 number);
  void AddEmptyRow();
  void AddDateStamp();
  void AddFromFile(const QString& fileName, TLogVerb level);

  void Clear();
  void RemoveLastEmptyRows();
  void CopyAll() const;
  bool SaveAsRtf(const QString& fullPath) const;
  bool AppendToFile(const QString& fullPath) const;
  bool LoadFromFile(const QString& fullPath);

  const QVector<TLogLine>& Lines() const { return FLines; }
  QString PlainText() const;

  // Time source of the prefixes; tests pin it.
  static void SetClock(std::function<QDateTime()> clock);

Q_SIGNALS:
  void LineAdded(int index);
  void LinesReset();
  // The oldest line was removed to keep MaxLines.
  void FirstLineDropped();
  // Raised by every error or warning, whether it passed the verbosity or not.
  void OnError(TRichLog* sender);
  void OnWarn(TRichLog* sender);

private:
  void AddLines(const QString& text, TColor color, bool bold, bool prefixes);

  QVector<TLogLine> FLines;
};

// Reads back what SaveAsRtf writes: its colour table, \cfN, \b, \b0, \uN? and \par; any
// other bytes give some lines and nothing worse.
QVector<TLogLine> ReadLogRtf(const QByteArray& rtf);

// The application log: the most recently created TRichLog (nullptr when none).
TRichLog* AppLog();

// For code that also runs headless or on worker threads: adds to the application log when
// there is one, one caller at a time; otherwise does nothing.
void LogIfReady(TLogVerb level, const QString& text);

// Each requires the application log to exist ("The log window is not ready yet!").
void AppLogVerb(const QString& text);
void AppLogInfo(const QString& text);
void AppLogImpo(const QString& text);
void AppLogWarn(const QString& text);
void AppLogError(const QString& text);
