#pragma once
// The logo at start: whether it shows, and its fade.

#include <QString>

// Never on the first run or with the "NoSplashScreen" marker in the system folder; only
// "Splash.png" of exactly the size this build ships (a changed file is not ours to show).
bool SplashWanted(const QString& systemFolder, bool firstRun, qint64 expectedBytes);

// Opacity 35 up by 25 a tick to 255, then down by 11; done once below 25 on the way down.
struct TSplashFade {
  int Opacity = 35;
  int Step = 25;
  bool Done = false;
  void Tick() {
    Opacity += Step;
    if (Opacity >= 255) {
      Opacity = 255;
      Step = -11;
    } else if (Step < 0 && Opacity < 25) {
      Done = true;
    }
  }
};
