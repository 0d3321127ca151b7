#include "common/ui/TfrmLog.h"

#include "ui_frmLog.h"

TfrmLog::TfrmLog(QWidget* parent)
    : QWidget(parent, Qt::Window), FUi(std::make_unique<Ui::frmLog>()), FLog(new TRichLog(this, QStringLiteral("Log"))) {
  FUi->setupUi(this);
  FLog->Verbosity = lvHints;
  FUi->LogView->SetLog(FLog);
  FUi->trkLogVerb->SetLog(FLog);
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
