// Hot keys on Wayland: the desktop's GlobalShortcuts portal. The desktop decides (it may ask
// the user), so a key is requested here and its refusal arrives later.
#include "platform/HotKeys.h"

#ifdef KORVEX_HAVE_DBUS
#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusError>
#include <QKeySequence>
#include <QRandomGenerator>

#include <map>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One entry of the list BindShortcuts takes. The two operators below must write and read the
// fields in the same order, as that order makes up the D-Bus signature.
struct TPortalShortcut {
  QString Id;
  QVariantMap Properties;
};
}  // namespace

// The macro has to stand at global scope, so the unnamed namespace is closed around it and opened
// again.
Q_DECLARE_METATYPE(TPortalShortcut)

namespace {
QDBusArgument& operator<<(QDBusArgument& a, const TPortalShortcut& s) {
  a.beginStructure();
  a << s.Id << s.Properties;
  a.endStructure();
  return a;
}
// Registering the type with Qt needs both directions, though this code only sends it.
const QDBusArgument& operator>>(const QDBusArgument& a, TPortalShortcut& s) {
  a.beginStructure();
  a >> s.Id >> s.Properties;
  a.endStructure();
  return a;
}

// Triggers as the portal takes them: "CTRL+ALT+n".
QString Trigger(QKeyCombination key) {
  QString t;
  if (key.keyboardModifiers() & Qt::ControlModifier) t += QStringLiteral("CTRL+");
  if (key.keyboardModifiers() & Qt::AltModifier) t += QStringLiteral("ALT+");
  if (key.keyboardModifiers() & Qt::ShiftModifier) t += QStringLiteral("SHIFT+");
  // The key alone, since its modifiers are already in t. Ctrl+Alt+N becomes "CTRL+ALT+n", while a
  // longer name such as "F5" keeps its case.
  const QString name = QKeySequence(key.key()).toString(QKeySequence::PortableText);
  return t + (name.size() == 1 ? name.toLower() : name);
}

}  // namespace

// The constructor asks for a session; the answer stores it and binds the keys collected so far.
// After that each change to FKeys sends the whole set again. Answers come back through OnResponse,
// which finds the waiting function in FPending by the path of the request.
class THotKeysPortal final : public THotKeys, protected QDBusContext {
  Q_OBJECT
public:
  explicit THotKeysPortal(QDBusConnection bus) : FBus(std::move(bus)) {
    // Both types must be registered before Bind sends a list of them.
    qDBusRegisterMetaType<TPortalShortcut>();
    qDBusRegisterMetaType<QList<TPortalShortcut>>();
    FBus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(OnActivated(QDBusMessage)));
    Request(QStringLiteral("CreateSession"), {}, [this](uint code, const QVariantMap& results) {
      FSession = results.value(QStringLiteral("session_handle")).toString();
      if (code != 0 || FSession.isEmpty()) {
        // From here on Register gives this reason and asks for nothing.
        FWhy = QStringLiteral("not available on this desktop (the shortcuts portal refused a session)");
        return;
      }
      Bind();
    }, {{QStringLiteral("session_handle_token"), Token()}});
  }

  QString NotAvailable() const override { return FWhy; }

  QString Register(int id, QKeyCombination key) override {
    if (!FWhy.isEmpty()) return FWhy;
    // Kept even while the session is still being set up: Bind does nothing then, and the session's
    // answer binds it.
    FKeys[id] = key;
    Bind();
    return QString();  // asked; a refusal comes as RegistrationFailed
  }

  void Unregister(int id) override {
    // An unknown id sends no request.
    if (FKeys.erase(id) > 0) Bind();
  }

