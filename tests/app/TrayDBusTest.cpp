// The tray icon as GNOME (AppIndicator), KDE and XFCE see it: a StatusNotifierItem on the
// session bus. No desktop shell runs here, so this test stands in for the watcher the shell
// would own and then reads the item and its menu back as a shell would.
#include "support/SessionBus.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

class TStandInWatcher : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
public:
  bool HostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  QStringList Items() const { return FItems; }
  QStringList FItems;

public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString& service) {
    FItems << (service.startsWith(QLatin1Char('/')) ? message().service() : service);
    Q_EMIT StatusNotifierItemRegistered(service);
  }
  void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();
};

namespace {
QString Gdbus(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session")} + args);
  // The watcher lives in this process: serve it while gdbus waits.
  while (!p.waitForFinished(20)) QCoreApplication::processEvents();
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}
}  // namespace

TEST(TrayOverDBus, TheItemRegistersWithRasterIconsAndEveryTrayCommandInItsMenu) {
  for (const char* tool : {"dbus-daemon", "gdbus"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  TSessionBus bus;
  ASSERT_TRUE(bus.Started());
  QDBusConnection connection = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("watcher"));
  ASSERT_TRUE(connection.isConnected());
  TStandInWatcher watcher;
  ASSERT_TRUE(connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                        QDBusConnection::ExportAllContents));
  ASSERT_TRUE(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

  TXvfb xvfb(QSize(1024, 768));
  ASSERT_TRUE(xvfb.Started());
  TTestDir dir;
  QDir().mkpath(dir.Path(QStringLiteral("config/Korvex Wallpaper Changer")));
  QDir().mkpath(dir.Path(QStringLiteral("run")));
  QFile::setPermissions(dir.Path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  dir.Write(QStringLiteral("config/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"),
            "[frmSettings]\nchkStartMinim=1\nradDontChange=1\n");
  QProcessEnvironment env = xvfb.Environment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.Path(QStringLiteral("run")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A picture to show, so no start-up question waits for an answer.
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(dir.Path(QStringLiteral("picture.bmp"))));
  program.start(QStringLiteral(KORVEX), {dir.Path(QStringLiteral("picture.bmp"))});
  QElapsedTimer clock;
  clock.start();
  while (watcher.FItems.isEmpty() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(watcher.FItems.size(), 1);
  const QString item = watcher.FItems.first();

  auto property = [&](const char* name) {
    return Gdbus({QStringLiteral("--dest"), item, QStringLiteral("--object-path"), QStringLiteral("/StatusNotifierItem"),
                  QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                  QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(name)});
  };
  // Pixels, not a theme name or an SVG a shell on the other end of the bus cannot load.
  EXPECT_TRUE(property("IconPixmap").contains(QStringLiteral("(32, 32, ["))) << property("IconPixmap").toStdString();
  const QString menuPath = property("Menu").section(QLatin1Char('\''), 1, 1);
  ASSERT_TRUE(menuPath.startsWith(QLatin1Char('/'))) << property("Menu").toStdString();
  const QString layout = Gdbus({QStringLiteral("--dest"), item, QStringLiteral("--object-path"), menuPath,
                                QStringLiteral("--method"), QStringLiteral("com.canonical.dbusmenu.GetLayout"),
                                QStringLiteral("--"), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("[]")});
  // The menu's entries in their order, as the shell lists them; dbusmenu marks the mnemonic with "_".
  QStringList labels;
  for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("'label': <'([^']*)'>")).globalMatch(layout))
    if (!m.captured(1).isEmpty()) labels << m.captured(1);
  EXPECT_EQ(labels, (QStringList{QStringLiteral("_Next wallpaper"), QStringLiteral("_Previous"), QStringLiteral("Start countdown"),
                                 QStringLiteral("Stop countdown"), QStringLiteral("Show/hide desktop _icons"),
                                 QStringLiteral("_Delete from playlist"), QStringLiteral("_Restore Korvex"),
                                 QStringLiteral("Close Korvex")}))
      << layout.toStdString();

  QProcess quit;
  quit.setProcessEnvironment(env);
  quit.start(QStringLiteral(KORVEX), {QStringLiteral("--quit")});
  // The program's icon says goodbye to the watcher on its way out: keep serving it.
  clock.restart();
  while (program.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    program.waitForFinished(20);
  }
  quit.waitForFinished(10000);
  EXPECT_EQ(program.state(), QProcess::NotRunning);
  EXPECT_EQ(quit.exitCode(), 0);
}

#include "TrayDBusTest.moc"
