#pragma once
// libcurl and libproxy, loaded at the first transfer. Together they bring some thirty
// libraries (TLS, Kerberos, LDAP, SSH, ...) that every start of the program would otherwise
// load and relocate, though most runs never go online.

#include <QString>
#include <curl/curl.h>

struct TCurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* handle);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// Null when libcurl cannot be loaded; *why then says what is missing. Loaded once, never unloaded.
const TCurlLibrary* CurlLibrary(QString* why = nullptr);

// The desktop's proxy settings (GNOME, KDE, environment, PAC) through libproxy; absent
// when it is not installed. Same lifetime.
struct TProxyLibrary {
  void* (*factory_new)();
  char** (*get_proxies)(void* factory, const char* url);
  void (*free_proxies)(char** proxies);
};
const TProxyLibrary* ProxyLibrary();
