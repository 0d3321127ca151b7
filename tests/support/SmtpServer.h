/*
 * Runs a Python SMTP server as a child process and lets a test read back what reached it. The
 * constructor blocks until the child prints its port, so Port is usable once construction
 * succeeds. After that the accessors reread the temporary folder on each call, so they show the
 * state at that moment.
 */
#pragma once
// tests/support/smtp_server.py (aiosmtpd) on a free loopback port with the test's
// certificates; user "bob", password "s3cret". What it received, as JSON records.

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <stdexcept>

class TSmtpServer {
public:
  TSmtpServer(const TTestCertificates& tls, const QString& mode, const QStringList& extra = {}) {
    QStringList args{SourcePath(QStringLiteral("tests/support/smtp_server.py")), FOut.Path(), QStringLiteral("--mode"), mode,
                     QStringLiteral("--cert"), tls.CertFile(), QStringLiteral("--key"), tls.KeyFile(),
                     QStringLiteral("--user"), QStringLiteral("bob"), QStringLiteral("--password"), QStringLiteral("s3cret")};
    FProcess.start(QStringLiteral("/usr/bin/python3"), args + extra);
    if (!FProcess.waitForStarted(10000) || !FProcess.waitForReadyRead(20000)) throw std::runtime_error("no SMTP server");
    Port = FProcess.readLine().trimmed().toInt();
  }
  ~TSmtpServer() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  QList<QJsonObject> Messages() const {
    QList<QJsonObject> all;
    // Records are numbered from 1 and the first missing number ends the list: with 1.json and
    // 2.json present, the loop stops at 3 and returns two objects.
    for (int i = 1; QFileInfo::exists(FOut.Path(QStringLiteral("%1.json").arg(i))); ++i)
      all << QJsonDocument::fromJson(ReadWholeFile(FOut.Path(QStringLiteral("%1.json").arg(i)))).object();
    return all;
  }
  QString Commands() const { return QString::fromUtf8(ReadWholeFile(FOut.Path(QStringLiteral("commands.log")))); }
  int Port = 0;

private:
  TTestDir FOut;
  QProcess FProcess;
};

