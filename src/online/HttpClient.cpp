/*
 * Fetches web addresses through the libcurl table and delivers the answers as bytes, text or a
 * file. Perform does each transfer and blocks the calling thread; WebRequest gives it a sink in
 * memory, DownloadToFile one on disk, and OnData fills whichever is set. DownloadText and the
 * internet test build on WebRequest. Each request has its own curl handle, so no connection or
 * cookie passes from one to the next. The proxy factory is shared by all of them and used under a
 * lock.
 */
#include "online/HttpClient.h"

#include "common/ccAtomicFile.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "online/CurlLibrary.h"
#include "platform/NetworkState.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <mutex>

namespace {
const char* const kUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.9.0.10) Gecko/2009042316 Firefox/3.0.10";

// Where a transfer's bytes go and why it was stopped. The two flags are needed because libcurl
// reports both stops made by OnData as the same write error.
struct TSink {
  QByteArray* Buffer = nullptr;
  QIODevice* Device = nullptr;
  qint64 Received = 0;
  qint64 MaxBytes = 0;
  bool TooLarge = false;
  bool WriteFailed = false;
};

// Called by libcurl for each piece of the body; returning fewer bytes than it was given ends the
// transfer. The piece is counted before it is stored, so the one that crosses the limit is not
// kept: with MaxBytes 100 and 90 received, a piece of 10 passes, one of 20 does not.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TSink*>(user);
  const size_t n = size * count;
  sink->Received += qint64(n);
  if (sink->Received > sink->MaxBytes) {
    sink->TooLarge = true;
    return 0;  // aborts the transfer
  }
  if (sink->Buffer) sink->Buffer->append(data, qsizetype(n));
  if (sink->Device && sink->Device->write(data, qint64(n)) != qint64(n)) {
    sink->WriteFailed = true;
    return 0;
  }
  return n;
}

// The proxy the desktop's settings name for this address (GNOME, KDE, environment, PAC);
// empty for a direct connection. libcurl alone knows only the environment variables.
QByteArray DesktopProxyFor(const QByteArray& url) {
  const TProxyLibrary* px = ProxyLibrary();
  if (!px) return QByteArray();
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  // Made once, at the first request that gets this far. A factory that could not be made stays
  // null, and requests then go without a desktop proxy.
  static void* factory = px->factory_new();
  if (!factory) return QByteArray();
  char** proxies = px->get_proxies(factory, url.constData());
  // The first entry is copied because the list is freed on the next line. Further proxies in the
  // list are not tried.
  QByteArray first = proxies && proxies[0] ? QByteArray(proxies[0]) : QByteArray();
  px->free_proxies(proxies);
  return first.startsWith("direct://") ? QByteArray() : first;
}

TWebAnswer Perform(const QString& url, const QString& referer, const QByteArray& postData, const TWebLimits& limits,
                   TSink& sink) {
  TWebAnswer answer;
  const TCurlLibrary* api = CurlLibrary(&answer.Error);
  if (!api) return answer;
  CURL* curl = api->easy_init();
  if (!curl) {
    answer.Error = QStringLiteral("Cannot start an internet request.");
    return answer;
  }
  const QByteArray urlBytes = RequestUrl(url).toUtf8();
  const QByteArray refererBytes = referer.toUtf8();
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  headers = api->slist_append(headers, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  headers = api->slist_append(headers, "Accept-Language: en-us,en;q=0.5");
  headers = api->slist_append(headers, "Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7");
  headers = api->slist_append(headers, "Keep-Alive: 300");
  headers = api->slist_append(headers, "Connection: keep-alive");
  headers = api->slist_append(headers, "Cache-Control: no-cache");  // always from the server
  headers = api->slist_append(headers, "Pragma: no-cache");

  api->easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
  const QByteArray proxy = DesktopProxyFor(urlBytes);
  if (!proxy.isEmpty()) api->easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
  const char* protocols = limits.HttpsOnly ? "https" : "http,https";
  // Two options are needed: the first limits the address itself, the second the targets of
  // redirects.
  api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  const QByteArray caFile = TrustedCaFile();
  if (!caFile.isEmpty()) api->easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  api->easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!refererBytes.isEmpty()) api->easy_setopt(curl, CURLOPT_REFERER, refererBytes.constData());
  if (!postData.isEmpty()) {
    // libcurl does not copy the post data, so it must stay alive until easy_perform returns; the
    // caller's reference sees to that. The explicit size lets the data contain zero bytes.
    api->easy_setopt(curl, CURLOPT_POSTFIELDS, postData.constData());
    api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postData.size()));
  }
  api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.ConnectTimeoutMs));
  api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits.TotalTimeoutMs));
  // Together with the next option: a transfer slower than 1 byte per second for StallSeconds is
  // given up, long before the total timeout.
  api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.StallSeconds));
  // Refuses an answer by the size the server announces. OnData counts as well, for answers that
  // announce none.
  api->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // libcurl keeps this pointer, so the buffer has to outlive the handle; easy_cleanup runs before
  // it goes out of scope.
  api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Must be set before the transfer: with the default of 0, OnData would refuse the first byte.
  sink.MaxBytes = limits.MaxBytes;
  api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  api->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode rc = api->easy_perform(curl);
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
  // Tells only that the transfer was complete. A 404 with its page is Ok too, so callers that care
  // must look at Status.
  answer.Ok = rc == CURLE_OK;
  // A body shorter than its Content-Length (CURLE_PARTIAL_FILE) fails the request, text as well
  // as pictures: a cut-off answer is not the answer, and half a news file would be shown as news.
  if (!answer.Ok) {
    // The sink's flags come first, as libcurl's own text would speak only of a failed write.
    if (sink.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
      answer.Error = QStringLiteral("The answer is larger than %1.").arg(FileSizeText(limits.MaxBytes, 1));
    else if (sink.WriteFailed)
      answer.Error = QStringLiteral("Cannot write the downloaded data.");
    else
      answer.Error = QString::fromUtf8(errorText[0] ? errorText : api->easy_strerror(rc));
  }
  // The handle refers to the header list without owning it, so the list is freed here, after the
  // transfer.
  api->slist_free_all(headers);
  api->easy_cleanup(curl);
  return answer;
}
}  // namespace

