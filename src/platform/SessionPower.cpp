/*
 * Asks the operating system to suspend or power off, with one of three implementations chosen at
 * build time: logind over D-Bus, the Windows API, or a plain "not available". The D-Bus version
 * first asks whether the action is possible, then requests it, and looks up the blocking programs
 * only after a refusal.
 */
#include "platform/SessionPower.h"

#ifdef _WIN32
#include <windows.h>
#include <powrprof.h>
#elif defined(KORVEX_HAVE_DBUS)
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QStringList>
#endif

namespace {
QString ActionName(TSessionRequest r) { return r == srSuspend ? QStringLiteral("Sleep") : QStringLiteral("Shut down"); }
}  // namespace

#if defined(KORVEX_HAVE_DBUS) && !defined(_WIN32)
namespace {
// The fields follow the order of the struct in logind's ListInhibitors reply: four strings, then
// two unsigned numbers. D-Bus structures are read by position, so the order in both operators must
// stay the same.
struct TInhibitor {
  QString What, Who, Why, Mode;
  uint Uid = 0, Pid = 0;
};

const QDBusArgument& operator>>(const QDBusArgument& a, TInhibitor& i) {
  a.beginStructure();
  a >> i.What >> i.Who >> i.Why >> i.Mode >> i.Uid >> i.Pid;
  a.endStructure();
  return a;
}
// Nothing here sends an inhibitor, but registering the type with Qt D-Bus needs both directions.
QDBusArgument& operator<<(QDBusArgument& a, const TInhibitor& i) {
  a.beginStructure();
  a << i.What << i.Who << i.Why << i.Mode << i.Uid << i.Pid;
  a.endStructure();
  return a;
}

// Only builds the message; the caller adds arguments and sends it.
QDBusMessage Manager(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                        QStringLiteral("org.freedesktop.login1.Manager"), method);
}

// The programs that block this kind of request right now, as "who (why)".
QStringList Blockers(QDBusConnection& bus, TSessionRequest r) {
  const QDBusMessage reply = bus.call(Manager(QStringLiteral("ListInhibitors")), QDBus::Block, 5000);
  // A failed query counts as no blockers, since the list only adds detail to a refusal already
  // being reported.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  const QList<TInhibitor> all = qdbus_cast<QList<TInhibitor>>(reply.arguments().first());
  const QString what = r == srSuspend ? QStringLiteral("sleep") : QStringLiteral("shutdown");
  QStringList out;
  // What is a colon-separated list such as "sleep:idle", so it is split and compared by whole
  // words. Inhibitors in "delay" mode merely postpone the action and are left out.
  for (const TInhibitor& i : all)
    if (i.Mode == QLatin1String("block") && i.What.split(QLatin1Char(':')).contains(what))
      out << i.Who + QStringLiteral(" (") + i.Why + QLatin1Char(')');
  return out;
}
}  // namespace
Q_DECLARE_METATYPE(TInhibitor)

bool RequestSessionPower(TSessionRequest request, QString* why) {
  qDBusRegisterMetaType<TInhibitor>();
  qDBusRegisterMetaType<QList<TInhibitor>>();
  QDBusConnection bus = QDBusConnection::systemBus();
  const QString name = ActionName(request);
  const bool suspend = request == srSuspend;
  const QDBusMessage can = bus.call(Manager(suspend ? QStringLiteral("CanSuspend") : QStringLiteral("CanPowerOff")), QDBus::Block, 5000);
  // An error, a timeout or an empty reply leaves the answer empty, which is handled below like a
  // "no".
  const QString answer = can.type() == QDBusMessage::ReplyMessage && !can.arguments().isEmpty() ? can.arguments().first().toString() : QString();
  // "yes", or "challenge" (polkit will ask); "na" and "no" mean nothing may be tried.
  if (answer != QLatin1String("yes") && answer != QLatin1String("challenge")) {
    if (why) *why = name + QStringLiteral(" is not available on this computer.");
    return false;
  }
  QDBusMessage call = Manager(suspend ? QStringLiteral("Suspend") : QStringLiteral("PowerOff"));
  call << true;  // interactive: polkit may ask the user
  call.setInteractiveAuthorizationAllowed(true);
  // The call blocks while polkit may be waiting for the user's password, hence two minutes instead
  // of the five seconds given to the queries. Running out of time comes back as an error reply and
  // is reported as a refusal.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 120000);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  if (why) {
    *why = name + QStringLiteral(" was refused: ") + reply.errorMessage();
    const QStringList blockers = Blockers(bus, request);
    if (!blockers.isEmpty()) *why += QStringLiteral("\nBlocked by: ") + blockers.join(QStringLiteral(", "));
  }
  return false;
}
#elif defined(_WIN32)
bool RequestSessionPower(TSessionRequest request, QString* why) {
  if (request == srSuspend) {
    // The first FALSE selects sleep rather than hibernation.
    if (SetSuspendState(FALSE, FALSE, FALSE)) return true;
  } else {
    // The shut-down privilege first; programs with unsaved work may still say no.
    HANDLE token = nullptr;
    // Windows gives processes this privilege switched off, so it has to be enabled before the
    // shutdown call. If that does not work, ExitWindowsEx fails and the refusal below is reported.
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
      TOKEN_PRIVILEGES p{};
      LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &p.Privileges[0].Luid);
      p.PrivilegeCount = 1;
      p.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
      AdjustTokenPrivileges(token, FALSE, &p, 0, nullptr, nullptr);
      CloseHandle(token);
    }
    // No force flag is passed, so programs may still object. Success means the shutdown has begun,
    // not that it will complete.
    if (ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF, SHTDN_REASON_FLAG_PLANNED)) return true;
  }
  if (why) *why = ActionName(request) + QStringLiteral(" was refused by the system.");
  return false;
}
#else
bool RequestSessionPower(TSessionRequest request, QString* why) {
  if (why) *why = ActionName(request) + QStringLiteral(" is not available on this computer.");
  return false;
}
#endif
