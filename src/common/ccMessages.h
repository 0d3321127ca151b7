#pragma once
// The program's message boxes. Every box goes through one interface so that the window
// program shows real dialogs while tests and headless runs record and log them.

#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>

enum class TMsgKind { mkInfo, mkWarning, mkError, mkQuestion, mkInternalError };

class IMessageBoxes {
public:
  virtual ~IMessageBoxes() = default;
  // Shows one modal box; the text has already been through CrlfToLineBreak.
  // Returns true only for a question answered Yes.
  virtual bool ShowBox(TMsgKind kind, const QString& caption, const QString& text) = 0;
};

// Boxes of a headless run: remembered, written to the application log (or stderr when
// there is none), never blocking. Questions take their answers from a queue; an empty
// queue answers No, as a box closed without an answer does.
class TRecordingMessageBoxes : public IMessageBoxes {
public:
  struct TShownBox {
    TMsgKind Kind;
    QString Caption;
    QString Text;
  };

  bool ShowBox(TMsgKind kind, const QString& caption, const QString& text) override;

  void QueueAnswer(bool yes) { FAnswers.push_back(yes); }
  const QVector<TShownBox>& Shown() const { return FShown; }
  void Clear() { FShown.clear(); }

private:
  QVector<TShownBox> FShown;
  std::deque<bool> FAnswers;
};

// The boxes in use. Without a call to SetMessageBoxes a process-wide recording instance
// serves, so a core routine never blocks a headless run.
IMessageBoxes& MessageBoxes();
void SetMessageBoxes(IMessageBoxes* boxes);

// Installs a recording instance for the lifetime of the guard (tests).
class TScopedRecordingBoxes {
public:
  TScopedRecordingBoxes();
  ~TScopedRecordingBoxes();
  TRecordingMessageBoxes* operator->() { return &FBoxes; }
  TRecordingMessageBoxes& Boxes() { return FBoxes; }

private:
  TRecordingMessageBoxes FBoxes;
  IMessageBoxes* FPrevious;
};

void ShowInfoBox(const QString& text, const QString& caption = QString());
void ShowWarningBox(const QString& text);
void ShowErrorBox(const QString& text);
bool MesajYesNo(const QString& text, const QString& caption = QString());
void ShowInternalErrorBox(const QString& text, const QString& place);
