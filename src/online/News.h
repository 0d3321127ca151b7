#pragma once
// The news file on the maker's server: what it says, whether it is news, when to look again.
// TAnnouncer downloads it off the UI thread and tells the window what came.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class TIniFile;

struct RNews {
  QString MagicNo;
  QString Comment;
  QString AppVersion = QStringLiteral("?");
  int Counter = 0;
  QString NewsText;
  void Clear() { *this = RNews(); }
};

// Lines end in CR, LF or CR LF. A first line starting with "!TAnnouncer" is the new layout
// (magic, comment, version, counter, text); anything else the old one (counter, comment, text).
RNews ParseNews(const QString& text);
// Number by number (13.10.0.0 is newer than 13.6.0.1); "?" or text that is no version never is.
bool IsNewerVersion(const QString& published, const QString& running);
// Never checked (invalid lastUpdate) gives true; otherwise the days between the two moments,
// plus one when they fall on different dates, must reach checkEvery; else force decides.
bool IsTimeToCheckAgain(const QDateTime& lastUpdate, const QDateTime& now, int checkEvery, bool force);

// The address the build names (empty when it names none).
QString BuiltInNewsUrl();
// The maker's download page and release history, as the build names them (empty: none).
QString MakerHomeUrl();
QString MakerReleasesUrl();
// The address to ask: the one given for this run (korvex --news-url), else the build's.
QString NewsUrl();
void SetNewsUrlForThisRun(const QString& url);
// Why the address cannot be asked for news (only https); empty when it can.
QString NewsUrlProblem(const QString& url);

struct TNewsDownload {
  bool Ok = false;
  QString Text;
  QString Error;
};
// The news file over https (no redirect to http), at most 1 MiB. An error status or an empty
// answer is a failure: an error page is not news.
TNewsDownload DownloadNews(const QString& url, int timeoutMs = 60000);
// What a download means against the news seen last (the local copy's counter).
bool IsNews(const RNews& seen, const RNews& online, bool force);

class TAnnouncer : public QObject {
  Q_OBJECT
public:
  // settings: where "Last_Update" lives (may be null); localFile: the copy of the last news.
  TAnnouncer(TIniFile* settings, const QString& localFile, QObject* parent = nullptr);
  ~TAnnouncer() override;

  QString URL;
  int CheckEvery = 1;
  bool CheckAtStartUp = true;
  bool ShowConnectFailure = false;
  bool ForceNewsFound = false;

  const RNews& News() const { return FNews; }
  bool HasNews() const { return FHasNews; }
  bool Checking() const { return FChecking; }
  QDateTime LastUpdate();
  void SetNow(std::function<QDateTime()> now) { FNow = std::move(now); }

  void Clear();
  // Starts the download now (nothing when one is running); the answer comes as a signal.
  void CheckForNewsNow();
  bool CheckForNewsTry();
  void CheckForNewsDelay(int delaySec);
  bool IsTimeToCheckAgain();
  bool NewVersionFound() const;

signals:
  void UpdateStart();
  void NewsFound();
  void NoNews();
  void ConnectError(const QString& why);

private:
  void Downloaded(const TNewsDownload& answer);
  void LoadLocalCopy();

  TIniFile* FSettings;
  QString FLocalFile;
  QDateTime FLastUpdate;
  bool FLastUpdateRead = false;
  QTimer FTimer;
  RNews FOnlineRec;
  RNews FNews;
  bool FHasNews = false;
  bool FChecking = false;
  std::function<QDateTime()> FNow;
};
