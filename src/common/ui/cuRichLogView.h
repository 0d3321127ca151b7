#pragma once
// Shows a TRichLog as it grows: each line in its level's colour, bold where it is bold.

#include "common/ccLog.h"

#include <QPlainTextEdit>
#include <QPointer>

class TRichLogView : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TRichLogView(QWidget* parent = nullptr);

  TRichLog* Log() const { return FLog; }
  // Follows this log from now on, showing what it holds already.
  void SetLog(TRichLog* log);

private:
  void AppendLine(int index);
  void Rebuild();

  QPointer<TRichLog> FLog;
};
