/*
 * Decides whether a folder may be removed by comparing its resolved path with resolved protected
 * paths. ProtectedFolders gathers these from fixed system paths, Qt's user folders and the XDG
 * variables, and RefusedFolderReason returns the first objection found, or an empty string.
 */
#include "uninstaller/unSafety.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A path that does not exist has no canonical form; its cleaned absolute path is used instead, so
// it can still be compared.
QString Canonical(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}
}  // namespace

QStringList ProtectedFolders() {
  QStringList folders{QStringLiteral("/"), QDir::homePath()};
  for (const char* system : {"/bin", "/boot", "/dev", "/etc", "/home", "/lib", "/lib32", "/lib64", "/media", "/mnt", "/opt",
                             "/proc", "/root", "/run", "/sbin", "/srv", "/sys", "/tmp", "/usr", "/usr/bin", "/usr/lib",
                             "/usr/local", "/usr/local/bin", "/usr/local/share", "/usr/share", "/var", "/var/tmp"})
    folders << QString::fromLatin1(system);
  for (QStandardPaths::StandardLocation l :
       {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::MusicLocation, QStandardPaths::MoviesLocation,
        QStandardPaths::PicturesLocation, QStandardPaths::DownloadLocation, QStandardPaths::GenericDataLocation,
        QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation,
        QStandardPaths::TempLocation, QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation})
    folders << QStandardPaths::writableLocation(l);
  for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
    if (!qEnvironmentVariableIsEmpty(var)) folders << qEnvironmentVariable(var);
  folders << QDir::homePath() + QStringLiteral("/.local") << QDir::homePath() + QStringLiteral("/.local/bin");
  QStringList out;
  // Empty locations are skipped, since Canonical would turn an empty path into the current folder
  // and protect that by chance.
  for (const QString& f : folders)
    if (!f.isEmpty()) out << Canonical(f);
  out.removeDuplicates();
  return out;
}

QString RefusedFolderReason(const QString& folder, const QStringList& protectedFolders) {
  if (folder.trimmed().isEmpty()) return QStringLiteral("No folder given.");
  if (!folder.startsWith(QLatin1Char('/'))) return QStringLiteral("A relative path was provided instead of a full path: ") + folder;
  const QString path = Canonical(folder);
  // With "/usr/local" protected, "/usr" is refused because it holds it. The added slash lets
  // "/usr/loc" pass this entry, and a folder below a protected one, such as "/usr/local/korvex",
  // is not refused on its account.
  for (const QString& p : protectedFolders) {
    if (path == p) return QStringLiteral("You are trying to delete a special folder! (") + p + QLatin1Char(')');
    // A folder that holds a protected one.
    if (p.startsWith(path == QLatin1String("/") ? path : path + QLatin1Char('/')))
      return QStringLiteral("You are trying to delete a folder that holds a special folder! (") + p + QLatin1Char(')');
  }
  return QString();
}
