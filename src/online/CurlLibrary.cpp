/*
 * Offers libcurl and libproxy to the program as tables of function pointers. On Windows the curl
 * table holds directly linked functions and there is no proxy table; elsewhere the first call
 * opens the shared library and looks its functions up by name. Each of those loads runs under a
 * std::once_flag, so threads that arrive together wait for one attempt, and a failed attempt is
 * not repeated. The certificate file's path is separate state under its own mutex.
 */
#include "online/CurlLibrary.h"

#include <mutex>

namespace {
std::mutex caLock;
QByteArray caFile;
}  // namespace

void SetTrustedCaFile(const QString& file) {
  const std::lock_guard<std::mutex> guard(caLock);
  // An empty name brings the environment variable back into use, because TrustedCaFile tests for
  // emptiness at each call.
  caFile = file.toLocal8Bit();
}

QByteArray TrustedCaFile() {
  const std::lock_guard<std::mutex> guard(caLock);
  return caFile.isEmpty() ? qgetenv("CURL_CA_BUNDLE") : caFile;
}

#ifdef _WIN32
const TCurlLibrary* CurlLibrary(QString*) {
  // The order must match the fields of TCurlLibrary: several neighbours, such as mime_filename and
  // mime_type, share a signature, so a swap would still compile.
  static const TCurlLibrary direct{curl_global_init, curl_easy_init,    curl_easy_setopt,  curl_easy_perform,
                                   curl_easy_getinfo, curl_easy_cleanup, curl_easy_strerror, curl_slist_append,
                                   curl_slist_free_all, curl_mime_init,    curl_mime_free,    curl_mime_addpart,
                                   curl_mime_data,    curl_mime_filedata, curl_mime_filename, curl_mime_type,
                                   curl_mime_encoder, curl_mime_subparts, curl_mime_headers};
  return &direct;
}

const TProxyLibrary* ProxyLibrary() { return nullptr; }
#else
#include <dlfcn.h>

namespace {
// F is deduced from the field, which gives the cast its type. A missing name leaves null in the
// field and returns false, which ends the caller's && chain.
template <typename F>
bool Resolve(void* library, const char* name, F& into) {
  into = reinterpret_cast<F>(dlsym(library, name));
  return into != nullptr;
}

struct TLoaded {
  TCurlLibrary Api{};
  bool Ok = false;
  QString Why;
};

const TLoaded& LoadCurl() {
  static TLoaded loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    // RTLD_NOW binds the library's functions here, so an unresolved one fails this call and not a
    // later transfer.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      loaded.Why = QStringLiteral("The internet library (libcurl 4) is not installed: ") + QString::fromLocal8Bit(dlerror());
      return;
    }
    TCurlLibrary& a = loaded.Api;
    loaded.Ok = Resolve(lib, "curl_global_init", a.global_init) && Resolve(lib, "curl_easy_init", a.easy_init) &&
                Resolve(lib, "curl_easy_setopt", a.easy_setopt) && Resolve(lib, "curl_easy_perform", a.easy_perform) &&
                Resolve(lib, "curl_easy_getinfo", a.easy_getinfo) && Resolve(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                Resolve(lib, "curl_easy_strerror", a.easy_strerror) && Resolve(lib, "curl_slist_append", a.slist_append) &&
                Resolve(lib, "curl_slist_free_all", a.slist_free_all) && Resolve(lib, "curl_mime_init", a.mime_init) &&
                Resolve(lib, "curl_mime_free", a.mime_free) && Resolve(lib, "curl_mime_addpart", a.mime_addpart) &&
                Resolve(lib, "curl_mime_data", a.mime_data) && Resolve(lib, "curl_mime_filedata", a.mime_filedata) &&
                Resolve(lib, "curl_mime_filename", a.mime_filename) && Resolve(lib, "curl_mime_type", a.mime_type) &&
                Resolve(lib, "curl_mime_encoder", a.mime_encoder) && Resolve(lib, "curl_mime_subparts", a.mime_subparts) &&
                Resolve(lib, "curl_mime_headers", a.mime_headers);
    // One missing function refuses the whole table, so holders of a table need not test its
    // entries. global_init runs inside the call_once and is therefore finished before any caller
    // gets the table.
    if (!loaded.Ok) loaded.Why = QStringLiteral("The internet library (libcurl 4) is too old.");
    else a.global_init(CURL_GLOBAL_DEFAULT);
  });
  return loaded;
}
}  // namespace

const TCurlLibrary* CurlLibrary(QString* why) {
  const TLoaded& loaded = LoadCurl();
  if (!loaded.Ok && why) *why = loaded.Why;
  return loaded.Ok ? &loaded.Api : nullptr;
}

const TProxyLibrary* ProxyLibrary() {
  static TProxyLibrary api{};
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = dlopen("libproxy.so.1", RTLD_NOW | RTLD_LOCAL);
    // Testing lib first keeps dlsym from being called with a null handle.
    ok = lib && Resolve(lib, "px_proxy_factory_new", api.factory_new) &&
         Resolve(lib, "px_proxy_factory_get_proxies", api.get_proxies) &&
         Resolve(lib, "px_proxy_factory_free_proxies", api.free_proxies);
  });
  return ok ? &api : nullptr;
}
#endif
