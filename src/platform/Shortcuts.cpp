/*
 * Builds the program's desktop entry and registers its playlist type through files in the user's
 * data folder and the desktop's own tools. The menu entry and the desktop copy share the text of
 * EntryText, made from the program path the caller gives. Write and Run return false and fill
 * *why, which may be null, so callers can pass a failure straight on. The Windows branch declines
 * both jobs with a message.
 */
#include "platform/Shortcuts.h"

#include "common/ccAtomicFile.h"
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

QString DesktopEntryName() { return QStringLiteral("korvex.desktop"); }

#ifdef _WIN32
// Shell links and the registry's file classes are still to be written.
bool CreateStartMenuShortcut(const QString&, QString* why) {
  if (why) *why = QStringLiteral("Shortcuts are not available on Windows yet.");
  return false;
}

bool CreateDesktopShortcut(const QString& programPath, QString* why) { return CreateStartMenuShortcut(programPath, why); }

bool AssociatePlaylistFiles(QString* why) {
  if (why) *why = QStringLiteral("The playlist file type is not available on Windows yet.");
  return false;
}
#else
namespace {
const QString kMimeType = QStringLiteral("application/x-korvex-playlist");

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

bool Write(const QString& file, const QByteArray& text, QString* why) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (WriteFileAtomically(file, text)) return true;
  if (why) *why = QStringLiteral("cannot write ") + file;
  return false;
}

// Blocks until the tool ends, for at most 30 seconds. Success needs an end in time, no crash and
// exit code 0. Looking for the tool first gives a missing one its own message.
bool Run(const QString& tool, const QStringList& args, QString* why) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) {
    if (why) *why = tool + QStringLiteral(" is not installed");
    return false;
  }
  QProcess p;
  p.start(tool, args);
  if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
  if (why) *why = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return false;
}

QByteArray EntryText(const QString& programPath) {
  const QString exec = QuoteExec(programPath);
  // Both values go in through one arg call, so a %2 inside the program path is not taken for a
  // placeholder. %f is no numbered marker and stays, for the desktop to replace with the opened
  // file.
  QString text = QStringLiteral(
                     "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Korvex Wallpaper\n"
                     "GenericName=Wallpaper changer\n"
                     "Comment=Puts your pictures on the desktop, one after another\n"
                     "Icon=preferences-desktop-wallpaper\n"
                     "Exec=%1 %f\n"
                     "Terminal=false\n"
                     "Categories=Graphics;Viewer;\n"
                     "MimeType=%2;\n"
                     "Actions=next;previous;panic;\n")
                     .arg(exec, kMimeType);
  // Each Id must also stand in the Actions line above, or desktops ignore its group.
  const struct {
    const char* Id;
    const char* Name;
    const char* Option;
  } actions[] = {{"next", "Next wallpaper", "--next"}, {"previous", "Previous wallpaper", "--previous"},
                 {"panic", "Panic!", "--panic"}};
  for (const auto& a : actions)
    text += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3 %4\n")
                .arg(QLatin1String(a.Id), QLatin1String(a.Name), exec, QLatin1String(a.Option));
  return text.toUtf8();
}
}  // namespace

bool CreateStartMenuShortcut(const QString& programPath, QString* why) {
  return Write(DataHome() + QStringLiteral("/applications/") + DesktopEntryName(), EntryText(programPath), why);
}

bool CreateDesktopShortcut(const QString& programPath, QString* why) {
  // A desktop folder of its own, not the home folder some systems report instead.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (desktop.isEmpty() || QDir(desktop) == QDir::home()) {
    if (why) *why = QStringLiteral("This desktop has no desktop folder.");
    return false;
  }
  if (!QDir().mkpath(desktop)) {
    if (why) *why = QStringLiteral("Cannot create the folder ") + desktop;
    return false;
  }
  const QString copy = desktop + QLatin1Char('/') + DesktopEntryName();
  if (!Write(copy, EntryText(programPath), why)) return false;
  // File managers run a desktop entry on the desktop only when it is executable.
  return QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
}
#endif

// Only computes the path, without checking that the file exists: /usr/bin/korvex gives
// /usr/share/applications/korvex.desktop.
QString InstalledDesktopEntry(const QString& programPath) {
  return QDir::cleanPath(QFileInfo(programPath).absolutePath() + QStringLiteral("/../share/applications/") + DesktopEntryName());
}

// The result depends on the menu entry alone; a failed desktop copy is ignored. The folder is
// tested here because CreateDesktopShortcut would create a missing one.
bool CreateProgramShortcuts(const QString& programPath, QString* why) {
  // An installation brings its own menu entry; one of the user's would shadow it.
  const bool installed = QFileInfo(InstalledDesktopEntry(programPath)).isFile();
  if (!installed && !CreateStartMenuShortcut(programPath, why)) return false;
  // The desktop copy is a courtesy: without a desktop folder the menu entry is enough.
  if (QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).isDir())
    CreateDesktopShortcut(programPath, nullptr);
  return true;
}
#ifndef _WIN32
#include "platform/MimePackage.h"

// The order matters: the package file must be in place before update-mime-database reads it, and
// the type should be known before xdg-mime sets its default. That default names the desktop entry,
// which is not written here but comes from CreateStartMenuShortcut or the installation.
bool AssociatePlaylistFiles(QString* why) {
  const QByteArray package(kKorvexMimePackage);
  const QString mime = DataHome() + QStringLiteral("/mime");
  if (!Write(mime + QStringLiteral("/packages/korvex.xml"), package, why)) return false;
  if (!Run(QStringLiteral("update-mime-database"), {mime}, why)) return false;
  const QString applications = DataHome() + QStringLiteral("/applications");
  // The menu's cache only speeds desktops up; the default below is what matters.
  Run(QStringLiteral("update-desktop-database"), {applications}, nullptr);
  return Run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), DesktopEntryName(), kMimeType}, why);
}
#endif
