/*
 * Stores, reads and deletes mail passwords as generic credentials in the Windows Credential
 * Manager. Host, port and user together form the key, so a lookup or delete finds an entry only
 * with the same three values it was stored under. Failures come back as an answer with a status
 * and an error text.
 */
#include "platform/Keyring.h"

#include <windows.h>
#include <wincred.h>

namespace {
std::wstring TargetName(const QString& host, int port, const QString& user) {
  return (QStringLiteral("Korvex Wallpaper mail/") + user + QLatin1Char('@') + host + QLatin1Char(':') + QString::number(port))
      .toStdWString();
}

// Call this straight after the failed call: another API call may overwrite the thread's error
// code.
TKeyringAnswer LastError() {
  TKeyringAnswer a;
  const DWORD code = GetLastError();
  a.Status = code == ERROR_NOT_FOUND ? ksNotFound : ksFailed;
  a.Error = QStringLiteral("Credential Manager error %1").arg(code);
  return a;
}
}  // namespace

bool KeyringAvailable(QString*) { return true; }

TKeyringAnswer StoreMailPassword(const QString& host, int port, const QString& user, const QString& password) {
  std::wstring target = TargetName(host, port, user);
  std::wstring name = user.toStdWString();
  const QByteArray blob = password.toUtf8();
  CREDENTIALW c{};
  c.Type = CRED_TYPE_GENERIC;
  c.TargetName = target.data();
  c.UserName = name.data();
  // Counts UTF-8 bytes with no terminator, so reading back must go by this size.
  c.CredentialBlobSize = DWORD(blob.size());
  c.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(blob.constData()));
  c.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (!CredWriteW(&c, 0)) return LastError();
  TKeyringAnswer a;
  a.Status = ksOk;
  return a;
}

TKeyringAnswer LookupMailPassword(const QString& host, int port, const QString& user) {
  const std::wstring target = TargetName(host, port, user);
  PCREDENTIALW c = nullptr;
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &c)) return LastError();
  TKeyringAnswer a;
  a.Status = ksOk;
  a.Secret = QString::fromUtf8(reinterpret_cast<const char*>(c->CredentialBlob), int(c->CredentialBlobSize));
  // The secret is already copied into a.Secret; the blob dies with this buffer.
  CredFree(c);
  return a;
}

TKeyringAnswer ClearMailPassword(const QString& host, int port, const QString& user) {
  const std::wstring target = TargetName(host, port, user);
  if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) return LastError();
  TKeyringAnswer a;
  a.Status = ksOk;
  return a;
}
