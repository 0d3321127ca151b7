#pragma once
// Spin edits that show typed values outside their range (red) instead of refusing them, a
// delayed spin edit, a captioned one, and a float spin edit.

#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The range is the spin box's own minimum and maximum. A number typed outside it stays in the
// box, shown red, while value() keeps the last number inside it: only that one is ever used
// or stored. Leaving the box shows that value again.
class TZenloSpinBase : public QSpinBox {
  Q_OBJECT
public:
  explicit TZenloSpinBase(QWidget* parent = nullptr);
  // Whether the box shows its value, not a number outside the range.
  bool InRange() const;
  // As if the user had typed it: outside the range it shows red and value() stays.
  void SetTypedValue(int v);
  QValidator::State validate(QString& input, int& pos) const override;

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void ShowRange();  // red outside the range, the window colour inside
  // The typed number, when the text is one.
  bool TypedNumber(int& v) const;
};

class TZenloSpinEdit : public TZenloSpinBase {
  Q_OBJECT
public:
  explicit TZenloSpinEdit(QWidget* parent = nullptr);
Q_SIGNALS:
  // Only for values inside the range; outside it the box turns red instead.
  void Change(int value);
};

class TZenloSpinEditD : public TZenloSpinBase {
  Q_OBJECT
  Q_PROPERTY(int delay READ Delay WRITE SetDelay)
public:
  explicit TZenloSpinEditD(QWidget* parent = nullptr);
  int Delay() const { return FDelay; }
  void SetDelay(int ms) { FDelay = ms; }
  // Drops a pending delayed change (the settings store does so after loading a value).
  void StopTimer() { FTimer.stop(); }
  bool TimerActive() const { return FTimer.isActive(); }
Q_SIGNALS:
  void Change(int value);    // at once, for values inside the range
  void OnChanged(int value); // after Delay ms without further changes, pulled into the range

private:
  void TimerFired();
  int FDelay = 1200;
  QTimer FTimer;
};

class TZenloSpinEditSplit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int value READ Value WRITE SetValue)
  Q_PROPERTY(QString caption1 READ Caption1 WRITE SetCaption1)
  Q_PROPERTY(QString caption2 READ Caption2 WRITE SetCaption2)
public:
  explicit TZenloSpinEditSplit(QWidget* parent = nullptr);
  TZenloSpinEdit* SpinEdit() const { return FSpin; }
  int Value() const { return FSpin->value(); }
  void SetValue(int v) { FSpin->setValue(v); }
  QString Caption1() const { return FLabel1->text(); }
  QString Caption2() const { return FLabel2->text(); }
  void SetCaption1(const QString& t) { FLabel1->setText(t); }
  void SetCaption2(const QString& t) { FLabel2->setText(t); }

private:
  QLabel* FLabel1;
  TZenloSpinEdit* FSpin;
  QLabel* FLabel2;
};

class TFloatSpinEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double value READ Value WRITE SetValue)
  Q_PROPERTY(double minValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(double maxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(double increment READ Increment WRITE SetIncrement)
  Q_PROPERTY(int decimals READ Decimals WRITE SetDecimals)
public:
  explicit TFloatSpinEdit(QWidget* parent = nullptr);
  double Value() const { return FValue; }
  // Clamped to [MinValue, MaxValue]; the minimum wins when the range is empty.
  void SetValue(double v);
  double MinValue() const { return FMin; }
  double MaxValue() const { return FMax; }
  double Increment() const { return FIncrement; }
  int Decimals() const { return FDecimals; }
  void SetMinValue(double v) { FMin = v; }
  void SetMaxValue(double v) { FMax = v; }
  void SetIncrement(double v) { FIncrement = v; }
  void SetDecimals(int d) { FDecimals = qBound(0, d, 15); ShowValue(); }
  QString ValueAsString(int decimals = -1) const;
  QLineEdit* Edit() const { return FEdit; }
  void StepUp() { SetValue(FValue + FIncrement); }
  void StepDown() { SetValue(FValue - FIncrement); }
Q_SIGNALS:
  void OnChange(double value);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowValue();
  void TextEdited(const QString& text);
  double Clamp(double v) const;

  QLineEdit* FEdit;
  QToolButton* FUp;
  QToolButton* FDown;
  double FValue = 0, FMin = 0, FMax = 0, FIncrement = 0;
  int FDecimals = 1;
};
