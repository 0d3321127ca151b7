/*
 * Checks that the file exists, then tries the most exact way of showing it first: Explorer on
 * Windows, or a D-Bus call to the file manager where that is built in. When that fails, or neither
 * is built in, it opens the containing folder. The reason is written only if the caller passed a
 * string for it.
 */
#include "platform/FileManager.h"

#include "common/ccFileNames.h"
#include "common/ccText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#ifdef KORVEX_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

bool ShowInFileManager(const QString& file, QString* why) {
  const QFileInfo info(file);
  if (!FileFacts(file).Exists) {
    if (why) *why = QStringLiteral("File does not exist: ") + file;
    return false;
  }
#ifdef _WIN32
  if (QProcess::startDetached(QStringLiteral("explorer.exe"), {QStringLiteral("/select,") + QDir::toNativeSeparators(info.absoluteFilePath())}))
    return true;
#elif defined(KORVEX_HAVE_DBUS)
  // Nautilus, Dolphin, Nemo, Caja and Thunar answer this and select the file.
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                     QStringLiteral("/org/freedesktop/FileManager1"),
                                                     QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{GLibFileUri(info.absoluteFilePath())} << QString();
  // Waits up to 3000 ms. An error or a timeout is not a reply, so both go on to the folder.
  if (QDBusConnection::sessionBus().call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage) return true;
#endif
  // Without one: the folder, selected nowhere.
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()))) return true;
  if (why) *why = QStringLiteral("No file manager could show: ") + file;
  return false;
}
