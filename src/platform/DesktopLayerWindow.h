#pragma once
// A window in the desktop's own layer, for wallpapers that move: a desktop-type window
// ("frmKxDraw") over one monitor, at the bottom of the stack, or just below another client's
// see-through desktop window. Frames go through one buffer of the window's size, shared with
// the X server where it can (MIT-SHM). X11 only; elsewhere Open says it is not available.

#include <QImage>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class TDesktopLayerWindow {
public:
  TDesktopLayerWindow();
  ~TDesktopLayerWindow();
  TDesktopLayerWindow(const TDesktopLayerWindow&) = delete;
  TDesktopLayerWindow& operator=(const TDesktopLayerWindow&) = delete;

  // Over `rect` of the virtual desktop, shown. False with the reason ("… not available on this
  // desktop") when there is no X server to ask.
  bool Open(const QRect& rect, QString* why, bool mapped = true);
  void Close();
  bool IsOpen() const;
  QRect Rect() const { return FRect; }
  quint32 WindowId() const;
  // False when the desktop has an opaque window of its own (its icons): nothing can show
  // behind it, so ours sits just above it. The reason is in AttachNote.
  bool BehindIcons() const;
  QString AttachNote() const;
  bool SharedMemory() const;
  void SetMapped(bool mapped);

  // The frame buffer: Rect().size() pixels of 32 bits (B, G, R, unused in memory), written by
  // whoever makes the frames, then Present. Any thread may present; one at a time.
  uchar* Pixels();
  int Stride() const;
  bool Present(QString* why = nullptr);
  // Only these parts of the buffer (window coordinates).
  bool PresentAreas(const std::vector<QRect>& areas, QString* why = nullptr);
  // False while the window is wholly covered (nothing drawn would be seen).
  bool Visible() const;

  // One frame, the window's size (anything else is placed centred on black).
  bool Show(const QImage& frame, QString* why = nullptr);
  // The window's colour over all of it.
  bool Fill(QRgb colour, QString* why = nullptr);

private:
  struct TX;
  std::unique_ptr<TX> X;
  QRect FRect;
};
