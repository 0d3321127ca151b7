#pragma once
// A private D-Bus session bus for one test; the process's session address points at it while
// it lives.

#include <QByteArray>
#include <QProcess>
#include <QTemporaryFile>

// A bus configuration with no service files: nothing starts on demand. type: "session" or "system".
inline QByteArray BareBusConfig(const char* type) {
  return QByteArray("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                    "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>") +
         type +
         "</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth><policy context=\"default\">"
         "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
}

class TSessionBus {
public:
  // bare: a bus with no service files, so nothing starts on demand (no keyring, no portal).
  explicit TSessionBus(bool bare = false) {
    QStringList args{QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
    if (bare) {
      FConfig.open();
      FConfig.write(BareBusConfig("session"));
      FConfig.flush();
      args << QStringLiteral("--config-file=") + FConfig.fileName();
    } else {
      args << QStringLiteral("--session");
    }
    FDaemon.start(QStringLiteral("dbus-daemon"), args);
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
  QTemporaryFile FConfig;
  QProcess FDaemon;
  QByteArray FAddress, FOld;
};
