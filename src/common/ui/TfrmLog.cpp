/*
 * Shows the lines of a log in a text view. The constructor creates the log and wires its signals:
 * an added line is appended, a reset rebuilds the view from the stored lines, and an error can
 * bring up the window. Initialize comes later and replaces the starting verbosity with the bar's
 * level.
 */
#include "common/ui/TfrmLog.h"

#include "ui_frmLog.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

TfrmLog::TfrmLog(QWidget* parent)
    : QWidget(parent, Qt::Window), FUi(std::make_unique<Ui::frmLog>()), FLog(new TRichLog(this, QStringLiteral("Log"))) {
  FUi->setupUi(this);
  FLog->Verbosity = lvHints;
  // The view takes the same limit as the log and drops its oldest blocks beyond it.
  FUi->LogView->setMaximumBlockCount(FLog->MaxLines);
  FUi->trkLogVerb->SetLog(FLog);
  connect(FLog, &TRichLog::LineAdded, this, &TfrmLog::AppendLine);
  connect(FLog, &TRichLog::LinesReset, this, &TfrmLog::Rebuild);
  connect(FLog, &TRichLog::OnError, this, &TfrmLog::LogError);
  connect(FUi->btnClear, &QPushButton::clicked, FLog, &TRichLog::Clear);
}

TfrmLog::~TfrmLog() = default;

void TfrmLog::Initialize() {
  FLog->InsertTime = false;
  FUi->trkLogVerb->ApplyToLog();
}

void TfrmLog::LogError() {
  if (FUi->chkAutoOpen->isChecked()) show();
}

void TfrmLog::AppendLine(int index) {
  const TLogLine& line = FLog->Lines().at(index);
  QTextCharFormat format;
  format.setForeground(TColorToQColor(line.Color));
  format.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
  QTextCursor cursor(FUi->LogView->document());
  cursor.movePosition(QTextCursor::End);
  // A fresh document already holds one empty block, so the first line goes into it and later ones
  // open a new block.
  if (!FUi->LogView->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(line.Text, format);
  if (FLog->AutoScroll) FUi->LogView->verticalScrollBar()->setValue(FUi->LogView->verticalScrollBar()->maximum());
}

void TfrmLog::Rebuild() {
  FUi->LogView->clear();
  for (int i = 0; i < FLog->Lines().size(); ++i) AppendLine(i);
}
