#include "platform/DesktopLayerWindow.h"

#include <QPainter>
#include <cstring>
#include <xcb/xcb.h>

struct TDesktopLayerWindow::TX {
  xcb_connection_t* C = nullptr;
  xcb_window_t Window = 0;
  xcb_gcontext_t Gc = 0;
  uint8_t Depth = 0;
  ~TX() {
    if (C) xcb_disconnect(C);
  }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
  }
};

TDesktopLayerWindow::TDesktopLayerWindow() = default;
TDesktopLayerWindow::~TDesktopLayerWindow() { Close(); }

bool TDesktopLayerWindow::IsOpen() const { return X && X->Window; }
quint32 TDesktopLayerWindow::WindowId() const { return X ? X->Window : 0; }

void TDesktopLayerWindow::Close() {
  if (X && X->Window) {
    xcb_destroy_window(X->C, X->Window);
    xcb_flush(X->C);
  }
  X.reset();
}

bool TDesktopLayerWindow::Open(const QRect& rect, QString* why) {
  Close();
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    return fail(QStringLiteral("Animated wallpapers are not available on this desktop (no X server)."));
  auto x = std::make_unique<TX>();
  int screenNumber = 0;
  x->C = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(x->C)) return fail(QStringLiteral("Animated wallpapers are not available on this desktop (cannot reach the X server)."));
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x->C));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  if (!screen || screen->root_depth != 24) return fail(QStringLiteral("Animated wallpapers need a 24-bit X screen."));
  x->Depth = screen->root_depth;
  x->Window = xcb_generate_id(x->C);
  const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(x->C, x->Depth, x->Window, screen->root, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                    uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                    values);
  const char name[] = "frmKxDraw";
  xcb_change_property(x->C, XCB_PROP_MODE_REPLACE, x->Window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1, name);
  const char wmClass[] = "frmKxDraw\0Korvex";
  xcb_change_property(x->C, XCB_PROP_MODE_REPLACE, x->Window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
  const xcb_atom_t type = x->Atom("_NET_WM_WINDOW_TYPE"), desktop = x->Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
  xcb_change_property(x->C, XCB_PROP_MODE_REPLACE, x->Window, type, XCB_ATOM_ATOM, 32, 1, &desktop);
  xcb_map_window(x->C, x->Window);
  // Where a desktop-type window belongs: below every other window.
  const uint32_t below[] = {XCB_STACK_MODE_BELOW};
  xcb_configure_window(x->C, x->Window, XCB_CONFIG_WINDOW_STACK_MODE, below);
  x->Gc = xcb_generate_id(x->C);
  xcb_create_gc(x->C, x->Gc, x->Window, 0, nullptr);
  xcb_flush(x->C);
  X = std::move(x);
  FRect = rect;
  return true;
}

bool TDesktopLayerWindow::Show(const QImage& frame, QString* why) {
  if (!IsOpen()) {
    if (why) *why = QStringLiteral("The animation window is not open.");
    return false;
  }
  QImage image = frame.convertToFormat(QImage::Format_RGB32);
  if (image.size() != FRect.size()) {
    QImage placed(FRect.size(), QImage::Format_RGB32);
    placed.fill(Qt::black);
    QPainter p(&placed);
    p.drawImage((placed.width() - image.width()) / 2, (placed.height() - image.height()) / 2, image);
    p.end();
    image = placed;
  }
  // In strips the server takes in one request.
  const uint32_t maxBytes = xcb_get_maximum_request_length(X->C) * 4 - 64;
  const int stride = int(image.bytesPerLine());
  const int rowsPerStrip = qMax(1, int(maxBytes / uint32_t(stride)));
  for (int y = 0; y < image.height(); y += rowsPerStrip) {
    const int rows = qMin(rowsPerStrip, image.height() - y);
    xcb_put_image(X->C, XCB_IMAGE_FORMAT_Z_PIXMAP, X->Window, X->Gc, uint16_t(image.width()), uint16_t(rows), 0, int16_t(y), 0, X->Depth,
                  uint32_t(stride * rows), image.constScanLine(y));
  }
  xcb_flush(X->C);
  return !xcb_connection_has_error(X->C);
}
