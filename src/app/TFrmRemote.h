#pragma once
// The minimal remote: a small borderless bar above every window with the few commands a user
// needs while the main window is away.

#include <QPoint>
#include <QWidget>
#include <memory>

namespace Ui {
class FrmRemote;
}
class QAction;

class TFrmRemote : public QWidget {
  Q_OBJECT
public:
  // The commands are the main window's own actions.
  TFrmRemote(QAction* next, QAction* startCountdown, QAction* stopCountdown, QWidget* parent = nullptr);
  ~TFrmRemote() override;

signals:
  // "Restore Korvex" or a double click: back to the main window.
  void RestoreRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  std::unique_ptr<Ui::FrmRemote> FUi;
  QPoint FGrab;  // where the logo was taken, relative to the window
  bool FDragging = false;
};
