#pragma once
// The log window: the application log in colour, "Show the log on error", the verbosity
// bar and "Clear". Created hidden before anything is logged; it opens itself on errors.

#include "common/ccLog.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmLog;
}

class TfrmLog : public QWidget {
  Q_OBJECT
public:
  explicit TfrmLog(QWidget* parent = nullptr);
  ~TfrmLog() override;

  TRichLog& Log() { return *FLog; }
  Ui::frmLog* Controls() const { return FUi.get(); }
  // After the stored state is loaded: the log takes the bar's level, no time prefix.
  void Initialize();

private:
  void LogError();

  std::unique_ptr<Ui::frmLog> FUi;
  TRichLog* FLog;
};
