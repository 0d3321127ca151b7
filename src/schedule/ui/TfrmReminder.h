#pragma once
// The reminder window: a kitchen timer with its choices. It ticks once a second while it
// runs; the main window comes forward ten seconds before the end and at the end.

#include "schedule/scReminder.h"

#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class frmReminder;
}

class TfrmReminder : public QWidget {
  Q_OBJECT
public:
  explicit TfrmReminder(QWidget* parent = nullptr);
  ~TfrmReminder() override;

  Ui::frmReminder* Controls() const { return FUi.get(); }
  TReminder& Core() { return FReminder; }
  // Loads the stored choices (the timer stays stopped until "Start").
  void Initialize();
  // Stores the choices (not during start-up).
  void Finish();

Q_SIGNALS:
  void Advanced(int secondsLeft);  // every second while it runs
  void TimeIsUp();
  void Notice(const QString& text);  // "Reminder!", for the desktop

private:
  TReminderOptions Options() const;
  void ShowState();
  bool Open(const QString& file);
  std::unique_ptr<Ui::frmReminder> FUi;
  TReminder FReminder;
  QTimer FTimer;
  bool FFinished = false;
};
