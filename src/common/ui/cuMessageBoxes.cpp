/*
 * Shows a message as a modal Qt box over the active window and waits for the answer. Only a
 * question can return true, and only for Yes; the other kinds show an OK button and return false.
 */
#include "common/ui/cuMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

bool TQtMessageBoxes::ShowBox(TMsgKind kind, const QString& caption, const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(shown);
  // Users copy error texts into reports.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  switch (kind) {
    case TMsgKind::mkInfo: box.setIcon(QMessageBox::Information); break;
    case TMsgKind::mkWarning: box.setIcon(QMessageBox::Warning); break;
    case TMsgKind::mkError:
    case TMsgKind::mkInternalError: box.setIcon(QMessageBox::Critical); break;
    case TMsgKind::mkQuestion:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      // Escape or closing the window counts as No, although Enter picks Yes.
      box.setEscapeButton(QMessageBox::No);
      return box.exec() == QMessageBox::Yes;
  }
  box.exec();
  return false;
}
