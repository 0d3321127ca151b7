#include "common/ui/cuSpinEdits.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {
void Colour(QWidget* w, bool valid) {
  const QColor colour = valid ? QApplication::palette().color(QPalette::Base) : QColor(Qt::red);
  if (w->palette().color(QPalette::Base) == colour) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Base, colour);
  w->setPalette(p);
}
}  // namespace

TZenloSpinBase::TZenloSpinBase(QWidget* parent) : QSpinBox(parent) {
  connect(lineEdit(), &QLineEdit::textChanged, this, &TZenloSpinBase::ShowRange);
  connect(this, &QSpinBox::valueChanged, this, &TZenloSpinBase::ShowRange);
}

bool TZenloSpinBase::event(QEvent* event) {
  // The spin box puts its value back into the box quietly (leaving it, Enter, the arrows).
  const bool done = QSpinBox::event(event);
  switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
      ShowRange();
      break;
    default:
      break;  // paint, hover, timers: nothing changes the text
  }
  return done;
}

void TZenloSpinBase::ShowRange() { Colour(this, InRange()); }

bool TZenloSpinBase::TypedNumber(int& v) const {
  bool ok = false;
  v = locale().toInt(cleanText(), &ok);
  return ok;
}

bool TZenloSpinBase::InRange() const {
  if (cleanText().isEmpty()) return true;  // nothing shown (a box not yet drawn, or cleared)
  int v = 0;
  return TypedNumber(v) && v >= minimum() && v <= maximum();
}

QValidator::State TZenloSpinBase::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  if (state != QValidator::Invalid) return state;
  // A number outside the range may be typed; it only shows red.
  QString number = input;
  if (number.startsWith(prefix())) number.remove(0, prefix().size());
  if (!suffix().isEmpty() && number.endsWith(suffix())) number.chop(suffix().size());
  bool ok = false;
  locale().toInt(number.trimmed(), &ok);
  return ok ? QValidator::Intermediate : QValidator::Invalid;
}

void TZenloSpinBase::SetTypedValue(int v) {
  if (v >= minimum() && v <= maximum()) setValue(v);
  else lineEdit()->setText(prefix() + locale().toString(v) + suffix());
}

void TZenloSpinBase::showEvent(QShowEvent* event) {
  // Showing puts the value back in the box; a red number typed or loaded before stays.
  const QString shown = lineEdit()->text();
  const bool red = !InRange();
  QSpinBox::showEvent(event);
  if (red) lineEdit()->setText(shown);
}

TZenloSpinEdit::TZenloSpinEdit(QWidget* parent) : TZenloSpinBase(parent) {
  connect(this, &QSpinBox::valueChanged, this, &TZenloSpinEdit::Change);
}

TZenloSpinEditD::TZenloSpinEditD(QWidget* parent) : TZenloSpinBase(parent) {
  QSpinBox::setRange(INT_MIN, INT_MAX);  // no limits until the form sets them
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TZenloSpinEditD::TimerFired);
  auto restart = [this] {
    if (FDelay > 0) FTimer.start(FDelay);
  };
  connect(lineEdit(), &QLineEdit::textChanged, this, restart);  // typed, in the range or not
  connect(this, &QSpinBox::valueChanged, this, restart);         // set by the program
  connect(this, &QSpinBox::valueChanged, this, &TZenloSpinEditD::Change);
}

void TZenloSpinEditD::TimerFired() {
  FTimer.stop();
  int typed = 0;
  if (!InRange() && TypedNumber(typed)) {
    const QSignalBlocker block(this);  // pulling the value back is not a new edit
    setValue(qBound(minimum(), typed, maximum()));
    ShowRange();
  }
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
