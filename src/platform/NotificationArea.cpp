/*
 * Asks the session bus for a tray watcher first, then the X server for a tray's owner, and returns
 * no value where neither can tell.
 */
#include "platform/NotificationArea.h"

#ifdef KORVEX_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif

#if !defined(_WIN32)
#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {
bool StatusNotifierHostPresent() {
#ifdef KORVEX_HAVE_DBUS
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  // There is no interface object without a session bus, hence the null test.
  return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
#else
  return false;
#endif
}
}  // namespace

std::optional<bool> NotificationAreaPresent() {
#ifdef _WIN32
  return std::nullopt;
#else
  if (StatusNotifierHostPresent()) return true;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return std::nullopt;
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  // Also releases a connection that failed, as xcb requires.
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(c, xcb_disconnect);
  if (xcb_connection_has_error(c)) return std::nullopt;
  // The system tray protocol: a tray owns the selection _NET_SYSTEM_TRAY_S<screen>.
  const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr), &std::free);
  // The request asks only for an existing atom, so none means that no client has ever named this
  // tray selection.
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;  // no one ever asked for it
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &std::free);
  // The atom outlives the tray that used it, so only a current owner counts.
  return owner && owner->owner != XCB_NONE;
#endif
}