TWebAnswer WebRequest(const QString& url, const QString& referer, const QByteArray& postData,
                      const TWebLimits& limits) {
  TWebAnswer answer;
  TSink sink;
  sink.Buffer = &answer.Body;
  // The body went straight into answer.Body through the sink, so the other fields are copied one
  // by one; assigning the whole result would replace the body with an empty one.
  const TWebAnswer result = Perform(url, referer, postData, limits, sink);
  answer.Ok = result.Ok;
  answer.Status = result.Status;
  answer.Error = result.Error;
  if (!answer.Ok) answer.Body.clear();
  return answer;
}

QString RequestUrl(const QString& address) {
  QString text = address.trimmed();
  QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid()) {
    // "host:abc": the port is not a number.
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme > 0) {
      const qsizetype start = scheme + 3;
      qsizetype end = text.size();
      for (QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')})
        if (const qsizetype at = text.indexOf(c, start); at >= 0) end = qMin(end, at);
      const qsizetype at = text.lastIndexOf(QLatin1Char('@'), end - 1);
      const qsizetype colon = text.indexOf(QLatin1Char(':'), at >= start ? at : start);
      if (colon >= 0 && colon < end) text.replace(colon, end - colon, QStringLiteral(":80"));
    }
    url = QUrl(text, QUrl::TolerantMode);
  }
  // An address that is still invalid goes back as the trimmed text, not encoded.
  return url.isValid() ? QString::fromLatin1(url.toEncoded()) : text;
}

QString DecodeWebText(const QByteArray& bytes) {
  const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  // Stateless makes a character cut off at the end count as an error instead of waiting for more
  // bytes. One bad sequence is enough to have the whole text read as Windows-1252.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(body);
  return utf8.hasError() ? DecodeWindows1252(body) : text;
}

QString DownloadText(const QString& url, const QString& referer, QString* error) {
  const TWebAnswer answer = WebRequest(url, referer);
  if (!answer.Ok) {
    if (error) *error = answer.Error;
    return QString();
  }
  return DecodeWebText(answer.Body);
}

bool DownloadToFile(const QString& url, const QString& referer, const QString& fileName, bool createFolder,
                    const TWebLimits& limits, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // The folders this download creates, outermost first: removed again when it fails.
  QStringList created;
  const QString folder = QFileInfo(fileName).absolutePath();
  if (createFolder) {
    // Climbs until a folder exists. With only /a present and a target in /a/b/c, created becomes
    // /a/b, /a/b/c. The break stops at a root that does not exist, which is its own parent.
    for (QString d = folder; !QFileInfo::exists(d); d = QFileInfo(d).absolutePath()) {
      created.prepend(d);
      if (QFileInfo(d).absolutePath() == d) break;
    }
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot create ") + folder);
  }
  auto removeCreated = [&created] {
    // Innermost first, because rmdir removes only empty folders. One that has received other files
    // meanwhile therefore stays.
    for (auto it = created.crbegin(); it != created.crend(); ++it) QDir().rmdir(*it);
  };
  TAtomicFile file(fileName);
  if (!file.Open()) {
    removeCreated();
    ShowErrorBox(QStringLiteral("Cannot write to \r\n") + fileName + QStringLiteral("\r\n\r\n") +
                 QStringLiteral("Please make sure your antivirus is not blocking the program. Please contact us if "
                                "you think this is unrelated to your antivirus."));
    return fail(file.ErrorText());
  }
  TSink sink;
  sink.Device = &file;
  const TWebAnswer answer = Perform(url, referer, QByteArray(), limits, sink);
  if (!answer.Ok || answer.Status < 200 || answer.Status > 299) {
    // Cancelled before the folders are removed, since a file left in them would keep them in
    // place.
    file.Cancel();
    removeCreated();
    return fail(!answer.Ok ? answer.Error : QStringLiteral("the server answered %1").arg(answer.Status));
  }
  if (file.Commit()) return true;
  removeCreated();
  return fail(file.ErrorText());
}

// Any status counts as connected as long as some text came; an empty page counts as a failure.
int InternetTestResult(const QString& testUrl) {
  if (!AnyNetworkUp()) return -1;
  return DownloadText(testUrl).isEmpty() ? 0 : 1;
}

void ReportInternetTest(int result, bool showSuccess) {
  if (result < 0) ShowWarningBox(QStringLiteral("The computer cannot access the Internet. Please check your Internet connection."));
  else if (result == 0) ShowErrorBox(QStringLiteral("The program  cannot access the Internet. Please check your antivirus/firewall."));
  else if (showSuccess) ShowInfoBox(QStringLiteral("Successfully connected to Internet"));
}

// Runs both halves on the calling thread, which can wait up to the default limit of 180 seconds
// before the box appears.
int InternetTest(bool showSuccess, const QString& testUrl) {
  const int result = InternetTestResult(testUrl);
  ReportInternetTest(result, showSuccess);
  return result;
}
