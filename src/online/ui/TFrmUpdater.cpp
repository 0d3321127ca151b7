/*
 * Connects a form to a TAnnouncer, which looks for news and answers by signals, and shows each
 * outcome in the status line, the news text and the version line. The form's boxes hold the
 * settings, and SettingsChanged copies them into the announcer. A check begins in CheckForNews,
 * CheckIfDue or CheckNow. UpdateStarted then locks the check button, and NewsArrived, NothingNew
 * or CannotConnect unlocks it. Closing only hides the window, so the announcer lives until the
 * destructor, which also saves the form.
 */
#include "online/ui/TFrmUpdater.h"

#include "common/ccAppData.h"
#include "common/ccColors.h"
#include "online/HttpClient.h"
#include "online/News.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_FrmUpdater.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {
// Both parts are escaped, so a quote in the address cannot end the href attribute; "a&b" becomes
// "a&amp;b".
QString LinkText(const QString& url, const QString& caption) {
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), caption.toHtmlEscaped());
}

}  // namespace

TFrmUpdater::TFrmUpdater(TIniFile* settings, const QString& localFile, QWidget* parent)
    : QWidget(parent, Qt::Window), FUi(std::make_unique<Ui::FrmUpdater>()), FAnnouncer(std::make_unique<TAnnouncer>(settings, localFile)) {
  FUi->setupUi(this);
  // Set before anything below reads it: NewsUrlProblem judges this address here and again before
  // each automatic check.
  FAnnouncer->URL = NewsUrl();
  connect(FAnnouncer.get(), &TAnnouncer::UpdateStart, this, &TFrmUpdater::UpdateStarted);
  connect(FAnnouncer.get(), &TAnnouncer::NewsFound, this, &TFrmUpdater::NewsArrived);
  connect(FAnnouncer.get(), &TAnnouncer::NoNews, this, &TFrmUpdater::NothingNew);
  connect(FAnnouncer.get(), &TAnnouncer::ConnectError, this, &TFrmUpdater::CannotConnect);
  connect(FUi->btnCheck, &QPushButton::clicked, this, &TFrmUpdater::CheckNow);
  connect(FUi->btnSettings, &QPushButton::clicked, this, &TFrmUpdater::ShowSettingsPage);
  connect(FUi->btnInternet, &QPushButton::clicked, this, &TFrmUpdater::CheckInternet);
  connect(FUi->chkEveryStart, &QCheckBox::toggled, this, &TFrmUpdater::SettingsChanged);
  connect(FUi->spnInterval, &QSpinBox::valueChanged, this, &TFrmUpdater::SettingsChanged);
  connect(FUi->chkShowConnectFail, &QCheckBox::toggled, this, &TFrmUpdater::SettingsChanged);
  connect(FUi->chkForceNewsFound, &QCheckBox::toggled, this, &TFrmUpdater::SettingsChanged);

  // The maker's pages, as the build names them.
  const QString home = MakerHomeUrl(), history = MakerReleasesUrl();
  FUi->lblDownload->setVisible(!home.isEmpty());
  // The label's own text becomes the link's caption, so this may run only once: a second pass
  // would show the first link's markup as text.
  FUi->lblDownload->setText(LinkText(home, FUi->lblDownload->text()));
  FUi->lblHistory->setVisible(!history.isEmpty());
  FUi->lblHistory->setText(LinkText(history, FUi->lblHistory->text()));

  FUi->pgControl->setTabVisible(FUi->pgControl->indexOf(FUi->tabSettings), false);
  LoadFormState(this);
  FUi->pgControl->setCurrentWidget(FUi->tabNews);
  FUi->chkForceNewsFound->setVisible(IsBetaTester());
  // A hidden box must not stay ticked from the loaded state, where the user could not untick it.
  if (!IsBetaTester()) FUi->chkForceNewsFound->setChecked(false);
  // Called by hand because toggled and valueChanged fire only on a change: a form still at its
  // defaults would otherwise never reach the announcer.
  SettingsChanged();
  FUi->mmoNews->setPlainText(FAnnouncer->News().NewsText);
  const QString problem = NewsUrlProblem(FAnnouncer->URL);
  if (!problem.isEmpty()) {
    FUi->lblStatus->setText(problem);
    FUi->btnCheck->setEnabled(false);
  }
  ShowVersionLine();
  // Now and then, when the user looks rarely, the window shows by itself.
  if (QDate::currentDate().day() == 30 && !FUi->chkEveryStart->isChecked() && FUi->spnInterval->value() > 6)
    QMetaObject::invokeMethod(this, &QWidget::show, Qt::QueuedConnection);
}

// Saved here and not on closing, since closing only hides the window.
TFrmUpdater::~TFrmUpdater() { SaveFormState(this); }

void TFrmUpdater::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
  // Undoes the application-wide modality NewsArrived may have set, so the next ShowNews does not
  // block the other windows.
  setWindowModality(Qt::NonModal);
}

