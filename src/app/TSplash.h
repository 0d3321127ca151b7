#pragma once
// The logo while the program starts: fades in, then out, and frees itself; a click closes it.

#include "app/core/acSplash.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class TSplash : public QWidget {
  Q_OBJECT
public:
  TSplash(const QPixmap& logo, QWidget* owner);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void Tick();
  QPixmap FLogo;
  TSplashFade FFade;
  QTimer FTimer;
};

// Shows the logo when it is wanted; a logo that cannot be read is said in a box. It goes with
// its owner at the latest.
void ShowSplash(const QString& systemFolder, bool firstRun, QWidget* owner);
