#pragma once
// Helpers shared by the test programs.

#include <QByteArray>
#include <QString>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// A private temporary folder for one test; removed afterwards.
class TTestDir {
public:
  TTestDir();
  ~TTestDir();
  QString Path(const QString& name = QString()) const;
  QString Write(const QString& name, const QByteArray& bytes) const;

private:
  QTemporaryDir FDir;
};

QByteArray ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// The project's own file (scripts, fixtures) by its path inside the repository.
QString SourcePath(const QString& relative);

// Runs one of our Python helper scripts; false (with its output in *output) when it failed.
bool RunPython(const QStringList& arguments, QString* output = nullptr);

// One of the small pictures tests/fixtures/make_images.py makes, in a folder of this test
// program's made at the first call; throws when the script fails.
QString ImageFixture(const char* name);

// A program run to its end: its exit code and what it printed.
struct TRun {
  int Code;
  QString Out;
  QString Err;
};
// Runs `program` in `env` with XDG_CONFIG_HOME set to `configHome` (and the data and cache
// homes too, unless `env` names its own); waits up to `timeoutMs`.
TRun RunProgram(const QString& program, const QStringList& args, const QString& configHome,
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 120000);

// An environment variable set (a null value: removed) for one scope, then as it was.
class TScopedEnv {
public:
  TScopedEnv(const char* name, const QByteArray& value);
  ~TScopedEnv();
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
  QByteArray FName, FOld;
  bool FHad;
};

// Runs the event loop until done() holds or `ms` pass; whether it held.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// A picture of one colour.
class QImage;
class QColor;
QImage SolidImage(int width, int height, const QColor& color);

// A certificate authority made for the test (tests/support/make_test_certs.sh) and a server
// certificate it signed for 127.0.0.1 and localhost.
class TTestCertificates {
public:
  TTestCertificates();  // throws when openssl fails
  QString CaFile() const { return FDir.Path(QStringLiteral("ca.pem")); }
  QString CertFile() const { return FDir.Path(QStringLiteral("server.pem")); }
  QString KeyFile() const { return FDir.Path(QStringLiteral("server.key")); }

private:
  TTestDir FDir;
};

// tests/support/http_server.py on a free loopback port, serving `root` (over TLS with the
// certificates when given); stopped on destruction.
class QProcess;
class THttpTestServer {
public:
  explicit THttpTestServer(const QString& root, const TTestCertificates* tls = nullptr);
  ~THttpTestServer();
  QString Url(const QString& path) const;

private:
  QProcess* FProcess;
  int FPort = 0;
  bool FTls = false;
};

// A real write failure: while it lives, no file of this process grows beyond `bytes`
// (writes past it fail with EFBIG, as on a full disk; SIGXFSZ is ignored).
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(qint64 bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  qint64 FOldSoft = -1;
};

// Readable QString values in failure messages.
#include <ostream>
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }
