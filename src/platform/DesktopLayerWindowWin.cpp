/*
 * Keeps a window that is painted from a 32-bit bitmap in memory. Open builds all parts in a local
 * TX and moves it into X only when they are complete, so a failed Open leaves the object closed.
 * Whoever makes the frames writes to Pixels; PresentAreas then copies from the memory DC to the
 * window under a lock, and WM_PAINT repeats that copy from the same DC when Windows asks for it.
 */
#include "platform/DesktopLayerWindow.h"

#include <mutex>
#include <windows.h>

// Behind the icons: the shell makes a "WorkerW" window between the wallpaper and the icon view
// when Progman is sent 0x052C; ours becomes a child of Progman with that second WorkerW hidden.
struct TDesktopLayerWindow::TX {
  HWND Window = nullptr;
  HDC MemDc = nullptr;
  HBITMAP Dib = nullptr;
  HGDIOBJ OldBitmap = nullptr;
  // Points into Dib's memory, so it is valid only as long as Dib is.
  uchar* Bits = nullptr;
  int Stride = 0;
  QSize Size;
  std::mutex PresentLock;
  bool Mapped = false;
  bool Behind = true;
  QString Note;
  // The window goes first, since its procedure paints from MemDc. The old bitmap is put back
  // because GDI does not delete a bitmap that is still selected into a DC. Each handle is tested,
  // as a failed Open leaves some of them unset.
  ~TX() {
    if (Window) DestroyWindow(Window);
    if (MemDc && OldBitmap) SelectObject(MemDc, OldBitmap);
    if (Dib) DeleteObject(Dib);
    if (MemDc) DeleteDC(MemDc);
  }
};

namespace {
const wchar_t kClassName[] = L"frmKxDraw";

LRESULT CALLBACK DrawingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_ERASEBKGND) return 1;  // the frame covers it all
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // Needed even when there is nothing to copy: it marks the area as painted, and without it
    // Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window, &ps);
    // Null until Open has stored the memory DC, so an earlier paint draws nothing.
    if (HDC source = reinterpret_cast<HDC>(GetWindowLongPtrW(window, GWLP_USERDATA)))
      BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top, source, ps.rcPaint.left,
             ps.rcPaint.top, SRCCOPY);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// The WorkerW that follows the one holding the icon view.
struct TWorkerSearch {
  HWND Found = nullptr;
};
// Called for each top-level window until one holds the icon view. Passing that window as the
// "after" argument finds the next WorkerW behind it; if there is none, Found stays null and Open
// makes a popup instead.
BOOL CALLBACK FindWorker(HWND top, LPARAM param) {
  if (FindWindowExW(top, nullptr, L"SHELLDLL_DefView", nullptr)) {
    reinterpret_cast<TWorkerSearch*>(param)->Found = FindWindowExW(nullptr, top, L"WorkerW", nullptr);
    return FALSE;
  }
  return TRUE;
}

bool NotOpen(QString* why) {
  if (why) *why = QStringLiteral("The animation window is not open.");
  return false;
}
}  // namespace

TDesktopLayerWindow::TDesktopLayerWindow() = default;
TDesktopLayerWindow::~TDesktopLayerWindow() { Close(); }
bool TDesktopLayerWindow::IsOpen() const { return X && X->Window; }
// Window handles have only 32 significant bits, on 64-bit Windows too, so the cast loses nothing.
quint32 TDesktopLayerWindow::WindowId() const { return X ? quint32(reinterpret_cast<quintptr>(X->Window)) : 0; }
bool TDesktopLayerWindow::BehindIcons() const { return !X || X->Behind; }
QString TDesktopLayerWindow::AttachNote() const { return X ? X->Note : QString(); }
bool TDesktopLayerWindow::SharedMemory() const { return false; }
uchar* TDesktopLayerWindow::Pixels() { return X ? X->Bits : nullptr; }
int TDesktopLayerWindow::Stride() const { return X ? X->Stride : 0; }
bool TDesktopLayerWindow::Visible() const { return IsOpen() && X->Mapped && IsWindowVisible(X->Window); }
void TDesktopLayerWindow::Close() { X.reset(); }

