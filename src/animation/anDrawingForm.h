#pragma once
// The drawing window: where animated wallpapers play, in the desktop's layer behind the
// icons, over the primary monitor (or, expanded, the whole virtual desktop). Created hidden,
// once, and reused.

#include "platform/DesktopLayerWindow.h"

#include <QColor>
#include <QRect>

class TDrawingForm {
public:
  bool ExpandOnAllMon = false;
  QRgb Color = qRgb(0, 0, 0);
  // Where on the virtual desktop; empty: the primary monitor, or all of them when expanded.
  QRect Area;

  // Creates the window where it belongs. False when it cannot show behind the desktop's icons
  // (or not at all), with the reason; a window that exists still plays, above the icons.
  bool AttachToDesktop(QString* why = nullptr);
  bool Exists() const { return FWindow.IsOpen(); }
  // After the monitors changed: the window is made again where it now belongs (hidden).
  bool FollowDesktop(QString* why = nullptr);
  QSize ClientSize() const { return FWindow.Rect().size(); }
  QRect Rect() const { return FWindow.Rect(); }
  void Show();
  void Hide();
  bool Visible() const { return FShown && FWindow.Visible(); }
  // The whole window in its colour.
  void ClearBkg();
  TDesktopLayerWindow& Window() { return FWindow; }

private:
  TDesktopLayerWindow FWindow;
  bool FShown = false;
};

// Where the drawing window goes: the primary monitor's rectangle, or the virtual desktop's.
QRect DrawingFormRect(bool expandOnAllMon);
