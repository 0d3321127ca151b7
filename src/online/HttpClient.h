#pragma once
// The HTTP(S) client: one request at a time, on the calling thread. Answers are bounded in
// size and time, so a hostile or dead server can neither fill the disk nor hang us forever.

#include <QByteArray>
#include <QString>

struct TWebLimits {
  qint64 MaxBytes = 64 * 1024 * 1024;
  int ConnectTimeoutMs = 15000;
  int TotalTimeoutMs = 180000;
  int StallSeconds = 30;  // abort when nothing arrives for this long
  bool HttpsOnly = false;  // refuse http, also across redirects
};

struct TWebAnswer {
  bool Ok = false;       // a complete answer arrived (any status)
  long Status = 0;       // the HTTP status, 0 when none
  QByteArray Body;
  QString Error;         // why it failed, for the log
};

// GET, or POST when postData is not empty. Only http and https, also across redirects.
TWebAnswer WebRequest(const QString& url, const QString& referer = QString(),
                      const QByteArray& postData = QByteArray(), const TWebLimits& limits = TWebLimits());
// The answer as text (any status counts); empty when the request failed, with the reason in
// *error. Valid UTF-8 stays UTF-8 (a byte-order mark is dropped); anything else is read as
// Windows-1252, the code page such files are written in.
QString DownloadText(const QString& url, const QString& referer = QString(), QString* error = nullptr);
QString DecodeWebText(const QByteArray& bytes);
// The address as libcurl is given it: what the URL syntax does not allow (blanks, quotes,
// braces …) percent-encoded, what is already encoded kept, a port that is not a number 80.
QString RequestUrl(const QString& address);
// The answer into a file, replacing it only when the whole answer arrived with a 2xx status
// (an error page is not the file asked for). Creates the folder when asked, and leaves none
// behind when the download fails.
// False with the reason in *error (the transfer's error, the server's status, the file's error).
bool DownloadToFile(const QString& url, const QString& referer, const QString& fileName, bool createFolder,
                    const TWebLimits& limits = TWebLimits(), QString* error = nullptr);
// -1: no network; 0: the test page did not come; 1: connected.
int InternetTest(bool showSuccess, const QString& testUrl = QStringLiteral("https://www.debian.org/"));
// The same in two halves: the test (any thread, no boxes) and the boxes (UI thread).
int InternetTestResult(const QString& testUrl = QStringLiteral("https://www.debian.org/"));
void ReportInternetTest(int result, bool showSuccess);
