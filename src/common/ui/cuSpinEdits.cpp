/*
 * Number inputs that let a value outside the limits be typed and deal with it afterwards.
 * TZenloSpinEdit turns red and holds back Change, TZenloSpinEditD pulls the value back when its
 * timer fires, and TFloatSpinEdit does so when its edit loses focus. Stepping the integer boxes
 * respects the limits at once. The float box keeps its number in FValue, and ShowValue rewrites
 * the text from it.
 */
#include "common/ui/cuSpinEdits.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {
void Colour(QWidget* w, bool valid) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, valid ? QApplication::palette().color(QPalette::Base) : QColor(Qt::red));
  w->setPalette(p);
}
}  // namespace

TZenloSpinBase::TZenloSpinBase(QWidget* parent) : QSpinBox(parent) {
  // The whole integer range is accepted as typed; our own range decides the colour.
  QSpinBox::setRange(INT_MIN, INT_MAX);
}

// Computed in 64 bits because value() can lie anywhere in the int range and the sum could
// overflow. With a maximum of 10, a typed 50 stepped up by one gives 51 and lands on 10.
void TZenloSpinBase::stepBy(int steps) {
  const qint64 next = qint64(value()) + qint64(steps) * singleStep();
  setValue(int(qBound(qint64(FMin), next, qint64(FMax))));
  selectAll();
}

TZenloSpinEdit::TZenloSpinEdit(QWidget* parent) : TZenloSpinBase(parent) {
  connect(this, &QSpinBox::valueChanged, this, [this](int v) {
    Colour(this, InRange());
    if (InRange()) Q_EMIT Change(v);
  });
}

void TZenloSpinEdit::RangeChanged() { Colour(this, InRange()); }

TZenloSpinEditD::TZenloSpinEditD(QWidget* parent) : TZenloSpinBase(parent) {
  FMin = FMax = 0;  // no limits until the form sets them
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TZenloSpinEditD::TimerFired);
  connect(this, &QSpinBox::valueChanged, this, [this](int v) {
    // start() restarts a running timer, so OnChanged waits until the value has rested for FDelay,
    // while Change follows each new value at once.
    if (FDelay > 0) FTimer.start(FDelay);
    Q_EMIT Change(v);
  });
}

// A limit of 0 counts as none here, so with both at 0 only the int range stops the step.
void TZenloSpinEditD::stepBy(int steps) {
  qint64 next = qint64(value()) + qint64(steps) * singleStep();
  if (FMax != 0) next = qMin(next, qint64(FMax));
  if (FMin != 0) next = qMax(next, qint64(FMin));
  setValue(int(qBound(qint64(INT_MIN), next, qint64(INT_MAX))));
  selectAll();
}

void TZenloSpinEditD::TimerFired() {
  FTimer.stop();
  {
    const QSignalBlocker block(this);  // pulling the value back is not a new edit
    if (value() > FMax && FMax != 0) setValue(FMax);
    if (value() < FMin && FMin != 0) setValue(FMin);
  }
  // Emitted after the inner scope, where the blocker would swallow it. With FMax at 100, a typed
  // 250 is reported here as 100.
  Q_EMIT OnChanged(value());
}

TZenloSpinEditSplit::TZenloSpinEditSplit(QWidget* parent)
    : QWidget(parent), FLabel1(new QLabel(this)), FSpin(new TZenloSpinEdit(this)), FLabel2(new QLabel(this)) {
  FSpin->setObjectName(QStringLiteral("qt_split_spin"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FLabel1);
  layout->addWidget(FSpin);
  layout->addWidget(FLabel2);
  layout->addStretch();
  FLabel1->setBuddy(FSpin);
}

TFloatSpinEdit::TFloatSpinEdit(QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FUp(new QToolButton(this)), FDown(new QToolButton(this)) {
  FEdit->setObjectName(QStringLiteral("qt_float_edit"));
  FUp->setArrowType(Qt::UpArrow);
  FDown->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {FUp, FDown}) {
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    // Clicking an arrow leaves the focus in FEdit, so it does not set off the focus-out handling
    // in eventFilter.
    b->setFocusPolicy(Qt::NoFocus);
  }
  auto* arrows = new QVBoxLayout;
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(0);
  arrows->addWidget(FUp);
  arrows->addWidget(FDown);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(FEdit);
  layout->addLayout(arrows);
  setFocusProxy(FEdit);
  FEdit->installEventFilter(this);
  connect(FUp, &QToolButton::clicked, this, &TFloatSpinEdit::StepUp);
  connect(FDown, &QToolButton::clicked, this, &TFloatSpinEdit::StepDown);
  // textEdited reports only the user's edits; the setText in ShowValue does not come back through
  // here.
  connect(FEdit, &QLineEdit::textEdited, this, &TFloatSpinEdit::TextEdited);
  ShowValue();
}

double TFloatSpinEdit::Clamp(double v) const {
  if (v > FMax) v = FMax;
  if (v < FMin) v = FMin;  // the minimum wins when the range is empty
  return v;
}

// Rewrites the text even when the number is unchanged, which tidies what was typed; OnChange goes
// out only for a new number.
void TFloatSpinEdit::SetValue(double v) {
  const double clamped = Clamp(v);
  const bool changed = clamped != FValue;
  FValue = clamped;
  ShowValue();
  if (changed) Q_EMIT OnChange(FValue);
}

QString TFloatSpinEdit::ValueAsString(int decimals) const {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(FValue, 'f', decimals < 0 ? FDecimals : decimals);
}

void TFloatSpinEdit::ShowValue() { FEdit->setText(ValueAsString()); }

// Stores the typed number without clamping: with a maximum of 5, a typed 7 is reported by OnChange
// and becomes 5 on focus-out. Text that does not parse, such as an empty edit, leaves FValue as it
// was.
void TFloatSpinEdit::TextEdited(const QString& text) {
  if (text == QLatin1String("-")) return;
  bool ok = false;
  const double v = QLocale().toDouble(text, &ok);
  if (ok && v != FValue) {
    FValue = v;
    Q_EMIT OnChange(FValue);
  }
}

bool TFloatSpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
          key->key() == Qt::Key_Up ? StepUp() : StepDown();
          return true;
        }
        const QString text = key->text();
        // Keys without text and control characters, such as Backspace or Ctrl+V, go on to the edit
        // unfiltered.
        if (text.isEmpty() || text[0].unicode() < 32 || text[0].unicode() == 127) return false;
        const QString point = QLocale().decimalPoint();
        const QChar c = text[0];
        if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || text == point) return false;
        QApplication::beep();
        return true;
      }
      case QEvent::FocusIn:
        // Deferred, since the mouse press that brings the focus would clear a selection made now.
        QTimer::singleShot(0, FEdit, &QLineEdit::selectAll);
        break;
      case QEvent::FocusOut:
        // Clamps the typed value, and puts the last good number back when the text was unreadable.
        SetValue(FValue);
        break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}
