/*
 * Subscribes to logind's sleep signal on the system bus and passes on the waking half as Resumed.
 * Without D-Bus support or a bus connection FConnected stays false, and Available gives the
 * reason.
 */
#include "platform/ResumeWatch.h"

#if defined(KORVEX_HAVE_DBUS) && !defined(_WIN32)
#include <QDBusConnection>
#endif

TResumeWatch::TResumeWatch(QObject* parent) : QObject(parent) {
#if defined(KORVEX_HAVE_DBUS) && !defined(_WIN32)
  QDBusConnection bus = QDBusConnection::systemBus();
  if (bus.isConnected())
    FConnected = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                             SLOT(PrepareForSleep(bool)));
#endif
}

bool TResumeWatch::Available(QString* why) const {
  if (!FConnected && why) *why = QStringLiteral("Waking from sleep cannot be told on this system (no system bus).");
  return FConnected;
}

void TResumeWatch::PrepareForSleep(bool start) {
  // The signal comes twice: true before sleep, false after waking.
  if (!start) Q_EMIT Resumed();
}
