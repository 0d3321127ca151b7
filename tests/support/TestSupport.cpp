/*
 * Gives tests their temporary folders, file access, child processes, a polling wait and scoped
 * changes to process state. The classes tie what they set up to their lifetime: a folder, an HTTP
 * server, an environment variable or a file size limit is undone in the destructor. Set-up
 * failures in the folder, certificate and server constructors are thrown, while the plain
 * functions mostly report through their return value. Scripts are found through SourcePath, and
 * their output lands in a TTestDir.
 */
#include "support/TestSupport.h"

#include <csignal>
#include <sys/resource.h>

#include <QThread>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <filesystem>
#include <stdexcept>

TTestDir::TTestDir() {
  if (!FDir.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

TTestDir::~TTestDir() {
  // Qt cannot see names that are not UTF-8; the standard library removes them by their bytes.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(FDir.path()).toStdString()), ignored);
}

// An empty name gives the folder itself with a trailing slash, so a script can append file names
// to it directly.
QString TTestDir::Path(const QString& name) const {
  return name.isEmpty() ? FDir.path() + QLatin1Char('/') : FDir.filePath(name);
}

QString TTestDir::Write(const QString& name, const QByteArray& bytes) const {
  const QString path = Path(name);
  // Missing parent folders are created first, so a name such as "a/b/c.txt" works in a fresh
  // folder.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write a test file");
  return path;
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, so callers cannot tell it from an existing empty
  // one.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // QFile buffers writes, so a failure such as the one TFileSizeLimit provokes may surface only at
  // the flush; without it a lost write could count as success.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QString SourcePath(const QString& relative) {
#ifdef KORVEX_SOURCE_DIR
  return QStringLiteral(KORVEX_SOURCE_DIR "/") + relative;
#else
  return relative;
#endif
}

QString ImageFixture(const char* name) {
  // The static initialiser runs the script once per program. If it throws, the variable stays
  // uninitialised and the next call tries again.
  static const TTestDir* const folder = [] {
    auto* dir = new TTestDir;  // lives as long as the program
    QString output;
    if (!RunPython({SourcePath(QStringLiteral("tests/fixtures/make_images.py")), dir->Path()}, &output))
      throw std::runtime_error("make_images.py failed: " + output.toStdString());
    return dir;
  }();
  return folder->Path(QString::fromLatin1(name));
}

bool RunPython(const QStringList& arguments, QString* output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("python3"), arguments);
  const bool finished = p.waitForFinished(60000);
  if (output) *output = QString::fromUtf8(p.readAll());
  return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TRun RunProgram(const QString& program, const QStringList& args, const QString& configHome, QProcessEnvironment env,
                int timeoutMs) {
  QProcess p;
  // A data or cache home in `env` equal to this process's own value counts as inherited and is
  // replaced: with /a here, /a becomes `configHome`, while /b is kept.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  // The data and cache folders there too, unless the test chose its own.
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME"})
    if (env.value(QString::fromLatin1(name)) == qEnvironmentVariable(name)) env.insert(QString::fromLatin1(name), configHome);
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(timeoutMs);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// FHad keeps a variable that was unset apart from one set to an empty string, since FOld is empty
// in both cases. The old state is read before the body changes it.
TScopedEnv::TScopedEnv(const char* name, const QByteArray& value) : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
  if (value.isNull()) qunsetenv(name);
  else qputenv(name, value);
}

TScopedEnv::~TScopedEnv() {
  if (FHad) qputenv(FName.constData(), FOld);
  else qunsetenv(FName.constData());
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The condition is tested before the clock, so one that already holds succeeds even with `ms`
    // at 0.
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(5);
  }
  return true;
}

QImage SolidImage(int width, int height, const QColor& color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

TTestCertificates::TTestCertificates() {
  QProcess p;
  p.start(QStringLiteral("bash"), {SourcePath(QStringLiteral("tests/support/make_test_certs.sh")), FDir.Path()});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) throw std::runtime_error("openssl could not make the test certificates");
}

THttpTestServer::THttpTestServer(const QString& root, const TTestCertificates* tls) : FProcess(new QProcess), FTls(tls) {
  QStringList args{SourcePath(QStringLiteral("tests/support/http_server.py")), root};
  if (tls) args << tls->CertFile() << tls->KeyFile();
  FProcess->start(QStringLiteral("python3"), args);
  if (!FProcess->waitForStarted(10000) || !FProcess->waitForReadyRead(10000))
    throw std::runtime_error("the test HTTP server did not start");
  FPort = FProcess->readLine().trimmed().toInt();
  // toInt gives 0 for text that is not a number, so an error message in place of the port ends
  // here.
  if (FPort <= 0) throw std::runtime_error("the test HTTP server gave no port");
}

THttpTestServer::~THttpTestServer() {
  FProcess->kill();
  FProcess->waitForFinished(5000);
  delete FProcess;
}

QString THttpTestServer::Url(const QString& path) const {
  return QStringLiteral("%1://127.0.0.1:%2%3").arg(FTls ? QStringLiteral("https") : QStringLiteral("http")).arg(FPort).arg(path);
}

TFileSizeLimit::TFileSizeLimit(qint64 bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  FOldSoft = qint64(limit.rlim_cur);
  // Only the soft limit moves; the hard one stays, which lets an unprivileged process raise the
  // soft limit again in the destructor.
  limit.rlim_cur = rlim_t(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = rlim_t(FOldSoft);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}
