#pragma once
// libcurl and libproxy, loaded at the first transfer. Together they bring some thirty
// libraries (TLS, Kerberos, LDAP, SSH, ...) that every start of the program would otherwise
// load and relocate, though most runs never go online.

#include <QByteArray>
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
  // MIME messages, for mail.
  curl_mime* (*mime_init)(CURL* handle);
  void (*mime_free)(curl_mime* mime);
  curl_mimepart* (*mime_addpart)(curl_mime* mime);
  CURLcode (*mime_data)(curl_mimepart* part, const char* data, size_t size);
  CURLcode (*mime_filedata)(curl_mimepart* part, const char* file);
  CURLcode (*mime_filename)(curl_mimepart* part, const char* name);
  CURLcode (*mime_type)(curl_mimepart* part, const char* type);
  CURLcode (*mime_encoder)(curl_mimepart* part, const char* encoding);
  CURLcode (*mime_subparts)(curl_mimepart* part, curl_mime* subparts);
  CURLcode (*mime_headers)(curl_mimepart* part, curl_slist* headers, int takeOwnership);
};

// Null when libcurl cannot be loaded; *why then says what is missing. Loaded once, never unloaded.
const TCurlLibrary* CurlLibrary(QString* why = nullptr);

// The certificate authorities to trust instead of the system's: the file set here (korvexctl
// --cafile), else $CURL_CA_BUNDLE; empty for the system's store.
void SetTrustedCaFile(const QString& file);
QByteArray TrustedCaFile();

// The desktop's proxy settings (GNOME, KDE, environment, PAC) through libproxy; absent
// when it is not installed. Same lifetime.
struct TProxyLibrary {
  void* (*factory_new)();
  char** (*get_proxies)(void* factory, const char* url);
  void (*free_proxies)(char** proxies);
};
const TProxyLibrary* ProxyLibrary();
