/*
 * Broadcasts the countdown as one session-bus signal with the entry's id and two properties, and
 * keeps no state, so each call has to carry both the fraction and the visibility.
 */
#include "platform/TaskbarProgress.h"

#ifdef KORVEX_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>
#endif

bool SetTaskbarProgress(double fraction, bool visible, QString* why) {
#ifdef KORVEX_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    if (why) *why = QStringLiteral("no session bus");
    return false;
  }
  QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/korvex"),
                                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  // The docks find the entry by the desktop file the first run wrote.
  update << QStringLiteral("application://korvex.desktop")
         << QVariantMap{{QStringLiteral("progress"), qBound(0.0, fraction, 1.0)}, {QStringLiteral("progress-visible"), visible}};
  // A signal gets no reply: true means that the message was queued for the bus, not that a dock
  // drew it.
  if (bus.send(update)) return true;
  if (why) *why = bus.lastError().message();
  return false;
#else
  (void)fraction;
  (void)visible;
  if (why) *why = QStringLiteral("the taskbar's progress is not available on this system");
  return false;
#endif
}
