// The RandR monitor list read with xcb. It follows the toolkit's xcb plug-in where settings depend
// on it: the monitor IDs come from the same EDID parser, so per-monitor settings keep their keys.
#include "platform/Screens.h"

#include "platform/XcbReply.h"

#include <QtGui/private/qedidparser_p.h>

#include <QByteArray>
#include <xcb/randr.h>

#include <algorithm>
#include <vector>

namespace {
QString AtomName(xcb_connection_t* c, xcb_atom_t atom) {
  TXcbReply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
  if (!r) return QString();
  return QString::fromUtf8(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
}

// The names drivers give the monitor's EDID block, in the order they are tried.
std::vector<xcb_atom_t> EdidAtoms(xcb_connection_t* c) {
  std::vector<xcb_atom_t> atoms;
  for (const char* name : {"EDID", "EDID_DATA", "XFree86_DDC_EDID1_RAWDATA"})
    if (const xcb_atom_t atom = XcbAtom(c, name, true); atom != XCB_ATOM_NONE) atoms.push_back(atom);
  return atoms;
}

QByteArray OutputEdid(xcb_connection_t* c, xcb_randr_output_t output, const std::vector<xcb_atom_t>& edidAtoms) {
  for (const xcb_atom_t atom : edidAtoms) {
    // 100 longs: the base block and its extensions as drivers report them.
    TXcbReply<xcb_randr_get_output_property_reply_t> r(xcb_randr_get_output_property_reply(
        c, xcb_randr_get_output_property(c, output, atom, XCB_ATOM_ANY, 0, 100, false, false), nullptr));
    if (!r || r->format != 8 || r->type != XCB_ATOM_INTEGER) continue;
    const int length = xcb_randr_get_output_property_data_length(r.get());
    if (length > 0) return QByteArray(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(r.get())), length);
  }
  return QByteArray();
}

QString EdidID(const QByteArray& edid) {
  QEdidParser parser;
  return parser.parse(edid) ? MonitorID(parser.manufacturer, parser.model, parser.serialNumber) : QString();
}

// The first four values of _NET_WORKAREA: the current desktop's.
QRect WorkArea(xcb_connection_t* c, xcb_window_t root) {
  const xcb_atom_t atom = XcbAtom(c, "_NET_WORKAREA", true);
  if (atom == XCB_ATOM_NONE) return QRect();
  TXcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 || xcb_get_property_value_length(r.get()) < 16) return QRect();
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

// Xft.dpi from the root's resource database, as the desktops set it; 0 when not set.
double XftDpi(xcb_connection_t* c, xcb_window_t root) {
  // The database is text of a few kilobytes; 64 KB bounds a hostile one.
  TXcbReply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 16384), nullptr));
  if (!r || r->format != 8) return 0;
  const QByteArray text(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
  for (const QByteArray& line : text.split('\n')) {
    if (!line.startsWith("Xft.dpi:")) continue;
    bool ok = false;
    const double dpi = line.mid(8).trimmed().toDouble(&ok);
    return ok && dpi > 0 && dpi < 10000 ? dpi : 0;
  }
  return 0;
}
}  // namespace

std::vector<TScreenInfo> ReadScreensX11(const char* display) {
  int screenNumber = 0;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> conn(xcb_connect(display, &screenNumber), &xcb_disconnect);
  xcb_connection_t* c = conn.get();
  if (xcb_connection_has_error(c)) return {};
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  if (!randr || !randr->present) return {};
  TXcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
  if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)) return {};
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return {};
  const xcb_window_t root = it.data->root;

  TXcbReply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
  if (!monitors || monitors->nMonitors == 0) return {};
  const QRect workArea = WorkArea(c, root);
  const double dpi = XftDpi(c, root);
  const std::vector<xcb_atom_t> edidAtoms = EdidAtoms(c);
  std::vector<TScreenInfo> out;
  for (auto m = xcb_randr_get_monitors_monitors_iterator(monitors.get()); m.rem; xcb_randr_monitor_info_next(&m)) {
    const xcb_randr_monitor_info_t* info = m.data;
    TScreenInfo s;
    s.Bounds = QRect(info->x, info->y, info->width, info->height);
    s.WorkArea = s.Bounds;
    s.Primary = info->primary != 0;
    s.DeviceName = AtomName(c, info->name);
    if (xcb_randr_monitor_info_outputs_length(info) > 0) s.DeviceID = EdidID(OutputEdid(c, xcb_randr_monitor_info_outputs(info)[0], edidAtoms));
    if (s.DeviceID.isEmpty()) s.DeviceID = s.DeviceName;
    s.Dpi = dpi > 0 ? dpi : 96;
    out.push_back(s);
  }
  // The work area is the desktop's, not a monitor's; with one monitor it is that monitor's.
  if (out.size() == 1 && workArea.isValid()) out.front().WorkArea = out.front().Bounds & workArea;
  // The primary leads, as the server and the toolkit list it; without one, the first is.
  std::stable_partition(out.begin(), out.end(), [](const TScreenInfo& s) { return s.Primary; });
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].Number = int(i);
    out[i].Primary = i == 0;
  }
  if (xcb_connection_has_error(c)) return {};
  return out;
}

bool X11ScreensStandForToolkit() {
  if (qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return false;
  for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                              "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
    if (!qEnvironmentVariableIsEmpty(scaling)) return false;
  return true;
}
