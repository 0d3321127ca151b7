/*
 * Collects picture addresses in a links box, cleans them and hands them to the host's playlist
 * callback. Extraction from text or HTML fills the same box, so found links take the same path
 * through Add. The checker is a chain on the UI thread: StartChecker sets up the run,
 * CheckNextLine gives one line to a worker, and LineChecked stores the result and calls
 * CheckNextLine again. A shared abort flag, set by the abort button, by closing and by the
 * destructor, ends the chain before its next line.
 */
#include "online/ui/TfrmAddUrls.h"

#include "common/ccFileKinds.h"
#include "common/ui/cuWindowHelpers.h"
#include "online/Links.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmAddUrls.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>

namespace {
// An empty text still gives one empty line, not an empty list.
QStringList TextLines(const QString& text) { return text.split(QLatin1Char('\n')); }
}  // namespace

TfrmAddUrls::TfrmAddUrls(TOnlineImagesHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), FUi(std::make_unique<Ui::frmAddUrls>()), FHost(std::move(host)) {
  FUi->setupUi(this);
  connect(FUi->btnSanitize, &QPushButton::clicked, this, &TfrmAddUrls::Sanitize);
  connect(FUi->btnAdd, &QPushButton::clicked, this, &TfrmAddUrls::Add);
  connect(FUi->btnClose, &QPushButton::clicked, this, &QWidget::close);
  connect(FUi->btnExample, &QPushButton::clicked, this, &TfrmAddUrls::Example);
  connect(FUi->btnHelp, &QPushButton::clicked, this, [] {
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Webcam")));
  });
  connect(FUi->btnShowExtract, &QToolButton::clicked, this, &TfrmAddUrls::ShowExtractionPages);
  connect(FUi->btnExtractText, &QPushButton::clicked, this, &TfrmAddUrls::ExtractText);
  connect(FUi->btnExtractHtml, &QPushButton::clicked, this, &TfrmAddUrls::ExtractHtml);
  connect(FUi->btnStartDownload, &QPushButton::clicked, this, &TfrmAddUrls::StartChecker);
  connect(FUi->btnAbort, &QPushButton::clicked, this, [this] {
    // There is no flag until the first run starts, hence the test.
    if (FAbort) *FAbort = true;
  });
  connect(FUi->btnCopy, &QPushButton::clicked, this, [this] { CopyToClipboard(FUi->mmoChecker->toPlainText()); });
  LoadFormState(this);
  // Only on request; the site downloader would be a program we fetch and run: not offered.
  for (QWidget* page : {FUi->tabExtractText, FUi->tabExtractHtml, FUi->tabSiteDownloader})
    FUi->pgControl->setTabVisible(FUi->pgControl->indexOf(page), false);
  FUi->pgControl->setCurrentWidget(FUi->tabLinks);
}

TfrmAddUrls::~TfrmAddUrls() {
  // The worker holds its own share of the flag, so it can still read it after the window is gone.
  if (FAbort) *FAbort = true;  // a download running finishes unheard
  SaveFormState(this);
}

void TfrmAddUrls::closeEvent(QCloseEvent* event) {
  // Closing does not wait: the line in work finishes, and CheckNextLine then sees the flag and
  // ends the run.
  if (FAbort) *FAbort = true;
  QWidget::closeEvent(event);
}

void TfrmAddUrls::ShowExtractionPages() {
  for (QWidget* page : {FUi->tabExtractText, FUi->tabExtractHtml}) FUi->pgControl->setTabVisible(FUi->pgControl->indexOf(page), true);
  FUi->pgControl->setCurrentWidget(FUi->tabExtractText);
}

void TfrmAddUrls::ShowForGallery(const QString& address) {
  ShowExtractionPages();
  FUi->mmoHtml->setPlainText(address);
  FUi->mmoLinks->setPlainText(address);
  FUi->edtFakeURL->setText(address);
  // ShowExtractionPages leaves the text page active, so the links page is chosen last.
  FUi->pgControl->setCurrentWidget(FUi->tabLinks);
}

void TfrmAddUrls::LogAtTop(const QStringList& lines) {
  // With nothing to report the user stays on the current page.
  if (lines.isEmpty()) return;
  FUi->mmoLog->setPlainText(lines.join(QLatin1Char('\n')));
  FUi->pgControl->setCurrentWidget(FUi->tabLog);
}

void TfrmAddUrls::Sanitize() {
  // Cleared first, because LogAtTop leaves the box alone when the new log is empty and old lines
  // would remain.
  FUi->mmoLog->clear();
  const TSanitizedLinks clean = SanitizeLinks(TextLines(FUi->mmoLinks->toPlainText()));
  FUi->mmoLinks->setPlainText(clean.Links.join(QLatin1Char('\n')));
  LogAtTop(clean.Log);
}

