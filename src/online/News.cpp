/*
 * Fetches a small text over https, parses it into an RNews and decides by its counter whether it
 * is news. TAnnouncer starts with the local copy as the news last seen. A check, made at once,
 * when due or after a delay, runs DownloadNews on a worker thread, and the answer returns to
 * Downloaded on the announcer's own thread. There it is compared with the last seen news, stored
 * if new, and announced by a signal.
 */
#include "online/News.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "online/HttpClient.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <memory>

namespace {
// A news file is a few lines; anything larger is not one.
constexpr qint64 kMaxNewsBytes = 1024 * 1024;

// A missing or unreadable counter becomes 0, so it cannot outrank a positive one already seen.
int CounterOf(const QString& line) {
  bool ok = false;
  const int n = line.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// The numbers of a version; empty when it is not one (a word, "?", an empty part).
QList<qulonglong> VersionNumbers(const QString& version) {
  QList<qulonglong> numbers;
  const QStringList parts = version.trimmed().split(QLatin1Char('.'));
  for (const QString& p : parts) {
    bool ok = false;
    const qulonglong n = p.toULongLong(&ok);
    // One bad part spoils the whole version: "13.x.1" and "13..1" both give an empty list, which
    // IsNewerVersion treats as not comparable.
    if (!ok || p.isEmpty() || p.size() > 9) return {};
    numbers << n;
  }
  return numbers;
}
}  // namespace

RNews ParseNews(const QString& text) {
  RNews news;
  if (text.isEmpty()) return news;
  // CR LF stands first so that it counts as one break; otherwise each such ending would add an
  // empty line.
  static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(kLineBreak);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's own break
  qsizetype first = 0;
  // value() gives an empty string past the end, so a file cut short still parses. The version is
  // assigned only when its line exists, which keeps the "?" default.
  if (lines.value(0).startsWith(QLatin1String("!TAnnouncer"))) {
    news.MagicNo = lines.value(0);
    news.Comment = lines.value(1);
    if (lines.size() > 2) news.AppVersion = lines[2];
    news.Counter = CounterOf(lines.value(3));
    first = 4;
  } else {
    // The old layout carries no version; AppVersion stays "?" and NewVersionFound stays false.
    news.Counter = CounterOf(lines.value(0));
    news.Comment = lines.value(1);
    first = 2;
  }
  for (qsizetype i = first; i < lines.size(); ++i) news.NewsText += lines[i] + QStringLiteral("\r\n");
  return news;
}

bool IsNewerVersion(const QString& published, const QString& running) {
  const QList<qulonglong> a = VersionNumbers(published);
  const QList<qulonglong> b = VersionNumbers(running);
  if (a.isEmpty() || b.isEmpty()) return false;
  for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
    // value() yields 0 past the end of the shorter version, so 13.6 equals 13.6.0.0. The first
    // differing number decides.
    const qulonglong x = a.value(i), y = b.value(i);
    if (x != y) return x > y;
  }
  return false;
}

bool IsTimeToCheckAgain(const QDateTime& lastUpdate, const QDateTime& now, int checkEvery, bool force) {
  if (!lastUpdate.isValid()) return true;
  if (checkEvery > 0) {
    // Last check Monday 23:00, now Tuesday 01:00: 0.08 days plus 1 for the new date reaches a
    // checkEvery of 1. From 08:00 to 20:00 on one day it is only 0.5. With checkEvery at 0 or
    // below, elapsed time no longer counts.
    double days = double(lastUpdate.msecsTo(now)) / 86400000.0;
    if (lastUpdate.date() != now.date()) days += 1;
    if (days >= checkEvery) return true;
  }
  return force;
}

QString BuiltInNewsUrl() {
#ifdef KORVEX_NEWS_URL
  return QStringLiteral(KORVEX_NEWS_URL);
#else
  return QString();
#endif
}

