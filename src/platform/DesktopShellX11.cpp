// The desktop commands on X11 with an EWMH window manager (every common one is). Windows are
// found by their _NET_WM_WINDOW_TYPE among the root's children and the frames' children.
#include "platform/DesktopShell.h"
#include "platform/XcbReply.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const QString kNoX11 = QStringLiteral("not available on this desktop (no X display)");
const QString kNoWm = QStringLiteral("not available on this desktop (no window manager that offers it)");

class TX11 {
public:
  TX11() {
    // Under Wayland a DISPLAY may exist as well, but it shows only the X programs' windows, so it
    // is not used.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
    int screen = 0;
    C = xcb_connect(nullptr, &screen);
    // xcb_connect does not return null on failure; the error must be asked for, and even a failed
    // connection has to be released.
    if (xcb_connection_has_error(C)) {
      xcb_disconnect(C);
      C = nullptr;
      return;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(C));
    // DISPLAY can name a screen: ":0.1" gives 1, so the iterator moves on once from the first
    // root.
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    Root = it.data->root;
  }
  ~TX11() {
    if (C) xcb_disconnect(C);
  }
  explicit operator bool() const { return C != nullptr; }

  xcb_atom_t Atom(const char* name) { return XcbAtom(C, name); }

  std::vector<xcb_atom_t> Atoms(xcb_window_t w, xcb_atom_t property) {
    TXcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(C, xcb_get_property(C, 0, w, property, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!r || r->type != XCB_ATOM_ATOM || r->format != 32) return {};
    const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    std::vector<xcb_atom_t> atoms;
    for (int i = 0, n = xcb_get_property_value_length(r.get()) / 4; i < n; ++i) atoms.push_back(a[i]);
    return atoms;
  }

  std::vector<xcb_window_t> Children(xcb_window_t w) {
    TXcbReply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(C, xcb_query_tree(C, w), nullptr));
    if (!r) return {};
    const xcb_window_t* c = xcb_query_tree_children(r.get());
    std::vector<xcb_window_t> children;
    for (int i = 0, n = xcb_query_tree_children_length(r.get()); i < n; ++i) children.push_back(c[i]);
    return children;
  }

  // Windows of the type, managed (inside a frame) or not, shown or hidden.
  std::vector<xcb_window_t> WindowsOfType(const char* typeName) {
    const xcb_atom_t typeProp = Atom("_NET_WM_WINDOW_TYPE"), type = Atom(typeName);
    std::vector<xcb_window_t> found;
    auto check = [&](xcb_window_t w) {
      for (xcb_atom_t a : Atoms(w, typeProp))
        if (a == type) {
          found.push_back(w);
          return true;
        }
      return false;
    };
    // Children are examined only when the top window does not match, so a window and its child are
    // not both listed.
    for (xcb_window_t top : Children(Root))
      if (!check(top))
        for (xcb_window_t inner : Children(top)) check(inner);
    return found;
  }

  bool WmSupports(const char* name) {
    const xcb_atom_t wanted = Atom(name);
    for (xcb_atom_t a : Atoms(Root, Atom("_NET_SUPPORTED")))
      if (a == wanted) return true;
    return false;
  }

  // Sends a request in the form EWMH prescribes: a client message to the root, with the event
  // masks that reach the window manager. The window concerned travels inside the message. data may
  // hold at most five values; the rest stay zero.
  void SendToRoot(xcb_window_t about, xcb_atom_t type, std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = about;
    e.type = type;
    int i = 0;
    for (uint32_t d : data) e.data.data32[i++] = d;
    xcb_send_event(C, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    Sync();
  }

  // The server answers in order, so this reply, otherwise unused, proves that the earlier requests
  // were handled. Without it they could still be queued when the destructor disconnects.
  void Sync() { std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr)); }

  xcb_connection_t* C = nullptr;
  xcb_window_t Root = 0;
};

// Showing works after hiding because WindowsOfType also finds unmapped windows. Empty text means
// the requests were sent; single windows are not checked.
QString SetTypeVisible(const char* type, bool visible, const QString& what) {
  TX11 x;
  if (!x) return kNoX11;
  const std::vector<xcb_window_t> windows = x.WindowsOfType(type);
  if (windows.empty()) return QStringLiteral("not available on this desktop (it has no ") + what + QLatin1Char(')');
  for (xcb_window_t w : windows) {
    if (visible) xcb_map_window(x.C, w);
    else xcb_unmap_window(x.C, w);
  }
  x.Sync();
  return QString();
}

// Detached, the result only tells whether the program started; otherwise it must finish within ten
// seconds with exit code 0. The search beforehand gives a missing tool its own message.
QString Run(const QString& program, const QStringList& args, bool detached) {
  if (QStandardPaths::findExecutable(program).isEmpty()) return QStringLiteral("not available on this desktop (no ") + program + QLatin1Char(')');
  if (detached) return QProcess::startDetached(program, args) ? QString() : QStringLiteral("cannot start ") + program;
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return QString();
}

