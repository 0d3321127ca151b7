// GLib names a member "signals", which Qt defines as a macro: GLib comes first.
#include <libsecret/secret.h>

#include "platform/Keyring.h"

#ifdef KORVEX_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#endif
#include <dlfcn.h>
#include <mutex>

namespace {
const char* const kService = "org.freedesktop.secrets";

// Entry points looked up at run time, so the program starts without libsecret. The signatures must
// match the library's, as dlsym checks none of them.
struct TSecretApi {
  gboolean (*store)(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*, GError**, ...);
  gchar* (*lookup)(const SecretSchema*, GCancellable*, GError**, ...);
  gboolean (*clear)(const SecretSchema*, GCancellable*, GError**, ...);
  void (*free_password)(gchar*);
  void (*error_free)(GError*);
};

const TSecretApi* SecretApi(QString* why) {
  static TSecretApi api{};
  static bool ok = false;
  static QString failure;
  static std::once_flag once;
  // Tried once per process, whichever thread asks first. Later calls get the same result, so a
  // library installed meanwhile is found only after a restart.
  std::call_once(once, [] {
    // Never closed, so the pointers taken from it stay valid.
    void* lib = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      failure = QStringLiteral("The keyring library (libsecret) is not installed.");
      return;
    }
    api.store = reinterpret_cast<decltype(api.store)>(dlsym(lib, "secret_password_store_sync"));
    api.lookup = reinterpret_cast<decltype(api.lookup)>(dlsym(lib, "secret_password_lookup_sync"));
    api.clear = reinterpret_cast<decltype(api.clear)>(dlsym(lib, "secret_password_clear_sync"));
    api.free_password = reinterpret_cast<decltype(api.free_password)>(dlsym(lib, "secret_password_free"));
    // This one belongs to GLib; dlsym finds it because it also searches the libraries that
    // libsecret depends on.
    api.error_free = reinterpret_cast<decltype(api.error_free)>(dlsym(lib, "g_error_free"));
    // All or nothing: a caller that gets the table can use each entry without testing it.
    ok = api.store && api.lookup && api.clear && api.free_password && api.error_free;
    if (!ok) failure = QStringLiteral("The keyring library (libsecret) is too old.");
  });
  if (!ok && why) *why = failure;
  return ok ? &api : nullptr;
}

const SecretSchema* MailSchema() {
  // The names and types here set what the variadic calls below must pass: strings for host and
  // user, an int for port. The compiler cannot check that. Static, so the pointer returned stays
  // valid.
  static const SecretSchema schema = {
      "org.korvex.Wallpaper.Mail",
      SECRET_SCHEMA_NONE,
      {{"host", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Takes over the error: its text is copied before the library's own function frees it. Without an
// error or a text the fixed sentence is used.
TKeyringAnswer Failure(const TSecretApi* api, GError* error) {
  TKeyringAnswer a;
  a.Status = ksFailed;
  a.Error = error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("The keyring refused.");
  if (error) api->error_free(error);
  return a;
}

// Ready to ask: the library and a keyring; else the answer to give.
const TSecretApi* Ready(TKeyringAnswer* refusal) {
  QString why;
  // The keyring is looked for before the library, so libsecret is not loaded on a desktop without
  // one.
  if (!KeyringAvailable(&why)) {
    refusal->Status = ksUnavailable;
    refusal->Error = why;
    return nullptr;
  }
  const TSecretApi* api = SecretApi(&why);
  if (!api) {
    refusal->Status = ksUnavailable;
    refusal->Error = why;
  }
  return api;
}
}  // namespace

bool KeyringAvailable(QString* why) {
#ifdef KORVEX_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    if (why) *why = QStringLiteral("No session bus: no keyring can be asked.");
    return false;
  }
  QDBusConnectionInterface* names = bus.interface();
  if (names && names->isServiceRegistered(QString::fromLatin1(kService)).value()) return true;
  // A service that is not running yet will do if the bus can start it on demand. Without a bus
  // interface the default reply is invalid and the test below fails.
  const QDBusReply<QStringList> startable = names ? names->call(QStringLiteral("ListActivatableNames")) : QDBusReply<QStringList>();
  if (startable.isValid() && startable.value().contains(QString::fromLatin1(kService))) return true;
  if (why) *why = QStringLiteral("No keyring (Secret Service) runs on this desktop.");
  return false;
#else
  if (why) *why = QStringLiteral("This build cannot reach a keyring.");
  return false;
#endif
}

TKeyringAnswer StoreMailPassword(const QString& host, int port, const QString& user, const QString& password) {
  TKeyringAnswer a;
  const TSecretApi* api = Ready(&a);
  if (!api) return a;
  GError* error = nullptr;
  // Named variables, because the pointers passed on must stay valid throughout the call.
  const QByteArray h = host.toUtf8(), u = user.toUtf8(), p = password.toUtf8();
  // Only the title shown for the entry; lookup and removal go by host, port and user.
  const QByteArray label = "Korvex Wallpaper mail: " + u + "@" + h;
  // The final nullptr ends the list of names and values. An entry with the same three values is
  // updated, not doubled.
  if (!api->store(MailSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.constData(), nullptr, &error, "host",
                  h.constData(), "port", port, "user", u.constData(), nullptr))
    return Failure(api, error);
  a.Status = ksOk;
  return a;
}

TKeyringAnswer LookupMailPassword(const QString& host, int port, const QString& user) {
  TKeyringAnswer a;
  const TSecretApi* api = Ready(&a);
  if (!api) return a;
  GError* error = nullptr;
  const QByteArray h = host.toUtf8(), u = user.toUtf8();
  gchar* secret = api->lookup(MailSchema(), nullptr, &error, "host", h.constData(), "port", port, "user", u.constData(), nullptr);
  // The error is tested first, because a null secret comes back both on failure and when nothing
  // matches.
  if (error) return Failure(api, error);
  if (!secret) {
    a.Status = ksNotFound;
    return a;
  }
  a.Secret = QString::fromUtf8(secret);
  // The text has been copied into a.Secret. The library's own function wipes the memory before
  // freeing it.
  api->free_password(secret);
  a.Status = ksOk;
  return a;
}

TKeyringAnswer ClearMailPassword(const QString& host, int port, const QString& user) {
  TKeyringAnswer a;
  const TSecretApi* api = Ready(&a);
  if (!api) return a;
  GError* error = nullptr;
  const QByteArray h = host.toUtf8(), u = user.toUtf8();
  const gboolean removed = api->clear(MailSchema(), nullptr, &error, "host", h.constData(), "port", port, "user", u.constData(), nullptr);
  // As with lookup, false alone does not tell a failure from an entry that was never there. Only
  // without an error does it mean ksNotFound.
  if (error) return Failure(api, error);
  a.Status = removed ? ksOk : ksNotFound;
  return a;
}