QString MakerHomeUrl() {
#ifdef KORVEX_HOME_URL
  return QStringLiteral(KORVEX_HOME_URL);
#else
  return QString();
#endif
}

QString MakerReleasesUrl() {
#ifdef KORVEX_RELEASES_URL
  return QStringLiteral(KORVEX_RELEASES_URL);
#else
  return QString();
#endif
}

namespace {
// Kept for the life of the process only. Setting it to an empty string brings the build's address
// back.
QString& RunNewsUrl() {
  static QString url;
  return url;
}
}  // namespace

void SetNewsUrlForThisRun(const QString& url) { RunNewsUrl() = url; }

QString NewsUrl() { return RunNewsUrl().isEmpty() ? BuiltInNewsUrl() : RunNewsUrl(); }

QString NewsUrlProblem(const QString& url) {
  if (url.trimmed().isEmpty()) return QStringLiteral("This build names no address for news.");
  // Strict mode rejects a malformed address instead of repairing it.
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return QStringLiteral("Not a web address: ") + url;
  if (u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
    return QStringLiteral("News is read only over https: ") + url;
  return QString();
}

TNewsDownload DownloadNews(const QString& url, int timeoutMs) {
  TNewsDownload result;
  result.Error = NewsUrlProblem(url);
  if (!result.Error.isEmpty()) return result;
  TWebLimits limits;
  limits.MaxBytes = kMaxNewsBytes;
  limits.HttpsOnly = true;
  limits.TotalTimeoutMs = timeoutMs;
  limits.ConnectTimeoutMs = qMin(limits.ConnectTimeoutMs, timeoutMs);
  // The stall limit is in whole seconds and must not drop to 0: a timeoutMs of 500 divides to 0
  // and is raised to 1.
  limits.StallSeconds = qMax(1, qMin(limits.StallSeconds, timeoutMs / 1000));
  const TWebAnswer answer = WebRequest(url.trimmed(), QString(), QByteArray(), limits);
  if (!answer.Ok) {
    result.Error = answer.Error;
    return result;
  }
  // An Ok answer may still carry an error status such as 404, whose page would otherwise be parsed
  // as news.
  if (answer.Status < 200 || answer.Status > 299) {
    result.Error = QStringLiteral("The server answered with HTTP status %1.").arg(answer.Status);
    return result;
  }
  result.Text = DecodeWebText(answer.Body);
  result.Ok = !result.Text.isEmpty();
  if (!result.Ok) result.Error = QStringLiteral("The news file is empty.");
  return result;
}

// An equal counter is old news: seen 5 and online 5 gives false, online 6 gives true.
bool IsNews(const RNews& seen, const RNews& online, bool force) { return seen.Counter < online.Counter || force; }

TAnnouncer::TAnnouncer(TIniFile* settings, const QString& localFile, QObject* parent)
    : QObject(parent), FSettings(settings), FLocalFile(localFile), FNow([] { return QDateTime::currentDateTime(); }) {
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TAnnouncer::CheckForNewsNow);
  LoadLocalCopy();
}

// Saves only the date of the last successful check, not its time. A running worker is not waited
// for. Exceptions are caught because one leaving a destructor would end the program.
TAnnouncer::~TAnnouncer() {
  if (!FSettings) return;
  const QDateTime last = LastUpdate();
  if (!last.isValid()) return;
  try {
    FSettings->WriteDate(AppName(), QStringLiteral("Last_Update"), last.date());
  } catch (const std::exception& e) {
    qDebug("Cannot save the news check's date: %s", e.what());
  }
}

// With no readable copy FNews keeps counter 0, so any positive counter online will count as news.
void TAnnouncer::LoadLocalCopy() {
  FNews.Clear();
  QFile file(FLocalFile);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.read(kMaxNewsBytes);
  if (file.error() != QFileDevice::NoError) {
    ShowErrorBox(QStringLiteral("Cannot open ") + FLocalFile + QStringLiteral("\r\nKorvex blocked by overzealous antivirus?"));
    return;
  }
  FNews = ParseNews(DecodeWebText(bytes));
}

