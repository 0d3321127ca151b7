#pragma once
// System services that cannot run here (logind needs systemd as the first process; upowerd
// needs the kernel's power devices) stood in for by python-dbusmock's templates, on a private
// bus this process takes for its system bus. Qt keeps its first system-bus connection, so
// there is one such bus per process, made before anything uses the system bus.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

class TMockedSystemBus {
public:
  static TMockedSystemBus& Instance() {
    static TMockedSystemBus bus;
    return bus;
  }
  TMockedSystemBus(const TMockedSystemBus&) = delete;
  TMockedSystemBus& operator=(const TMockedSystemBus&) = delete;
  ~TMockedSystemBus() {
    StopService();
    FBus.kill();
    FBus.waitForFinished(3000);
  }

  static bool DbusmockInstalled() { return QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/dbusmock")); }
  // Starts a template ("logind", "upower") as `service`, logging its calls to `logFile`;
  // false when it did not appear on the bus.
  bool StartService(const QString& templateName, const QString& service, const QString& logFile,
                    const QByteArray& parameters = "{}") {
    StopService();
    FMock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FMock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), templateName,
                                                      QStringLiteral("--system"), QStringLiteral("-l"), logFile, QStringLiteral("-p"),
                                                      QString::fromUtf8(parameters)});
    for (int i = 0; i < 100; ++i) {
      if (QDBusConnection::systemBus().interface()->isServiceRegistered(service)) return true;
      QThread::msleep(50);
    }
    return false;
  }
  void StopService() {
    if (FMock.state() == QProcess::NotRunning) return;
    FMock.kill();
    FMock.waitForFinished(3000);
  }

private:
  TMockedSystemBus() {
    FBus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QByteArray out;
    while (!out.contains('\n') && FBus.waitForReadyRead(5000)) out += FBus.readAllStandardOutput();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", out.trimmed());
  }
  QProcess FBus, FMock;
};
