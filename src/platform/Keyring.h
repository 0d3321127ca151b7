#pragma once
// Passwords in the desktop's keyring: the Secret Service (GNOME Keyring, KWallet) through
// libsecret, loaded when first asked; the Credential Manager on Windows. Nothing is kept on
// disk by us.

#include <QString>

enum TKeyringStatus { ksOk, ksNotFound, ksUnavailable, ksFailed };

struct TKeyringAnswer {
  TKeyringStatus Status = ksFailed;
  QString Secret;
  QString Error;
};

// Whether a keyring can be asked at all (a session bus with a Secret Service running or
// startable); *why says what is missing.
bool KeyringAvailable(QString* why = nullptr);

// The mail account's password, keyed by host, port and user.
TKeyringAnswer StoreMailPassword(const QString& host, int port, const QString& user, const QString& password);
TKeyringAnswer LookupMailPassword(const QString& host, int port, const QString& user);
TKeyringAnswer ClearMailPassword(const QString& host, int port, const QString& user);