bool TDesktopLayerWindow::Open(const QRect& rect, QString* why, bool mapped) {
  Close();
  // The product is taken in 64 bits so that it cannot overflow. The limit is on the area, not on
  // each side: 16384 x 16384 pixels at four bytes are 1 GiB.
  if (rect.isEmpty() || qint64(rect.width()) * rect.height() > qint64(16384) * 16384) {
    if (why) *why = QStringLiteral("The animation window has no usable size.");
    return false;
  }
  // Runs once per process, at the first Open that gets here; a failed registration is remembered
  // as well.
  static const bool registered = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = DrawingProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = kClassName;
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    return RegisterClassW(&c) != 0;
  }();
  if (!registered) {
    if (why) *why = QStringLiteral("Animated wallpapers are not available on this desktop (no window class).");
    return false;
  }
  auto x = std::make_unique<TX>();
  x->Size = rect.size();
  // Four bytes a pixel already meet the 4-byte row alignment of a DIB, so rows have no padding.
  x->Stride = rect.width() * 4;
  HWND progman = FindWindowW(L"Progman", L"Program Manager");
  HWND parent = nullptr;
  if (progman) {
    DWORD_PTR result = 0;
    // The time limit of 1000 ms keeps a hanging shell from blocking Open for good.
    SendMessageTimeoutW(progman, 0x052C, 0, 0, SMTO_NORMAL, 1000, &result);
    TWorkerSearch search;
    EnumWindows(FindWorker, reinterpret_cast<LPARAM>(&search));
    if (search.Found) {
      ShowWindow(search.Found, SW_HIDE);
      parent = progman;
    }
  }
  // Progman's client area starts at the virtual desktop's corner.
  const int left = rect.x() - GetSystemMetrics(SM_XVIRTUALSCREEN), top = rect.y() - GetSystemMetrics(SM_YVIRTUALSCREEN);
  // A child is placed relative to its parent, the popup below in screen coordinates. With a
  // monitor to the left, the virtual desktop may start at x = -1920; a rect at x = 0 then gets
  // left = 1920. Both windows start hidden.
  if (parent) {
    x->Window = CreateWindowExW(0, kClassName, kClassName, WS_CHILD, left, top, rect.width(), rect.height(), parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  } else {
    x->Behind = false;
    x->Note = QStringLiteral("The desktop has no window behind its icons here: the animation plays above them.");
    x->Window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, kClassName, WS_POPUP, rect.x(), rect.y(), rect.width(),
                                rect.height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  if (!x->Window) {
    if (why) *why = QStringLiteral("Animated wallpapers are not available on this desktop (the window could not be made).");
    return false;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = rect.width();
  info.bmiHeader.biHeight = -rect.height();  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  x->Dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  x->MemDc = CreateCompatibleDC(nullptr);
  if (!x->Dib || !x->MemDc) {
    if (why) *why = QStringLiteral("Not enough memory for the animation window.");
    return false;
  }
  x->Bits = static_cast<uchar*>(bits);
  x->OldBitmap = SelectObject(x->MemDc, x->Dib);
  SetWindowLongPtrW(x->Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(x->MemDc));
  X = std::move(x);
  FRect = rect;
  // SetMapped does nothing until X holds the window, so it has to follow the move.
  SetMapped(mapped);
  return true;
}

void TDesktopLayerWindow::SetMapped(bool mapped) {
  if (!IsOpen()) return;
  X->Mapped = mapped;
  ShowWindow(X->Window, mapped ? SW_SHOWNOACTIVATE : SW_HIDE);
  // The popup has no parent to keep it low, so it is sent to the bottom each time it is shown.
  if (mapped && !X->Behind) SetWindowPos(X->Window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TDesktopLayerWindow::Present(QString* why) { return PresentAreas({QRect(QPoint(0, 0), FRect.size())}, why); }

bool TDesktopLayerWindow::PresentAreas(const std::vector<QRect>& areas, QString* why) {
  if (!IsOpen()) return NotOpen(why);
  std::lock_guard<std::mutex> hold(X->PresentLock);
  HDC dc = GetDC(X->Window);
  if (!dc) return NotOpen(why);
  // Finishes GDI work still batched on this thread before the bitmap is read.
  GdiFlush();
  const QRect bounds(QPoint(0, 0), X->Size);
  for (const QRect& area : areas) {
    // Clipped to the buffer, so an area that reaches past the edge copies only its inner part.
    const QRect r = area.intersected(bounds);
    if (!r.isEmpty()) BitBlt(dc, r.x(), r.y(), r.width(), r.height(), X->MemDc, r.x(), r.y(), SRCCOPY);
  }
  ReleaseDC(X->Window, dc);
  return true;
}
