/*
 * Couples a slider to the verbosity of a log. A move of the slider runs PositionChanged, which
 * writes the level to the bound log, updates the label and emits Changed. Binding a log with
 * SetLog does not change its level; ApplyToLog does that.
 */
#include "common/ui/cuRichLogTrckbr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

TRichLogTrckbr::TRichLogTrckbr(QWidget* parent) : QWidget(parent) {
  resize(260, 27);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FLabel = new QLabel(this);
  FLabel->setFixedWidth(100);
  FLabel->setToolTip(QStringLiteral("Log verbosity\nHide all messages below this level."));
  FSlider = new QSlider(Qt::Horizontal, this);
  FSlider->setObjectName(QStringLiteral("VerbosityTrackbar"));
  // Positions are one above the TLogVerb values, so 1 to 6 stand for 0 to 5. Minimum and Maximum
  // repeat these bounds.
  FSlider->setRange(1, 6);
  FSlider->setPageStep(1);
  FSlider->setTickPosition(QSlider::TicksBelow);
  // Set before the connect below, so the start value does not run PositionChanged.
  FSlider->setValue(3);
  FSlider->setToolTip(QStringLiteral("Hide all messages below this level"));
  FSlider->setAccessibleName(QStringLiteral("Log verbosity"));
  FLabel->setBuddy(FSlider);
  FLabel->setText(LabelText());
  layout->addWidget(FLabel);
  layout->addWidget(FSlider);
  connect(FSlider, &QSlider::valueChanged, this, &TRichLogTrckbr::PositionChanged);
}

int TRichLogTrckbr::Position() const { return FSlider->value(); }
void TRichLogTrckbr::SetPosition(int position) { FSlider->setValue(position); }
QString TRichLogTrckbr::LabelText() const { return QStringLiteral("Verbosity: ") + VerbosityToString(Verbosity()); }

void TRichLogTrckbr::ApplyToLog() {
  if (FLog) FLog->Verbosity = Verbosity();
  FLabel->setText(LabelText());
}

void TRichLogTrckbr::PositionChanged() {
  if (!FLog) qWarning("No log assigned to %s verbosity trackbar.", qPrintable(objectName()));
  ApplyToLog();
  Q_EMIT Changed();
}