void TfrmAddUrls::Add() {
  // Cleaning rewrites the links box, so the text is read back from it afterwards and only cleaned
  // links reach the host.
  Sanitize();
  const QString text = FUi->mmoLinks->toPlainText().trimmed();
  if (text.isEmpty()) return;  // stays open to correct the links
  if (FHost.AppendLinks) FHost.AppendLinks(TextLines(text), FUi->chkDynamicImg->isChecked());
  close();
}

void TfrmAddUrls::Example() {
  FUi->mmoLinks->setPlainText(QStringLiteral("https://upload.wikimedia.org/wikipedia/commons/3/3f/Fronalpstock_big.jpg\n"
                                             "https://upload.wikimedia.org/wikipedia/commons/a/a8/Tour_Eiffel_Wikimedia_Commons.jpg"));
  FUi->chkDynamicImg->setChecked(false);
  FUi->chkDynamicImg->setEnabled(false);
}

void TfrmAddUrls::ExtractText() {
  const QStringList found = ExtractLinksFromText(FUi->mmoText->toPlainText());
  FUi->mmoLinks->setPlainText(found.join(QLatin1Char('\n')));
  setWindowTitle(QString::number(found.size()) + QStringLiteral(" URL(s) extracted."));
  FUi->pgControl->setCurrentWidget(FUi->tabLinks);
}

void TfrmAddUrls::ExtractHtml() {
  const TExtractedLinks found = ExtractLinksFromHtml(FUi->mmoHtml->toPlainText());
  FUi->mmoLinks->setPlainText(found.Lines().join(QLatin1Char('\n')));
  setWindowTitle(QString::number(found.Count()) + QStringLiteral(" URL(s) extracted."));
  FUi->pgControl->setCurrentWidget(FUi->tabLinks);
}

void TfrmAddUrls::StartChecker() {
  if (FChecking) return;
  // A new flag for each run: the last one may still be true from an abort or from closing, and
  // would stop this run at once.
  FAbort = std::make_shared<std::atomic<bool>>(false);
  // The run works from this copy, and the box is refilled from it after each line.
  FCheckLines = TextLines(FUi->mmoChecker->toPlainText());
  FCheckAt = 0;
  FBroken = 0;
  FChecking = true;
  FUi->btnCopy->hide();
  FUi->btnStartDownload->setEnabled(false);
  FUi->btnAbort->setEnabled(true);
  CheckNextLine();
}

// One line at a time on a worker; the text changes only here, on the UI thread.
void TfrmAddUrls::CheckNextLine() {
  // With three lines FCheckAt goes 0, 1, 2, and the call that finds 3 ends the run. An abort ends
  // it here too, so the buttons and CheckerFinished are handled in one place.
  if (FCheckAt >= FCheckLines.size() || *FAbort) {
    FChecking = false;
    FUi->btnStartDownload->setEnabled(true);
    FUi->btnAbort->setEnabled(false);
    FUi->btnCopy->show();
    setWindowTitle(QStringLiteral("Done! Failed downloads: ") + QString::number(FBroken));
    emit CheckerFinished(FBroken);
    return;
  }
  // Advanced before the worker starts; index keeps this line's place for the result, and the title
  // counts from one, as in "1/3".
  const int index = FCheckAt++;
  const QString line = FCheckLines[index];
  if (IsWebAddress(line.trimmed()))
    setWindowTitle(QStringLiteral("Downloading: %1/%2 - %3").arg(index + 1).arg(FCheckLines.size()).arg(line));
  auto marked = std::make_shared<std::pair<QString, TLinkMark>>();
  // Copies for the worker, which must not touch the window's members: the window may be destroyed
  // while a download runs.
  const auto download = FHost.Download;
  const auto abort = FAbort;
  QThread* worker = QThread::create([marked, line, download, abort] {
    // The flag is tested first, so an aborted run starts no new download; a host without a
    // download function counts as a failed one.
    marked->second = CheckLinkLine(line, [&](const QString& url) { return !*abort && download && download(url); }, &marked->first);
  });
  // Runs on the UI thread once the worker has written its result, and not at all if the window is
  // gone.
  connect(worker, &QThread::finished, this, [this, index, marked] {
    LineChecked(index, marked->first, marked->second == lmBroken);
  });
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void TfrmAddUrls::LineChecked(int index, const QString& marked, bool broken) {
  if (broken) ++FBroken;
  FCheckLines[index] = marked;
  FUi->mmoChecker->setPlainText(FCheckLines.join(QLatin1Char('\n')));
  // Continues the chain from the event loop, not from inside the previous CheckNextLine, so a long
  // list does not deepen the stack.
  CheckNextLine();
}