void TFrmUpdater::SettingsChanged() {
  if (FUi->chkEveryStart->isChecked()) {
    // Without the blocker, setValue would emit valueChanged and enter this method again before the
    // announcer has its values.
    const QSignalBlocker quiet(FUi->spnInterval);
    FUi->spnInterval->setValue(1);
  }
  FAnnouncer->CheckAtStartUp = FUi->chkEveryStart->isChecked();
  FAnnouncer->CheckEvery = FUi->spnInterval->value();
  FAnnouncer->ShowConnectFailure = FUi->chkShowConnectFail->isChecked();
  FAnnouncer->ForceNewsFound = FUi->chkForceNewsFound->isChecked();
}

void TFrmUpdater::CheckForNews(int delaySec) {
  if (!NewsUrlProblem(FAnnouncer->URL).isEmpty()) return;  // nothing to ask
  // A check at every start skips the due test; otherwise the announcer decides whether enough time
  // has passed.
  if (FUi->chkEveryStart->isChecked() || FAnnouncer->IsTimeToCheckAgain()) FAnnouncer->CheckForNewsDelay(delaySec);
}

void TFrmUpdater::CheckIfDue() {
  if (NewsUrlProblem(FAnnouncer->URL).isEmpty()) FAnnouncer->CheckForNewsTry();
}

void TFrmUpdater::ShowNews() {
  show();
  raise();
  activateWindow();
}

void TFrmUpdater::ShowVersionLine() {
  const QStringList parts = ProgramVersion().split(QLatin1Char('.'));
  FUi->lblVersion->setText(QStringLiteral("You are running version ") + parts.mid(0, 3).join(QLatin1Char('.')) +
                           QStringLiteral(".  Online version is ") + FAnnouncer->News().AppVersion);
  QPalette p = FUi->lblVersion->palette();
  // The other branch gives the label the window's own colour back, which matters when a later
  // check finds no newer version.
  p.setColor(QPalette::Window, FAnnouncer->NewVersionFound() ? TColorToQColor(0x00D0D0FF) : palette().color(QPalette::Window));
  FUi->lblVersion->setPalette(p);
}

// Starts from the window's palette each time, so colours of an earlier status do not linger. An
// invalid background turns the filling off, and an invalid font colour keeps the normal one.
void TFrmUpdater::SetStatus(const QString& text, const QColor& background, const QColor& font) {
  FUi->lblStatus->setAutoFillBackground(background.isValid());
  QPalette p = palette();
  if (background.isValid()) p.setColor(QPalette::Window, background);
  if (font.isValid()) p.setColor(QPalette::WindowText, font);
  FUi->lblStatus->setPalette(p);
  FUi->lblStatus->setText(text);
  FUi->lblStatus->repaint();
}

void TFrmUpdater::UpdateStarted() {
  FUi->btnCheck->setEnabled(false);
  SetStatus(QStringLiteral("Checking for news..."), TColorToQColor(0x000078FF));
}

void TFrmUpdater::NewsArrived() {
  FUi->btnCheck->setEnabled(true);
  FUi->mmoNews->setPlainText(FAnnouncer->News().NewsText);
  SetStatus(FAnnouncer->ForceNewsFound ? QStringLiteral("Announcer.ForceNewsFound") : QStringLiteral("We have news for you!"),
            TColorToQColor(0x0000CF00), TColorToQColor(0x003F0000));
  ShowVersionLine();
  FUi->pgControl->setCurrentWidget(FUi->tabNews);
  // News that comes while nobody looks waits for the user.
  if (!isVisible()) setWindowModality(Qt::ApplicationModal);
  // Comes after the visibility test and the modality: Qt applies a changed modality only when the
  // window is next shown.
  ShowNews();
}

void TFrmUpdater::NothingNew() {
  FUi->btnCheck->setEnabled(true);
  SetStatus(QStringLiteral("No news today."), QColor());
  ShowVersionLine();
}

void TFrmUpdater::CannotConnect(const QString& why) {
  FUi->btnCheck->setEnabled(true);
  SetStatus(why, QColor());
  FUi->lblConnectError->setVisible(true);
  ShowSettingsPage();
  ShowNews();
}

void TFrmUpdater::ShowSettingsPage() {
  // The tab is hidden at construction and must be visible before it can be made current.
  FUi->pgControl->setTabVisible(FUi->pgControl->indexOf(FUi->tabSettings), true);
  FUi->pgControl->setCurrentWidget(FUi->tabSettings);
  FUi->btnSettings->hide();
}

// Asks without a due test and without looking at the address; the constructor disables the button
// when the address has a problem.
void TFrmUpdater::CheckNow() { FAnnouncer->CheckForNewsNow(); }

void TFrmUpdater::CheckInternet() {
  // The test waits on the network: off the UI thread, the boxes after it.
  FUi->btnInternet->setEnabled(false);
  // Shared by the worker and the slot below, so the number outlives this call and even the window.
  // It is read only after the thread has finished.
  auto result = std::make_shared<int>(0);
  QThread* worker = QThread::create([result] { *result = InternetTestResult(); });
  // With the window as context the slot runs on the UI thread and is dropped if the window is
  // gone; the worker's deletion is connected separately and still happens.
  connect(worker, &QThread::finished, this, [this, result] {
    FUi->btnInternet->setEnabled(true);
    ReportInternetTest(*result, true);
  });
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}
