/*
 * Registers the program to start at log-in: on Windows as a value under the user's Run key,
 * elsewhere as a .desktop file in the autostart folder. AutoStartIsOn looks only for the entry's
 * name, not at the path stored in it.
 */
#include "platform/AutoStart.h"

#include "common/ccAtomicFile.h"
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef _WIN32
#include <QSettings>

namespace {
const QString kRunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

bool AutoStartWithWindows(const QString& programPath, bool on) {
  QSettings run(kRunKey, QSettings::NativeFormat);
  // Only the last extension is dropped: "my.tool.exe" becomes "my.tool". Switching on, switching
  // off and the query must derive the same name.
  const QString name = QFileInfo(programPath).completeBaseName();
  if (on) run.setValue(name, QLatin1Char('"') + QDir::toNativeSeparators(programPath) + QLatin1Char('"'));
  else run.remove(name);
  // The status is read after the sync, so that a failed write counts as well.
  run.sync();
  return run.status() == QSettings::NoError;
}

bool AutoStartIsOn(const QString& programPath) {
  return QSettings(kRunKey, QSettings::NativeFormat).contains(QFileInfo(programPath).completeBaseName());
}

#else

namespace {
// XDG autostart: $XDG_CONFIG_HOME/autostart/<name>.desktop
QString EntryPath(const QString& programPath) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
         QFileInfo(programPath).completeBaseName() + QStringLiteral(".desktop");
}

}  // namespace

bool AutoStartWithWindows(const QString& programPath, bool on) {
  const QString entry = EntryPath(programPath);
  // An entry that is already absent counts as switched off.
  if (!on) return !QFileInfo::exists(entry) || QFile::remove(entry);
  if (!QDir().mkpath(QFileInfo(entry).absolutePath())) return false;
  QString name = QFileInfo(programPath).completeBaseName();
  // A line break in the file name would end the Name line and start a new one in the entry.
  name.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // TryExec: once the program is gone, the session skips the entry instead of failing it.
  QString tryExec = programPath;
  // Backslashes go first; the other way round, the one in the new "\n" would be doubled too.
  tryExec.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                       QStringLiteral("\nTryExec=") + tryExec + QStringLiteral("\nExec=") + QuoteExec(programPath) +
                       QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
  return WriteFileAtomically(entry, text.toUtf8());
}

bool AutoStartIsOn(const QString& programPath) { return QFileInfo::exists(EntryPath(programPath)); }

#endif
