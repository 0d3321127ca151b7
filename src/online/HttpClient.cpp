#include "online/HttpClient.h"

#include "common/ccAtomicFile.h"
#include "common/ccMessages.h"
#include "common/ccText.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <curl/curl.h>
#include <mutex>

namespace {
const char* const kUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.9.0.10) Gecko/2009042316 Firefox/3.0.10";

struct TSink {
  QByteArray* Buffer = nullptr;
  QIODevice* Device = nullptr;
  qint64 Received = 0;
  qint64 MaxBytes = 0;
  bool TooLarge = false;
  bool WriteFailed = false;
};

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

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TWebAnswer Perform(const QString& url, const QString& referer, const QByteArray& postData, const TWebLimits& limits,
                   TSink& sink) {
  GlobalInit();
  TWebAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.Error = QStringLiteral("Cannot start an internet request.");
    return answer;
  }
  const QByteArray urlBytes = url.trimmed().toUtf8();
  const QByteArray refererBytes = referer.toUtf8();
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  headers = curl_slist_append(headers, "Accept-Language: en-us,en;q=0.5");
  headers = curl_slist_append(headers, "Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7");
  headers = curl_slist_append(headers, "Keep-Alive: 300");
  headers = curl_slist_append(headers, "Connection: keep-alive");
  headers = curl_slist_append(headers, "Cache-Control: no-cache");  // always from the server
  headers = curl_slist_append(headers, "Pragma: no-cache");

  curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!refererBytes.isEmpty()) curl_easy_setopt(curl, CURLOPT_REFERER, refererBytes.constData());
  if (!postData.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postData.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postData.size()));
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.ConnectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits.TotalTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.StallSeconds));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  sink.MaxBytes = limits.MaxBytes;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
  answer.Ok = rc == CURLE_OK;
  if (!answer.Ok) {
    if (sink.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
      answer.Error = QStringLiteral("The answer is larger than %1.").arg(FileSizeText(limits.MaxBytes, 1));
    else if (sink.WriteFailed)
      answer.Error = QStringLiteral("Cannot write the downloaded data.");
    else
      answer.Error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}
}  // namespace

TWebAnswer WebRequest(const QString& url, const QString& referer, const QByteArray& postData,
                      const TWebLimits& limits) {
  TWebAnswer answer;
  TSink sink;
  sink.Buffer = &answer.Body;
  const TWebAnswer result = Perform(url, referer, postData, limits, sink);
  answer.Ok = result.Ok;
  answer.Status = result.Status;
  answer.Error = result.Error;
  if (!answer.Ok) answer.Body.clear();
  return answer;
}

QString DownloadText(const QString& url, const QString& referer) {
  const TWebAnswer answer = WebRequest(url, referer);
  if (!answer.Ok) return QString();
  // The news file is plain text; UTF-8 when it is valid UTF-8, else Latin-1.
  QString text = QString::fromUtf8(answer.Body);
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(answer.Body);
  return text;
}

bool DownloadToFile(const QString& url, const QString& referer, const QString& fileName, bool createFolder,
                    const TWebLimits& limits) {
  if (createFolder && !QDir().mkpath(QFileInfo(fileName).absolutePath())) return false;
  TAtomicFile file(fileName);
  if (!file.Open()) {
    ShowErrorBox(QStringLiteral("Cannot write to \r\n") + fileName + QStringLiteral("\r\n\r\n") +
                 QStringLiteral("Please make sure your antivirus is not blocking the program. Please contact us if "
                                "you think this is unrelated to your antivirus."));
    return false;
  }
  TSink sink;
  sink.Device = &file;
  const TWebAnswer answer = Perform(url, referer, QByteArray(), limits, sink);
  if (!answer.Ok || answer.Status < 200 || answer.Status > 299) {
    file.Cancel();
    return false;
  }
  return file.Commit();
}

int InternetTest(bool showSuccess, const QString& testUrl) {
  bool anyNetwork = false;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning) &&
        !(flags & QNetworkInterface::IsLoopBack))
      anyNetwork = true;
  }
  if (!anyNetwork) {
    ShowWarningBox(QStringLiteral("The computer cannot access the Internet. Please check your Internet connection."));
    return -1;
  }
  if (DownloadText(testUrl).isEmpty()) {
    ShowErrorBox(QStringLiteral("The program  cannot access the Internet. Please check your antivirus/firewall."));
    return 0;
  }
  if (showSuccess) ShowInfoBox(QStringLiteral("Successfully connected to Internet"));
  return 1;
}
