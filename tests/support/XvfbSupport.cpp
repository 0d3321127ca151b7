/*
 * Starts an Xvfb server as a child process and inspects or changes it from outside. The
 * constructor learns the display name from the server's output, and the other methods use that
 * name, so a test should check Started() first. Monitors are set by running xrandr, while the
 * remaining queries and changes speak XCB directly. Each of those opens its own short-lived
 * connection, so no client state is carried between calls; what persists lives in the server.
 */
#include "support/XvfbSupport.h"

#include <QRegularExpression>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Closes the connection on each return path. Methods declare it first, so it is destroyed after
// the replies, which XCB allocates with malloc and which are therefore released with free.
struct TConnection {
  explicit TConnection(const QString& display) : C(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {}
  ~TConnection() { xcb_disconnect(C); }
  xcb_screen_t* Screen() const { return xcb_setup_roots_iterator(xcb_get_setup(C)).data; }
  xcb_connection_t* C;
};
}  // namespace

TXvfb::TXvfb(QSize root) {
  // Nobody reads its warnings; a full pipe would stop the server mid-test.
  FServer.setStandardErrorFile(QProcess::nullDevice());
  // With -displayfd 1 the server picks a free display itself and writes its number to standard
  // output once it is ready, so parallel tests do not collide. "7" and a newline become ":7".
  FServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(root.width()).arg(root.height()),
                                         QStringLiteral("-noreset"), QStringLiteral("+extension"), QStringLiteral("RANDR"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QByteArray out;
  while (!out.contains('\n') && FServer.waitForReadyRead(10000)) out += FServer.readAllStandardOutput();
  // Without a number FDisplay stays empty, which is how Started() reports the failure.
  if (out.trimmed().isEmpty()) return;
  FDisplay = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
}

TXvfb::~TXvfb() {
  // A polite termination lets the server remove its lock file and socket.
  FServer.terminate();
  FServer.waitForFinished(5000);
}

QProcessEnvironment TXvfb::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), FDisplay);
  // With a Wayland display or a forced Qt platform left in place, a program could open its windows
  // somewhere other than on this server.
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  return env;
}

QString TXvfb::SetMonitors(const QStringList& monitors) {
  // Example: "*left 1920x1080+0+0" gives the name "*left" and the geometry
  // "1920/508x1080/286+0+0". Offsets are unsigned here, so a negative one is rejected as a bad
  // monitor.
  static const QRegularExpression kSpec(QStringLiteral(R"(^(\*?)(\w+) (\d+)x(\d+)\+(\d+)\+(\d+)$)"));
  for (int i = 0; i < monitors.size(); ++i) {
    const QRegularExpressionMatch m = kSpec.match(monitors[i]);
    if (!m.hasMatch()) return QStringLiteral("bad monitor: ") + monitors[i];
    const QString geometry = QStringLiteral("%1/508x%2/286+%3+%4").arg(m.captured(3), m.captured(4), m.captured(5), m.captured(6));
    QProcess x;
    x.setProcessEnvironment(Environment());
    x.start(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), m.captured(1) + m.captured(2), geometry,
                                       i == 0 ? QStringLiteral("screen") : QStringLiteral("none")});
    // The first failure ends the loop; monitors set before it remain.
    if (!x.waitForFinished(10000) || x.exitCode() != 0) return QString::fromUtf8(x.readAllStandardError());
  }
  return QString();
}

bool TXvfb::SetOutputEdid(const QString& output, const QByteArray& edid) const {
  TConnection c(FDisplay);
  std::unique_ptr<xcb_randr_get_screen_resources_current_reply_t, decltype(&std::free)> res(
      xcb_randr_get_screen_resources_current_reply(c.C, xcb_randr_get_screen_resources_current(c.C, c.Screen()->root), nullptr),
      &std::free);
  if (!res) return false;
  const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(res.get());
  for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(res.get()); ++i) {
    std::unique_ptr<xcb_randr_get_output_info_reply_t, decltype(&std::free)> info(
        xcb_randr_get_output_info_reply(c.C, xcb_randr_get_output_info(c.C, outputs[i], res->config_timestamp), nullptr), &std::free);
    // An output whose details cannot be read is skipped like one with another name; if none
    // matches, the result is false.
    if (!info || QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                   xcb_randr_get_output_info_name_length(info.get())) != output)
      continue;
    // The atom is created when the server does not have it yet, so the property can be set on a
    // fresh server.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(xcb_intern_atom_reply(c.C, xcb_intern_atom(c.C, 0, 4, "EDID"), nullptr),
                                                                       &std::free);
    if (!atom) return false;
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c.C, xcb_randr_change_output_property_checked(c.C, outputs[i], atom->atom, XCB_ATOM_INTEGER, 8, XCB_PROP_MODE_REPLACE,
                                                                         uint32_t(edid.size()), edid.constData())),
        &std::free);
    // The checked request waits for the server's verdict, so the property is in place when this
    // returns true.
    return !error;
  }
  return false;
}

