#pragma once
// A window in the desktop's own layer, for wallpapers that move: a desktop-type window
// ("frmKxDraw") at the bottom of the stack, over one monitor, that frames are put into. X11
// only; elsewhere Open says it is not available.

#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

class TDesktopLayerWindow {
public:
  TDesktopLayerWindow();
  ~TDesktopLayerWindow();
  TDesktopLayerWindow(const TDesktopLayerWindow&) = delete;
  TDesktopLayerWindow& operator=(const TDesktopLayerWindow&) = delete;

  // Over `rect` of the virtual desktop. False with the reason ("… not available on this
  // desktop") when there is no X server to ask.
  bool Open(const QRect& rect, QString* why);
  void Close();
  bool IsOpen() const;
  QRect Rect() const { return FRect; }
  quint32 WindowId() const;
  // One frame, the window's size (anything else is placed centred on black).
  bool Show(const QImage& frame, QString* why = nullptr);

private:
  struct TX;
  std::unique_ptr<TX> X;
  QRect FRect;
};
