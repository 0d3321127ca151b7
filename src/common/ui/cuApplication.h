#pragma once
// The window program's application object. A fault that reaches the event loop (a failed
// internal check, any exception) is logged and shown in an error box, and the program runs on:
// an exception leaving an event handler would otherwise end it without saving anything.

#include <QApplication>

class TKorvexApplication : public QApplication {
public:
  TKorvexApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

private:
  void Report(const QString& text, bool internal);
  bool FReporting = false;  // a box is up: faults while it shows are logged only
};
