/*
 * Edits a mail and sends it through the user's server on a worker thread. SendEmail checks the
 * fields, copies them into a message and starts the worker; refusals and results both end in
 * Finished, which resets the window and emits SendingFinished. FSending is true only while a
 * worker runs and keeps a second mail from starting. The body text lives in its own file, read at
 * construction and written by SaveBody, apart from the rest of the form's state.
 */
#include "online/ui/TfrmComposer.h"

#include "common/ccAtomicFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "online/Mail.h"
#include "online/News.h"
#include "online/ui/TfrmSmtpSettings.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmComposer.h"

#include <QCloseEvent>
#include <QFile>
#include <QPointer>
#include <QThread>

namespace {
QString ClosingLine() {
  const QString site = MakerHomeUrl();
  // When the build names no site, the sentence stands without the trailing blank and address.
  return QStringLiteral("PS: I use Korvex Wallpaper to manage my images/wallpaper. I totally recommend it to you.") +
         (site.isEmpty() ? QString() : QLatin1Char(' ') + site);
}
}  // namespace

TfrmComposer::TfrmComposer(const QString& bodyFile, QWidget* parent)
    : QWidget(parent, Qt::Window), FUi(std::make_unique<Ui::frmComposer>()), FBodyFile(bodyFile) {
  FUi->setupUi(this);
  // Owned by this window as its Qt parent, so it needs no delete.
  FSettings = new TfrmSmtpSettings(this);
  // No built-in account is shipped: always the user's own server.
  FUi->chkInternalSMTP->setProperty(kNotStored, true);
  connect(FUi->btnServerSettings, &QPushButton::clicked, FSettings, &QDialog::open);
  connect(FUi->btnSend, &QPushButton::clicked, this, &TfrmComposer::SendEmail);
  connect(FUi->btnSave, &QPushButton::clicked, this, &TfrmComposer::SaveBody);
  LoadFormState(this);
  // Set after loading, so the box ends up unticked whatever the form state held.
  FUi->chkInternalSMTP->setChecked(false);
  QFile body(FBodyFile);
  // Reads at most 1 MiB; when the file cannot be opened the box keeps the text it has.
  if (body.open(QIODevice::ReadOnly)) FUi->mmoEmailBody->setPlainText(QString::fromUtf8(body.read(1024 * 1024)));
}

TfrmComposer::~TfrmComposer() {
  SaveBody();
  SaveFormState(this);
}

void TfrmComposer::closeEvent(QCloseEvent* event) {
  // Only hides, so a mail being sent goes on and Finished still finds its window.
  event->ignore();
  hide();
}

void TfrmComposer::SaveBody() {
  QString why;
  if (!WriteFileAtomically(FBodyFile, FUi->mmoEmailBody->toPlainText().toUtf8(), &why))
    LogIfReady(lvErrors, QStringLiteral("Cannot save the email body: ") + why);
}

void TfrmComposer::PrepareForWallpaper(const QString& file) {
  FUi->chkSendAsHtml->setChecked(false);
  FUi->edtSubject->setText(QStringLiteral("I have a nice picture for you..."));
  FUi->mmoEmailBody->setPlainText(QStringLiteral("Hi there!\r\nTake a look at this cool wallpaper"));
  FUi->edtAttachment->SetPath(file);
  show();
  raise();
  activateWindow();
}

bool TfrmComposer::SendEmail() {
  // Refused before anything changes, so the running mail keeps its title. A true result from this
  // method means only that sending has started; the outcome comes with SendingFinished.
  if (FSending) return false;
  setWindowTitle(QStringLiteral("Sending email..."));
  FUi->lblWarn->hide();
  auto refuse = [this](const char* text) {
    ShowWarningBox(QString::fromLatin1(text));
    // FSending is still false here, so Finished shows the warning and emits the signal but writes
    // nothing to the log.
    Finished(false, QString());
    return false;
  };
  if (FUi->edtSubject->text().trimmed().isEmpty()) return refuse("Please enter a subject...");
  if (FUi->ledFrom->text().trimmed().isEmpty()) return refuse("Please enter your email address...");
  if (FUi->edtTo->text().trimmed().isEmpty()) return refuse("Where do you want to send the email? Please fill in the field...");
  if (!FSettings->IsValid()) {
    ShowWarningBox(QStringLiteral("Please check the email server settings."));
    FSettings->open();
    Finished(false, QString());
    return false;
  }
  // Everything is copied from the widgets on the UI thread, because the worker may not touch them.
  RMailMessage m;
  m.From = FUi->ledFrom->text().trimmed();
  m.To = FUi->edtTo->text();
  m.Subject = FUi->edtSubject->text();
  m.Html = FUi->chkSendAsHtml->isChecked();
  // The closing line is added to the message only, so SaveBody does not store it and it cannot
  // pile up in the file.
  m.Body = FUi->mmoEmailBody->toPlainText() + QStringLiteral("\r\n\r\n") + ClosingLine();
  m.Attachment = FUi->edtAttachment->Path().trimmed();
  const RMailServer server = FSettings->Server();
  FSending = true;
  FUi->btnSend->setEnabled(false);
  setCursor(Qt::WaitCursor);
  auto result = std::make_shared<TMailResult>();
  QPointer<TfrmComposer> self(this);
  QThread* worker = QThread::create([result, server, m, self] {
    // Log lines and captions go to the UI thread; the window may be gone by then.
    *result = SendMail(
        server, m,
        [](int level, const QString& text) {
          // Queued to the application object and not to the window, so log lines still arrive
          // after the window is gone.
          QMetaObject::invokeMethod(qApp, [level, text] { LogIfReady(TLogVerb(level), text); }, Qt::QueuedConnection);
        },
        [self](const QString& text) {
          // The pointer is tested inside the queued call, on the UI thread where the window is
          // destroyed; testing it on the worker would leave a gap. The FSending test keeps a late
          // caption from replacing the final title.
          QMetaObject::invokeMethod(qApp, [self, text] {
            if (self && self->FSending) self->setWindowTitle(text);
          }, Qt::QueuedConnection);
        });
  });
  // Dropped if the window is gone; the worker is then still deleted by the next connection.
  connect(worker, &QThread::finished, this, [this, result] { Finished(result->Ok, result->Error, result->Attempted, result->Connected); });
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
  return true;
}

void TfrmComposer::Finished(bool ok, const QString& error, bool attempted, bool connected) {
  // Kept before the reset, to tell a failed sending from a mail refused before it began.
  const bool wasSending = FSending;
  FSending = false;
  FUi->btnSend->setEnabled(true);
  unsetCursor();
  if (ok) {
    setWindowTitle(QStringLiteral("Email sent"));
  } else {
    if (wasSending) {
      // Tells how far the sending got: attempted but not connected gives "Cannot connect to the
      // email server.", while attempted and connected blames the sending itself.
      LogIfReady(lvErrors, !attempted  ? QStringLiteral("Cannot send the email.")
                           : connected ? QStringLiteral("Connected to server but could not send email!")
                                       : QStringLiteral("Cannot connect to the email server."));
      if (!error.isEmpty()) LogIfReady(lvErrors, error);
    }
    FUi->lblWarn->show();
    setWindowTitle(QStringLiteral("Failed to send email! Please see the log. Make sure this app is not blocked by your firewall."));
  }
  // Comes last, when FSending is false again, so a listener may call SendEmail at once.
  emit SendingFinished(ok);
}