public slots:
  // (o session, s shortcut, t timestamp, a{sv} options)
  void OnActivated(const QDBusMessage& signal) {
    const QVariantList args = signal.arguments();
    // The signal names the session it belongs to; presses for other sessions are ignored.
    if (args.size() < 2 || args.at(0).value<QDBusObjectPath>().path() != FSession) return;
    const QString shortcut = args.at(1).toString();
    // "korvex-" is 7 characters, so "korvex-12" gives id 12. Text with another beginning may
    // convert to some number too, which is why the prefix is tested before anything is emitted.
    const auto it = FKeys.find(shortcut.mid(7).toInt());
    if (shortcut.startsWith(QLatin1String("korvex-")) && it != FKeys.end()) emit Activated(it->second);
  }

  void OnResponse(uint code, const QVariantMap& results) {
    // message() comes from QDBusContext and is valid only while D-Bus is calling this slot.
    const QString path = message().path();
    const auto it = FPending.find(path);
    if (it == FPending.end()) return;
    // Taken out of the map before it runs, because the function may call Bind, which adds a new
    // entry to FPending.
    auto done = std::move(it->second);
    FPending.erase(it);
    // Each request has a path of its own, so without this the connections would pile up.
    FBus.disconnect(kService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
    done(code, results);
  }

private:
  using TDone = std::function<void(uint, const QVariantMap&)>;

  // Letters and digits only, because the token becomes part of an object path.
  static QString Token() { return QStringLiteral("korvex%1").arg(QRandomGenerator::global()->generate()); }

  // A portal call answers later, on a request object whose path the caller can know first.
  void Request(const QString& method, QVariantList args, TDone done, QVariantMap options) {
    const QString token = Token();
    options.insert(QStringLiteral("handle_token"), token);
    // The portal builds the path from the caller's bus name: ":1.42" loses its colon and becomes
    // "1_42", giving ".../request/1_42/" and the token.
    QString sender = FBus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    FPending[path] = std::move(done);
    // Connected before the call goes out; a quick answer would be missed otherwise.
    FBus.connect(kService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    // The options come last in the arguments of both methods called here.
    args << options;
    call.setArguments(args);
    FBus.asyncCall(call);
  }

  // The whole set each time: the portal keeps what was bound last.
  void Bind() {
    // No session yet: its answer calls Bind again with whatever FKeys holds by then.
    if (FSession.isEmpty()) return;
    QList<TPortalShortcut> shortcuts;
    for (const auto& [id, key] : FKeys)
      shortcuts.push_back({QStringLiteral("korvex-%1").arg(id),
                           {{QStringLiteral("description"), QStringLiteral("Korvex %1").arg(id)},
                            {QStringLiteral("preferred_trigger"), Trigger(key)}}});
    // A copy, since FKeys may change before the answer arrives and a refusal concerns the keys
    // that were sent. The answer covers the set as a whole, so every id in it is reported.
    const std::map<int, QKeyCombination> asked = FKeys;
    Request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(FSession)), QVariant::fromValue(shortcuts), QString()},
            [this, asked](uint code, const QVariantMap&) {
              if (code == 0) return;
              for (const auto& [id, key] : asked) emit RegistrationFailed(id, QStringLiteral("the desktop refused the shortcut"));
            },
            {});
  }

  QDBusConnection FBus;
  QString FSession;
  QString FWhy;
  std::map<int, QKeyCombination> FKeys;
  std::map<QString, TDone> FPending;
};

std::unique_ptr<THotKeys> CreatePortalHotKeys() {
  // The session bus of the environment as it is now (the toolkit's own keeps the first one).
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  // The address is part of the connection's name because Qt hands back an existing connection for
  // a known name; a changed address thus gets a new one.
  QDBusConnection bus = address.isEmpty() ? QDBusConnection::sessionBus()
                                          : QDBusConnection::connectToBus(address, QStringLiteral("korvex-hotkeys ") + address);
  if (!bus.isConnected()) return nullptr;
  // Offered when the portal answers for the interface's version.
  QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get.setArguments({kInterface, QStringLiteral("version")});
  // Waits up to 3000 ms while the program's windows keep working. An error or a timeout counts as
  // no portal.
  const QDBusMessage reply = bus.call(get, QDBus::BlockWithGui, 3000);
  if (reply.type() != QDBusMessage::ReplyMessage) return nullptr;
  return std::make_unique<THotKeysPortal>(bus);
}

#include "HotKeysPortal.moc"
#else
// Built without D-Bus, this looks to the caller like a desktop with no portal.
std::unique_ptr<THotKeys> CreatePortalHotKeys() { return nullptr; }
#endif
