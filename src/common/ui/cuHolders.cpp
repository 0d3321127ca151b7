/*
 * Runs the standard dialogs and keeps their results, and paints the colour swatch. Each Execute
 * opens its dialog on the stored choice, writes the new one back on acceptance and returns true; a
 * cancel returns false and keeps the old value.
 */
#include "common/ui/cuHolders.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMouseEvent>
#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  setMinimumSize(16, 16);
}

void TColorSwatch::SetBrushColor(TColor c) {
  FColor = c;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent* event) {
  {
    // The inner scope ends this painter before QFrame opens its own, as a widget takes one active
    // painter at a time. The frame is then drawn over the fill.
    QPainter painter(this);
    painter.fillRect(contentsRect(), TColorToQColor(FColor));
  }
  QFrame::paintEvent(event);
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Q_EMIT Clicked();
  QFrame::mouseReleaseEvent(event);
}

bool TColorDialogHolder::Execute(QWidget* parent) {
  const QColor chosen = QColorDialog::getColor(TColorToQColor(Color), parent);
  if (!chosen.isValid()) return false;
  Color = QColorToTColor(chosen);
  return true;
}

bool TFileDialogHolder::Execute(QWidget* parent) {
  const QString start = FileName.isEmpty() ? InitialDir : FileName;
  const QString chosen = Kind == fdOpen ? QFileDialog::getOpenFileName(parent, Title, start, Filter)
                                        : QFileDialog::getSaveFileName(parent, Title, start, Filter);
  if (chosen.isEmpty()) return false;
  FileName = chosen;
  return true;
}

bool TFontDialogHolder::Execute(QWidget* parent) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, Font, parent);
  if (ok) Font = chosen;
  return ok;
}
