#include "common/ui/cuApplication.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"

TKorvexApplication::TKorvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKorvexApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const EAssertionFailed& e) {
    Report(e.Message(), true);
  } catch (const EKorvexError& e) {
    Report(e.Message(), false);
  } catch (const std::exception& e) {
    Report(QString::fromLocal8Bit(e.what()), false);
  } catch (...) {
    Report(QStringLiteral("Unknown error"), false);
  }
  return false;
}

void TKorvexApplication::Report(const QString& text, bool internal) {
  AppLogError(QStringLiteral("Unhandled error: ") + text);
  // A fault that repeats (a timer) while the box is up would stack boxes without end.
  if (FReporting) return;
  FReporting = true;
  if (internal) ShowInternalErrorBox(text, AppName());
  else ShowErrorBox(text);
  FReporting = false;
}
