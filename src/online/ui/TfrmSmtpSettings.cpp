/*
 * Shows the SMTP server form and hands its contents out as an RMailServer. The plain fields are
 * restored in the constructor and saved in the destructor, while the password takes its own path:
 * OK runs KeepPassword, which stores it in the keyring or, if that fails, in FMemoryPassword, and
 * Server gets it back through StoredPassword. The keyring is asked by host, port and user name, so
 * changing one of these asks for another entry.
 */
#include "online/ui/TfrmSmtpSettings.h"

#include "platform/Keyring.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmSmtpSettings.h"

namespace {
const char* const kNoKeyring = "No keyring is available: the password is kept only until Korvex closes.";
}

TfrmSmtpSettings::TfrmSmtpSettings(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::frmSmtpSettings>()) {
  FUi->setupUi(this);
  // Both marks are set before LoadFormState below, so they are in place when the form is read here
  // and when the destructor saves it.
  FUi->edtPsw->setProperty(kNotStored, true);
  FUi->chkShowPsw->setProperty(kNotStored, true);
  connect(FUi->chkShowPsw, &QCheckBox::toggled, this,
          [this](bool on) { FUi->edtPsw->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
  connect(FUi->btnGmail, &QPushButton::clicked, this, &TfrmSmtpSettings::UseGmailDefaults);
  connect(FUi->btnOk, &QPushButton::clicked, this, &TfrmSmtpSettings::Accepted);
  connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The warning depends on the password text and on the "none" button, so a change of either one
  // refreshes it.
  connect(FUi->edtPsw, &QLineEdit::textChanged, this, &TfrmSmtpSettings::ShowTlsWarning);
  connect(FUi->radTslNone, &QRadioButton::toggled, this, &TfrmSmtpSettings::ShowTlsWarning);
  LoadFormState(this);
  // Older versions kept the password here, scrambled: it goes unread.
  try {
    // A failure here is swallowed, so that this clean-up cannot keep the window from being built.
    TZenloIniFileEx(objectName()).DeleteKey(objectName(), QStringLiteral("edtPsw"));
  } catch (const std::exception&) {
  }
}

// The keyring is asked only while the label is blank; a text set here or by KeepPassword stays
// when the window is shown again.
void TfrmSmtpSettings::showEvent(QShowEvent* event) {
  // Asked when the window opens, not at start-up: it is a round trip to the session bus.
  if (FUi->lblKeyring->text().trimmed().isEmpty())
    FUi->lblKeyring->setText(KeyringAvailable() ? QStringLiteral("The password is kept in the desktop's keyring.")
                                                : QString::fromLatin1(kNoKeyring));
  QDialog::showEvent(event);
}

TfrmSmtpSettings::~TfrmSmtpSettings() { SaveFormState(this); }

void TfrmSmtpSettings::ShowTlsWarning() {
  FUi->lblTslWarn->setVisible(FUi->radTslNone->isChecked() && !FUi->edtPsw->text().isEmpty());
}

// The password in memory goes first: it is set when the keyring did not take it, so an older
// keyring entry must not win over it. Any status but ksOk gives an empty string, which IsValid
// counts as missing.
QString TfrmSmtpSettings::StoredPassword() {
  if (!FMemoryPassword.isEmpty()) return FMemoryPassword;
  const TKeyringAnswer a = LookupMailPassword(FUi->ledHost->text().trimmed(), FUi->spnPort->value(), FUi->edtUserName->text().trimmed());
  return a.Status == ksOk ? a.Secret : QString();
}

RMailServer TfrmSmtpSettings::Server() {
  RMailServer s;
  s.Host = FUi->ledHost->text().trimmed();
  s.Port = FUi->spnPort->value();
  s.User = FUi->edtUserName->text().trimmed();
  // mtExplicit is also the result when no button is checked; IsValid tests for that case itself.
  s.Tls = FUi->radTslNone->isChecked() ? mtNone : FUi->radTslImplic->isChecked() ? mtImplicit
        : FUi->radTslRequire->isChecked() ? mtRequire : mtExplicit;
  s.Password = FUi->edtPsw->text().isEmpty() ? StoredPassword() : FUi->edtPsw->text();
  return s;
}

// Going through Server() means that a password which is stored but not typed counts too; with an
// empty field this can cost a keyring lookup.
bool TfrmSmtpSettings::IsValid() {
  const bool tls = FUi->radTslNone->isChecked() || FUi->radTslImplic->isChecked() || FUi->radTslExpl->isChecked() ||
                   FUi->radTslRequire->isChecked();
  return !FUi->edtUserName->text().trimmed().isEmpty() && !Server().Password.isEmpty() && !FUi->ledHost->text().trimmed().isEmpty() &&
         FUi->spnPort->value() != 0 && tls;
}

void TfrmSmtpSettings::UseGmailDefaults() {
  FUi->ledHost->setText(QStringLiteral("smtp.gmail.com"));
  FUi->spnPort->setValue(587);
  FUi->edtUserName->setText(QStringLiteral("your.name@gmail.com"));
  FUi->radTslExpl->setChecked(true);
  FUi->lblGmail->show();
}

void TfrmSmtpSettings::KeepPassword() {
  const QString password = FUi->edtPsw->text();
  // An empty field means "no change": what was stored before stays.
  if (password.isEmpty()) return;
  const TKeyringAnswer a = StoreMailPassword(FUi->ledHost->text().trimmed(), FUi->spnPort->value(), FUi->edtUserName->text().trimmed(), password);
  if (a.Status == ksOk) {
    // StoredPassword prefers the memory copy, so an old one left here would hide the password just
    // stored.
    FMemoryPassword.clear();
    FUi->lblKeyring->setText(QStringLiteral("The password is kept in the desktop's keyring."));
  } else {
    FMemoryPassword = password;
    FUi->lblKeyring->setText(a.Status == ksUnavailable ? QString::fromLatin1(kNoKeyring)
                                                       : QStringLiteral("The keyring refused the password (%1); it is kept only until Korvex closes.").arg(a.Error));
  }
}

void TfrmSmtpSettings::Accepted() {
  // Must come before the clear, because KeepPassword reads the password from the control.
  KeepPassword();
  FUi->edtPsw->clear();  // nothing secret stays in a control longer than needed
  accept();
}
