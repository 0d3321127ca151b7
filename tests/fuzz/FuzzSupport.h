#pragma once
// What every fuzz target sets up once: a GUI application without a display (pictures and
// text need one) and message boxes that neither block nor print.

#include "common/ccMessages.h"

#include <QGuiApplication>

inline void FuzzSetUpOnce(const char* name) {
  static bool done = false;
  if (done) return;
  done = true;
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  class TQuietBoxes : public IMessageBoxes {
  public:
    bool ShowBox(TMsgKind, const QString&, const QString&) override { return false; }
  };
  static TQuietBoxes boxes;
  SetMessageBoxes(&boxes);
}