QDateTime TAnnouncer::LastUpdate() {
  if (!FLastUpdateRead) {
    // Set before reading, so a missing date is looked up only once.
    FLastUpdateRead = true;
    if (FSettings) {
      const QDate d = FSettings->ReadDate(AppName(), QStringLiteral("Last_Update"), QDate());
      if (d.isValid()) FLastUpdate = d.startOfDay();
    }
  }
  return FLastUpdate;
}

// Forgets the last online result and any pending delayed check. FNews stays, and a download
// already running goes on.
void TAnnouncer::Clear() {
  FTimer.stop();
  FOnlineRec.Clear();
  FHasNews = false;
}

// The "::" is needed because the member hides the free function of the same name.
bool TAnnouncer::IsTimeToCheckAgain() { return ::IsTimeToCheckAgain(LastUpdate(), FNow(), CheckEvery, ForceNewsFound); }

// True means a check was due; if a download was already running, no second one starts.
bool TAnnouncer::CheckForNewsTry() {
  if (!IsTimeToCheckAgain()) return false;
  CheckForNewsNow();
  return true;
}

void TAnnouncer::CheckForNewsDelay(int delaySec) {
  // A negative delay counts as 0, and a new call replaces a delay still pending.
  FTimer.start(qMax(0, delaySec) * 1000);
}

bool TAnnouncer::NewVersionFound() const {
  return FNews.AppVersion != QLatin1String("?") && IsNewerVersion(FNews.AppVersion, ProgramVersion());
}

void TAnnouncer::CheckForNewsNow() {
  FTimer.stop();
  // Tested before Clear, so a second call during a download leaves the results alone.
  if (FChecking) return;
  Clear();
  FChecking = true;
  emit UpdateStart();
  const QString url = URL;
  // The answer is shared by the worker's function and the slot, so it lives until both are done.
  // The address is copied too, which keeps the worker away from the announcer's members.
  auto answer = std::make_shared<TNewsDownload>();
  QThread* worker = QThread::create([answer, url] { *answer = DownloadNews(url); });
  // With this as the context, Downloaded runs on the announcer's thread, and the connection
  // vanishes if the announcer is destroyed first.
  connect(worker, &QThread::finished, this, [this, answer] { Downloaded(*answer); });
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void TAnnouncer::Downloaded(const TNewsDownload& answer) {
  // Cleared before any signal goes out, so a slot may start another check. A failure leaves
  // FLastUpdate as it was, and the check stays due.
  FChecking = false;
  if (!answer.Ok) {
    if (ShowConnectFailure) {
      ShowErrorBox(QStringLiteral("Cannot check for news & updates!\r\n") + answer.Error);
    } else {
      LogIfReady(lvWarnings, QStringLiteral("Cannot check for news & updates: ") + answer.Error);
    }
    emit ConnectError(answer.Error);
    return;
  }
  FLastUpdate = FNow();
  // Keeps LastUpdate from later replacing this moment with the older date in the settings.
  FLastUpdateRead = true;
  FOnlineRec = ParseNews(answer.Text);
  // Must come before FNews is overwritten below, or the counter would be compared with itself.
  FHasNews = IsNews(FNews, FOnlineRec, ForceNewsFound);
  if (FHasNews) {
    QString why;
    // If writing fails, the old copy's counter remains and the same news will be reported again in
    // the next run.
    if (!WriteFileAtomically(FLocalFile, answer.Text.toUtf8(), &why))
      LogIfReady(lvErrors, QStringLiteral("Cannot keep the news: ") + why);
  }
  // Replaced even when nothing is new, and before the signals, so their slots see the latest text
  // through News().
  FNews = FOnlineRec;
  if (FHasNews) emit NewsFound();
  else emit NoNews();
}