bool DesktopIs(const char* name) {
  return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).contains(QLatin1String(name), Qt::CaseInsensitive);
}
}  // namespace

QString SetDesktopIconsVisible(bool visible) { return SetTypeVisible("_NET_WM_WINDOW_TYPE_DESKTOP", visible, QStringLiteral("desktop icon window")); }
QString SetTaskbarVisible(bool visible) { return SetTypeVisible("_NET_WM_WINDOW_TYPE_DOCK", visible, QStringLiteral("panel")); }

QString ShowDesktop(bool on) {
  TX11 x;
  if (!x) return kNoX11;
  // The message gets no answer, so a manager that lacks the feature has to be recognised
  // beforehand; otherwise the call would seem to have worked.
  if (!x.WmSupports("_NET_SHOWING_DESKTOP")) return kNoWm;
  x.SendToRoot(x.Root, x.Atom("_NET_SHOWING_DESKTOP"), {on ? 1u : 0u});
  return QString();
}

QString SetStayOnTop(unsigned long window, bool on) {
  TX11 x;
  if (!x) return kNoX11;
  if (!x.WmSupports("_NET_WM_STATE_ABOVE")) return kNoWm;
  // 1 add, 0 remove; source 2: a pager-like request the manager always honours.
  x.SendToRoot(xcb_window_t(window), x.Atom("_NET_WM_STATE"), {on ? 1u : 0u, x.Atom("_NET_WM_STATE_ABOVE"), 0u, 2u});
  return QString();
}

QString MonitorsOff() {
  TX11 x;
  if (!x) return kNoX11;
  TXcbReply<xcb_dpms_capable_reply_t> capable(xcb_dpms_capable_reply(x.C, xcb_dpms_capable(x.C), nullptr));
  if (!capable || !capable->capable) return QStringLiteral("not available on this desktop (the display has no power management)");
  xcb_dpms_enable(x.C);
  TXcbReply<xcb_generic_error_t> e(xcb_request_check(x.C, xcb_dpms_force_level_checked(x.C, XCB_DPMS_DPMS_MODE_OFF)));
  return e ? QStringLiteral("the display refused to power down") : QString();
}

QString StartScreenSaver() { return Run(QStringLiteral("xdg-screensaver"), {QStringLiteral("activate")}, false); }

QString OpenDisplaySettings() {
  const struct {
    const char* Desktop;
    const char* Program;
    const char* Args;
  } known[] = {
      {"GNOME", "gnome-control-center", "display"}, {"KDE", "systemsettings", "kcm_kscreen"},
      {"XFCE", "xfce4-display-settings", ""},      {"MATE", "mate-display-properties", ""},
      {"X-Cinnamon", "cinnamon-settings", "display"}, {"LXQt", "lxqt-config-monitor", ""},
      {"Budgie", "gnome-control-center", "display"},
  };
  // The first table entry whose desktop word is set wins. Empty Args give an empty list, not one
  // blank argument.
  for (const auto& k : known)
    if (DesktopIs(k.Desktop))
      return Run(QString::fromLatin1(k.Program), QString::fromLatin1(k.Args).split(QLatin1Char(' '), Qt::SkipEmptyParts), true);
  // Any desktop on X11: the RandR editor, when installed.
  return Run(QStringLiteral("arandr"), {}, true);
}

QString SetScreenSaver(int minutes, bool lock) {
  if (DesktopIs("GNOME") || DesktopIs("Budgie")) {
    // The setting is an unsigned number of seconds: 10 minutes are written as "uint32 600". The
    // lock is touched only when this worked, so the first failure is the one reported.
    QString why = Run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.session"), QStringLiteral("idle-delay"),
                                                     QStringLiteral("uint32 %1").arg(minutes * 60)}, false);
    if (why.isEmpty())
      why = Run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.screensaver"),
                                               QStringLiteral("lock-enabled"), lock ? QStringLiteral("true") : QStringLiteral("false")}, false);
    return why;
  }
  // The X server takes the time-out as a signed 16-bit number of seconds: 546 minutes are 32760
  // and fit, 547 would be 32820 and overflow. The lower bound of 1 matters because 0 would switch
  // the saver off.
  TX11 x;
  if (!x) return kNoX11;
  // The X server's own saver: its timeout only; locking belongs to a locker we do not know.
  xcb_set_screen_saver(x.C, int16_t(qBound(1, minutes, 546) * 60), 0, XCB_BLANKING_DEFAULT, XCB_EXPOSURES_DEFAULT);
  x.Sync();
  // With lock the text is not empty although the time-out was set; the caller learns that only
  // half was done.
  return lock ? QStringLiteral("the password is not available on this desktop; the time-out is set") : QString();
}
