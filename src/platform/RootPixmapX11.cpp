// The X11 root window's background: a pixmap of our picture, set as the root's background and
// announced with _XROOTPMAP_ID and ESETROOT_PMAP_ID so compositors and terminals find it. The
// pixmap outlives us (RetainPermanent); the one set before is freed by killing its retained
// client, the convention every root-setter follows.
#include "platform/DesktopWallpaper.h"
#include "platform/XcbReply.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
xcb_pixmap_t PixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return XCB_NONE;
  TXcbReply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
  if (!r || r->type != XCB_ATOM_PIXMAP || r->format != 32 || xcb_get_property_value_length(r.get()) != 4) return XCB_NONE;
  return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(r.get()));
}

// 32 bits per pixel, blue first, red in the high byte: the layout of our working bitmaps.
bool MatchesWorkingFormat(const xcb_setup_t* setup, const xcb_screen_t* screen) {
  // Pixels are copied to and from the server as raw bytes, with no conversion. Byte order, pixel
  // size and the root visual's colour masks must therefore all match, or colours and row lengths
  // would come out wrong.
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool bpp32 = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth) bpp32 = f.data->bits_per_pixel == 32;
  if (!bpp32) return false;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual)
        return v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
  return false;
}

bool Failed(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  TXcbReply<xcb_generic_error_t> e(xcb_request_check(c, cookie));
  return e != nullptr;
}
}  // namespace

bool SetRootWindowPixmap(const QImage& picture, QString* why) {
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  int screenNumber = 0;
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> conn(xcb_connect(nullptr, &screenNumber), xcb_disconnect);
  xcb_connection_t* c = conn.get();
  if (xcb_connection_has_error(c)) return fail(QStringLiteral("Cannot connect to the X server."));
  const xcb_setup_t* setup = xcb_get_setup(c);
  auto it = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  const xcb_screen_t* screen = it.data;
  if (!screen) return fail(QStringLiteral("The X server has no such screen."));
  if (!MatchesWorkingFormat(setup, screen))
    return fail(QStringLiteral("Setting the wallpaper is not available at this X server's colour depth (%1 bits).")
                    .arg(screen->root_depth));

  const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
  const uint16_t w = screen->width_in_pixels, h = screen->height_in_pixels;
  const xcb_window_t root = screen->root;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  if (Failed(c, xcb_create_pixmap_checked(c, screen->root_depth, pixmap, root, w, h)))
    return fail(QStringLiteral("The X server has no memory for a %1 × %2 wallpaper.").arg(w).arg(h));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const uint32_t black = screen->black_pixel;
  xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &black);
  // Parts of the root the picture does not reach stay black.
  if (image.width() < w || image.height() < h) {
    const xcb_rectangle_t all{0, 0, w, h};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
  }
  const int cw = std::min<int>(image.width(), w), ch = std::min<int>(image.height(), h);
  const size_t rowBytes = size_t(cw) * 4;
  const size_t maxBytes = size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
  const int band = std::max<int>(1, int(std::min<size_t>(maxBytes, 8u << 20) / rowBytes));
  std::vector<uint8_t> packed;
  for (int y = 0; y < ch; y += band) {
    const int rows = std::min(band, ch - y);
    const uint8_t* data = image.constScanLine(y);
    if (size_t(image.bytesPerLine()) != rowBytes) {  // the request wants rows without padding
      packed.resize(rowBytes * size_t(rows));
      for (int r = 0; r < rows; ++r) memcpy(packed.data() + rowBytes * size_t(r), image.constScanLine(y + r), rowBytes);
      data = packed.data();
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(cw), uint16_t(rows), 0, int16_t(y), 0,
                  screen->root_depth, uint32_t(rowBytes * size_t(rows)), data);
  }
  xcb_free_gc(c, gc);

  const xcb_atom_t rootAtom = XcbAtom(c, "_XROOTPMAP_ID"), esetAtom = XcbAtom(c, "ESETROOT_PMAP_ID");
  if (rootAtom == XCB_ATOM_NONE || esetAtom == XCB_ATOM_NONE) return fail(QStringLiteral("The X server refused an atom."));
  // Reading the old pixmap, putting ours and freeing the old one is one step for the server:
  // another setter at the same moment would otherwise take ours for the old one and kill this
  // connection before it is done. A failure below disconnects, which ends the grab too.
  xcb_grab_server(c);
  const xcb_pixmap_t oldRoot = PixmapProperty(c, root, rootAtom), oldEset = PixmapProperty(c, root, esetAtom);

  if (Failed(c, xcb_change_window_attributes_checked(c, root, XCB_CW_BACK_PIXMAP, &pixmap)))
    return fail(QStringLiteral("The X server refused the new root background."));
  xcb_clear_area(c, 0, root, 0, 0, 0, 0);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, rootAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, esetAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
  // Ours, marked: a later restore puts the old wallpaper back only while this one shows.
  const xcb_atom_t ourAtom = XcbAtom(c, "_KORVEX_ROOTPMAP");
  if (ourAtom != XCB_ATOM_NONE) xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, ourAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
  // The previous setter kept its pixmap alive by retaining its whole connection; killing that
  // client frees it. Only when both names agree is it known to be such a pixmap.
  if (oldEset != XCB_NONE && oldEset == oldRoot) xcb_kill_client(c, oldEset);
  xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
  TXcbReply<xcb_get_input_focus_reply_t> sync(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (!sync || xcb_connection_has_error(c)) return fail(QStringLiteral("The X server closed the connection."));
  xcb_ungrab_server(c);
  xcb_flush(c);
  return true;
}

bool RootShowsOurPixmap() {
  int screenNumber = 0;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
  if (xcb_connection_has_error(c.get())) return false;
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.data) return false;
  const xcb_pixmap_t shown = PixmapProperty(c.get(), it.data->root, XcbAtom(c.get(), "_XROOTPMAP_ID"));
  return shown != XCB_NONE && shown == PixmapProperty(c.get(), it.data->root, XcbAtom(c.get(), "_KORVEX_ROOTPMAP"));
}

QImage ReadRootWindowPixmap() {
  int screenNumber = 0;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
  if (xcb_connection_has_error(c.get())) return {};
  const xcb_setup_t* setup = xcb_get_setup(c.get());
  auto it = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  const xcb_screen_t* screen = it.data;
  if (!screen || !MatchesWorkingFormat(setup, screen)) return {};
  const xcb_pixmap_t pixmap = PixmapProperty(c.get(), screen->root, XcbAtom(c.get(), "_XROOTPMAP_ID"));
  if (pixmap == XCB_NONE) return {};
  TXcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), pixmap), nullptr));
  if (!g || g->width == 0 || g->height == 0) return {};
  QImage out(g->width, g->height, QImage::Format_RGB32);
  // In bands: one reply for a 4K picture would pass the server's reply limit.
  for (int y = 0; y < g->height; y += 256) {
    const int rows = std::min(256, g->height - y);
    TXcbReply<xcb_get_image_reply_t> r(xcb_get_image_reply(
        c.get(), xcb_get_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, int16_t(y), g->width, uint16_t(rows), ~0u),
        nullptr));
    if (!r || xcb_get_image_data_length(r.get()) < g->width * rows * 4) return {};
    const uint8_t* data = xcb_get_image_data(r.get());
    for (int row = 0; row < rows; ++row) std::memcpy(out.scanLine(y + row), data + size_t(row) * g->width * 4, size_t(g->width) * 4);
  }
  return out;
}
