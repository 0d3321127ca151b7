#include "common/ui/cuRichLogView.h"

#include <QScrollBar>
#include <QTextCursor>

TRichLogView::TRichLogView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TRichLogView::SetLog(TRichLog* log) {
  if (FLog) disconnect(FLog, nullptr, this, nullptr);
  FLog = log;
  if (FLog) {
    setMaximumBlockCount(FLog->MaxLines);
    connect(FLog, &TRichLog::LineAdded, this, &TRichLogView::AppendLine);
    connect(FLog, &TRichLog::LinesReset, this, &TRichLogView::Rebuild);
  }
  Rebuild();
}

void TRichLogView::AppendLine(int index) {
  const TLogLine& line = FLog->Lines().at(index);
  QTextCharFormat format;
  format.setForeground(TColorToQColor(line.Color));
  format.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (!document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(line.Text, format);
  if (FLog->AutoScroll) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TRichLogView::Rebuild() {
  clear();
  if (FLog)
    for (int i = 0; i < FLog->Lines().size(); ++i) AppendLine(i);
}
