#pragma once
// "Email server settings": the user's SMTP server. The password lives in the desktop's
// keyring, or, when there is none, in memory until the program ends; never in the settings.

#include "online/Mail.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmSmtpSettings;
}

class TfrmSmtpSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSmtpSettings(QWidget* parent = nullptr);
  ~TfrmSmtpSettings() override;

  // The server as the window holds it, with the password (from the keyring when not typed).
  RMailServer Server();
  // User name, password and host filled in, a port and one TLS mode chosen.
  bool IsValid();
  void UseGmailDefaults();
  // The password typed, into the keyring when there is one; the status line says where it went.
  void KeepPassword();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Accepted();
  void ShowTlsWarning();
  QString StoredPassword();

  std::unique_ptr<Ui::frmSmtpSettings> FUi;
  QString FMemoryPassword;  // when no keyring is available
};
