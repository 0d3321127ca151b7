/*
 * Sends a message to the session bus's notification service and reports whether it answered; a
 * build without D-Bus only returns the reason.
 */
#include "platform/DesktopNotification.h"

#ifdef KORVEX_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

bool ShowDesktopNotification(const QString& title, const QString& text, int timeoutMs, QString* why) {
  // D-Bus arguments are typed: the id must be unsigned, hence 0u, and 0 replaces no earlier
  // message.
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                                                  QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // app name, replaces id, icon, summary, body, actions, hints, timeout
  m << QStringLiteral("Korvex Wallpaper") << 0u << QStringLiteral("korvex") << title << text << QStringList() << QVariantMap() << timeoutMs;
  // Blocks the calling thread for at most three seconds; a time-out comes back as an error
  // message, not as a reply.
  const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 3000);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  if (why) *why = QStringLiteral("No desktop notifications: ") + reply.errorMessage();
  return false;
}
#else
bool ShowDesktopNotification(const QString&, const QString&, int, QString* why) {
  if (why) *why = QStringLiteral("Desktop notifications are not available here.");
  return false;
}
#endif
