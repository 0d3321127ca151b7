/*
 * Draws the logo in a frameless window whose opacity a 50 ms timer takes from the fade object
 * until that reports it is done. ShowSplash decides whether the logo is wanted, loads it and
 * creates the window.
 */
#include "app/TSplash.h"

#include "common/ccMessages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#ifndef KORVEX_SPLASH_BYTES
#define KORVEX_SPLASH_BYTES -1
#endif

TSplash::TSplash(const QPixmap& logo, QWidget* owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FLogo(logo) {
  setObjectName(QStringLiteral("frmSplash"));
  // Closing frees the window, so it must be created with new; ShowSplash keeps no pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(FLogo.deviceIndependentSize().toSize());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  setWindowOpacity(FFade.Opacity / 255.0);
  FTimer.setInterval(50);
  connect(&FTimer, &QTimer::timeout, this, &TSplash::Tick);
  FTimer.start();
}

void TSplash::paintEvent(QPaintEvent*) { QPainter(this).drawPixmap(0, 0, FLogo); }

void TSplash::mousePressEvent(QMouseEvent*) { close(); }

void TSplash::Tick() {
  FFade.Tick();
  // The last tick returns after close() and no longer touches the opacity.
  if (FFade.Done) {
    FTimer.stop();
    close();
    return;
  }
  // The fade counts from 0 to 255, Qt from 0 to 1.
  setWindowOpacity(FFade.Opacity / 255.0);
}

void ShowSplash(const QString& systemFolder, bool firstRun, QWidget* owner) {
  if (!SplashWanted(systemFolder, firstRun, KORVEX_SPLASH_BYTES)) return;
  QPixmap logo;
  if (!logo.load(systemFolder + QStringLiteral("Splash.png"))) {
    ShowWarningBox(QStringLiteral("The program cannot load its logo/graphics. Your antivirus is probably a bit to overzealous!\r\n"
                                  "Security programs sometimes hold a program's files back while they check them."));
    return;
  }
  (new TSplash(logo, owner))->show();
}
