/*
 * Routes message boxes to whichever IMessageBoxes is installed, or to a recording instance when
 * there is none. The Show… functions ignore empty text, turn CRLF marks into line breaks and pass
 * through ShowOnMainThread, which queues the box when called from a worker. MesajYesNo calls the
 * interface directly because its caller waits for the answer.
 */
#include "common/ccMessages.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccText.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {

// Built on first use, so it also serves callers that run during static initialisation.
TRecordingMessageBoxes& HeadlessBoxes() {
  static TRecordingMessageBoxes boxes;
  return boxes;
}

IMessageBoxes* gBoxes = nullptr;

// A box asked for on a worker (a preview render) shows on the main thread, as windows must.
void ShowOnMainThread(TMsgKind kind, const QString& caption, const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no event loop to queue to, so the box is handled here.
  if (!app || QThread::currentThread() == app->thread()) {
    MessageBoxes().ShowBox(kind, caption, text);
    return;
  }
  QMetaObject::invokeMethod(app, [kind, caption, text] { MessageBoxes().ShowBox(kind, caption, text); }, Qt::QueuedConnection);
}

}  // namespace

bool TRecordingMessageBoxes::ShowBox(TMsgKind kind, const QString& caption, const QString& text) {
  FShown.push_back({kind, caption, text});
  bool answer = false;
  // Only questions use up a queued answer; other kinds leave the queue as it is and return false.
  if (kind == TMsgKind::mkQuestion && !FAnswers.empty()) {
    answer = FAnswers.front();
    FAnswers.pop_front();
  }
  const QString line = caption + QStringLiteral(": ") + text;
  if (TRichLog* log = AppLog()) {
    switch (kind) {
      case TMsgKind::mkError:
      case TMsgKind::mkInternalError: log->AddError(line); break;
      case TMsgKind::mkWarning: log->AddWarn(line); break;
      default: log->AddInfo(line); break;
    }
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(line));
  }
  return answer;
}

IMessageBoxes& MessageBoxes() { return gBoxes ? *gBoxes : HeadlessBoxes(); }

// Ownership stays with the caller, and the object must outlive its use here. Passing nullptr
// brings the headless recorder back.
void SetMessageBoxes(IMessageBoxes* boxes) { gBoxes = boxes; }

// The previous pointer is saved before it is replaced. Nested guards must end in reverse order, or
// an outdated pointer is put back.
TScopedRecordingBoxes::TScopedRecordingBoxes() : FPrevious(gBoxes) { gBoxes = &FBoxes; }
TScopedRecordingBoxes::~TScopedRecordingBoxes() { gBoxes = FPrevious; }

void ShowInfoBox(const QString& text, const QString& caption) {
  if (text.isEmpty()) return;
  ShowOnMainThread(TMsgKind::mkInfo, caption.isEmpty() ? AppName() : caption, CrlfToLineBreak(text));
}

void ShowWarningBox(const QString& text) {
  if (text.isEmpty()) return;
  ShowOnMainThread(TMsgKind::mkWarning, AppName() + QStringLiteral(" - Warning"), CrlfToLineBreak(text));
}

void ShowErrorBox(const QString& text) {
  if (text.isEmpty()) return;
  ShowOnMainThread(TMsgKind::mkError, AppName() + QStringLiteral(" - Error"), CrlfToLineBreak(text));
}

bool MesajYesNo(const QString& text, const QString& caption) {
  // There is no sensible answer to an empty question, so this throws where the other boxes return
  // silently.
  if (text.isEmpty()) throw EKorvexError(QStringLiteral("No message provided for MesajYesNo() !"));
  return MessageBoxes().ShowBox(TMsgKind::mkQuestion, caption.isEmpty() ? AppName() : caption,
                                CrlfToLineBreak(text));
}

void ShowInternalErrorBox(const QString& text, const QString& place) {
  if (text.isEmpty()) return;
  const QString full = text + sLineBreak + sLineBreak +
                       QStringLiteral("Please report this error to us and the exact steps to reproduce it and we will fix it.") +
                       sLineBreak + QStringLiteral("Hint: press Control+C to copy this message to clipboard.");
  ShowOnMainThread(TMsgKind::mkInternalError, QStringLiteral("Error in ") + place, CrlfToLineBreak(full));
}
