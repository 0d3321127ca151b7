#pragma once
// A private D-Bus session bus for one test; the process's session address points at it while
// it lives.

#include <QByteArray>
#include <QProcess>

class TSessionBus {
public:
  TSessionBus() {
    FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QByteArray out;
    while (!out.contains('\n') && FDaemon.waitForReadyRead(5000)) out += FDaemon.readAllStandardOutput();
    FAddress = out.trimmed();
    FOld = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", FAddress);
  }
  ~TSessionBus() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", FOld);
    FDaemon.kill();
    FDaemon.waitForFinished(3000);
  }
  bool Started() const { return !FAddress.isEmpty(); }
  QString Address() const { return QString::fromUtf8(FAddress); }

private:
  QProcess FDaemon;
  QByteArray FAddress, FOld;
};
