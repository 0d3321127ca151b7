#pragma once
// The bar that chooses the lowest level a log shows.

#include "common/ccLog.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;

class TRichLogTrckbr : public QWidget {
  Q_OBJECT
  Q_CLASSINFO("KorvexStoredProperty", "position")
  Q_PROPERTY(int position READ Position WRITE SetPosition USER true)
  Q_PROPERTY(int minimum READ Minimum CONSTANT)
  Q_PROPERTY(int maximum READ Maximum CONSTANT)
public:
  explicit TRichLogTrckbr(QWidget* parent = nullptr);

  TRichLog* Log() const { return FLog; }
  void SetLog(TRichLog* log) { FLog = log; }
  TLogVerb Verbosity() const { return TLogVerb(Position() - 1); }
  int Position() const;
  void SetPosition(int position);
  int Minimum() const { return 1; }
  int Maximum() const { return 6; }
  // Gives the bound log the bar's level, whatever it had before.
  void ApplyToLog();
  QSlider* Slider() const { return FSlider; }
  QString LabelText() const;

Q_SIGNALS:
  void Changed();

private:
  void PositionChanged();

  QPointer<TRichLog> FLog;
  QLabel* FLabel;
  QSlider* FSlider;
};