QImage TXvfb::ReadRoot() const {
  TConnection c(FDisplay);
  const xcb_screen_t* s = c.Screen();
  const int w = s->width_in_pixels, h = s->height_in_pixels;
  QImage out(w, h, QImage::Format_RGB32);
  // In bands: one reply for a whole 4K root would pass the server's reply limit.
  const int band = 256;
  for (int y = 0; y < h; y += band) {
    // The last band is shorter: for a height of 1080, the band at 1024 has 56 rows.
    const int rows = std::min(band, h - y);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(
        xcb_get_image_reply(c.C, xcb_get_image(c.C, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, int16_t(y), uint16_t(w),
                                               uint16_t(rows), ~0u),
                            nullptr),
        &std::free);
    // Rows are taken as four bytes per pixel without padding; a shorter reply yields a null image
    // instead of a read past its end.
    if (!r || xcb_get_image_data_length(r.get()) < w * rows * 4) return QImage();
    const uint8_t* data = xcb_get_image_data(r.get());
    for (int row = 0; row < rows; ++row) {
      QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y + row));
      std::memcpy(line, data + size_t(row) * size_t(w) * 4, size_t(w) * 4);
      // At depth 24 the fourth byte carries no colour, so it is set to opaque to make pixels
      // comparable with ordinary QRgb values.
      for (int x = 0; x < w; ++x) line[x] |= 0xFF000000u;
    }
  }
  return out;
}

quint32 TXvfb::RootPixmapProperty(const char* name) const {
  TConnection c(FDisplay);
  // Here the atom is looked up without being created: a name the server has never seen means no
  // such property, hence 0.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c.C, xcb_intern_atom(c.C, 1, uint16_t(strlen(name)), name), nullptr), &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return 0;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> p(
      xcb_get_property_reply(c.C, xcb_get_property(c.C, 0, c.Screen()->root, atom->atom, XCB_ATOM_PIXMAP, 0, 1), nullptr),
      &std::free);
  // A missing property or one of another type returns no value bytes, so the length check covers
  // both before the 32-bit id is read.
  if (!p || xcb_get_property_value_length(p.get()) != 4) return 0;
  return *static_cast<quint32*>(xcb_get_property_value(p.get()));
}

bool TXvfb::PixmapExists(quint32 pixmap) const {
  TConnection c(FDisplay);
  xcb_generic_error_t* e = nullptr;
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
      xcb_get_geometry_reply(c.C, xcb_get_geometry(c.C, pixmap), &e), &std::free);
  // A missing pixmap produces an error instead of a reply; the error belongs to the caller, and
  // freeing null is harmless.
  std::free(e);
  return g != nullptr;
}

bool TXvfb::SelectionOwned(const char* selection) const {
  TConnection c(FDisplay);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c.C, xcb_intern_atom(c.C, 0, uint16_t(strlen(selection)), selection), nullptr), &std::free);
  if (!atom) return false;
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(c.C, xcb_get_selection_owner(c.C, atom->atom), nullptr), &std::free);
  return owner && owner->owner != XCB_NONE;
}

bool TXvfb::RequestClose(quint32 window) const {
  TConnection c(FDisplay);
  auto atom = [&](const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c.C, xcb_intern_atom(c.C, 0, uint16_t(strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events that client selected.
  const xcb_void_cookie_t sent = xcb_send_event_checked(c.C, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  // A round trip before we hang up: the server drops requests it has not yet carried out
  // from a client that is gone, and under load a plain flush-and-close loses the event.
  xcb_generic_error_t* error = xcb_request_check(c.C, sent);
  std::free(error);
  return error == nullptr;
}
