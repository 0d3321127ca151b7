/*
 * Carries out an uninstall in two stages: a first confirmation, then an itemised approval followed
 * by the deletion. RunUninstall calls UninstallConfirmed, gets a running program to end and hands
 * over to UninstallApproved. That restores the wallpaper, deletes the program's files, moves the
 * data folders to the trash and clears desktop entries and file associations. Questions go through
 * the host and progress goes to the log. Nothing is removed before the second approval; after it,
 * an item that will not go is logged, the later steps still run, and the result becomes
 * urLeftSome.
 */
#include "uninstaller/unUninstall.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "common/ccLog.h"
#include "platform/DesktopWallpaper.h"
#include "platform/InstanceChannel.h"
#include "platform/Shortcuts.h"
#include "platform/Trash.h"
#include "uninstaller/unSafety.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {
const char* const kMimeType = "application/x-korvex-playlist";

QString AppTitle() { return QStringLiteral("Korvex Wallpaper Changer"); }

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

// The program a desktop entry runs: the first word of its main group's Exec, unquoted.
QString ExecProgram(const QByteArray& text) {
  // Other groups, such as "[Desktop Action New]", may carry Exec lines of their own; those must
  // not decide whose entry this is.
  bool mainGroup = false;
  for (const QByteArray& raw : text.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) mainGroup = line == "[Desktop Entry]";
    const qsizetype equals = line.indexOf('=');
    if (!mainGroup || equals < 0 || line.left(equals).trimmed() != "Exec") continue;
    const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
    // Unquoted, the program ends at the first space: "korvex %f" gives "korvex".
    if (!value.startsWith(QLatin1Char('"'))) return value.section(QLatin1Char(' '), 0, 0);
    QString program;
    // A backslash takes the next character as it is, so an escaped quote does not end the program.
    // Without a closing quote the rest of the value is taken.
    for (qsizetype i = 1; i < value.size() && value[i] != QLatin1Char('"'); ++i)
      program += value[i] == QLatin1Char('\\') && i + 1 < value.size() ? value[++i] : value[i];
    return program;
  }
  return QString();
}

// An entry of ours: a desktop file whose Exec runs korvex (a user's own entry of that file
// name running another program stays).
bool IsOurEntry(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Only the file name counts, so "korvex" and "/usr/bin/korvex" are both ours. An entry without
  // an Exec line gives an empty name and stays.
  return QFileInfo(ExecProgram(f.read(64 * 1024))).fileName() == QLatin1String("korvex");
}

// Best effort: a tool that is not installed is skipped, and neither its exit code nor a failed
// start is reported. The wait ends after 30 seconds, and QProcess kills a tool still running when
// it is destroyed.
void Run(const QString& program, const QStringList& args) {
  if (QStandardPaths::findExecutable(program).isEmpty()) return;
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
}

// Why a listed file was left in place, for the log; empty when nothing is left.
QString LeftBecause(TRemoval r) {
  // Failed leaves the switch for the general text below, which also gives the function a return on
  // every path.
  switch (r) {
    case TRemoval::Removed:
    case TRemoval::Missing: return QString();
    case TRemoval::ThroughLink: return QStringLiteral("a folder on its way is a link");
    case TRemoval::Changed: return QStringLiteral("not the file that was installed");
    case TRemoval::NotOurs: return QStringLiteral("not a name this program installs");
    case TRemoval::Failed: break;
  }
  return QStringLiteral("it would not go");
}

// Matches the folder itself or anything below it. The added slash keeps a neighbour such as
// "share/korvex-extra" out.
bool InOurFolder(const QString& relative) {
  for (const char* ours : {"share/korvex", "lib/korvex"})
    if (relative == QLatin1String(ours) || relative.startsWith(QLatin1String(ours) + QLatin1Char('/'))) return true;
  return false;
}

// Deletes the files, then the emptied folders of ours under share/korvex and lib/korvex; the
// desktop's caches of that share folder are made again. What stays is named in *left, with why.
void RemoveFiles(const QString& prefix, const QList<TInstalledFile>& files, QStringList* left) {
  QStringList folders;
  for (const TInstalledFile& f : files) {
    // A folder is noted only when a file in it was really removed. A missing file is not named in
    // *left, since there is nothing for the user to deal with.
    const TRemoval r = RemoveInstalledFile(prefix, f);
    if (r == TRemoval::Removed) folders << QFileInfo(f.Relative).path();
    else if (r != TRemoval::Missing) *left << QStringLiteral("  Left in place (") + LeftBecause(r) + QStringLiteral("): ") + prefix + QLatin1Char('/') + f.Relative;
  }
  folders.removeDuplicates();
  // Longest path first, so a folder is tried before the ones that hold it: "share/korvex/a/b"
  // comes before "share/korvex/a".
  std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  // Climbs from each folder towards the prefix: after "share/korvex/a" comes "share/korvex", and
  // then "share", which is not ours, ends the loop. A folder that still holds something ends it
  // too, because RemoveEmptyFolder fails there. The loop works on a copy because d changes on the
  // way.
  for (QString d : folders)
    while (InOurFolder(d) && RemoveEmptyFolder(prefix, d)) d = QFileInfo(d).path();
  const QString share = QDir::cleanPath(prefix + QStringLiteral("/share"));
  Run(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")});
  Run(QStringLiteral("update-desktop-database"), {share + QStringLiteral("/applications")});
  Run(QStringLiteral("gtk-update-icon-cache"), {QStringLiteral("--quiet"), QStringLiteral("--ignore-theme-index"), share + QStringLiteral("/icons/hicolor")});
}
}  // namespace

// Accepts the prefix or a folder directly below it: "/opt/k/bin" leads to "/opt/k" when the list
// lies there. Without a list in either place the folder itself is returned, and ManifestFiles then
// finds nothing to remove.
QString InstallationPrefix(const QString& folder) {
  const QString dir = QDir::cleanPath(QDir(folder).absolutePath());
  for (const QString& candidate : {dir, QFileInfo(dir).absolutePath()})
    if (QFileInfo::exists(candidate + QStringLiteral("/share/korvex/installed-files"))) return candidate;
  return dir;
}

// Returns those of the given paths that dpkg knows, spelled as dpkg prints them. Without
// dpkg-query, or with no files to ask about, the result is empty and no file is held back as
// packaged.
QStringList PackageOwnedFiles(const QStringList& files) {
  if (files.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty()) return {};
  QProcess p;
  p.start(QStringLiteral("dpkg-query"), QStringList{QStringLiteral("-S")} + files);
  p.waitForFinished(30000);
  QStringList owned;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    // A line reads "korvex: /usr/bin/korvex". Searching for a colon with a space passes over the
    // one in "korvex:amd64: /usr/bin/korvex". Complaints about paths without an owner go to
    // stderr, which is not read.
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon > 0) owned << line.mid(colon + 2).trimmed();
  }
  return owned;
}

// Only collects paths; deleting them is the caller's work. The desktop entries must run korvex to
// be listed, while the MIME package is taken by its file name alone.
TLeftovers FindLeftovers() {
  TLeftovers l;
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  for (const QString& entry : {DataHome() + QStringLiteral("/applications/") + DesktopEntryName(),
                               desktop + QLatin1Char('/') + DesktopEntryName(), config + QStringLiteral("/autostart/korvex.desktop")})
    if (QFileInfo(entry).isFile() && IsOurEntry(entry)) l.Files << entry;
  const QString package = DataHome() + QStringLiteral("/mime/packages/korvex.xml");
  if (QFileInfo(package).isFile()) l.Files << package;
  return l;
}

// True only when our entry was found and the new text was written. A file that cannot be opened
// gives false, like one that does not mention us.
bool RemoveOurMimeAppsLines(const QString& mimeappsFile) {
  QFile f(mimeappsFile);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QStringList lines = QString::fromUtf8(f.read(1 << 20)).split(QLatin1Char('\n'));
  f.close();
  QStringList out;
  QString section;
  bool changed = false;
  for (const QString& line : lines) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('['))) section = t;
    // The type may also appear in other sections, such as "[Removed Associations]"; lines there
    // are copied as they are.
    const bool ourSection = section == QLatin1String("[Default Applications]") || section == QLatin1String("[Added Associations]");
    if (ourSection && t.startsWith(QLatin1String(kMimeType) + QLatin1Char('='))) {
      // Our entry goes; other applications listed for the type stay.
      QStringList apps = t.mid(qsizetype(strlen(kMimeType)) + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
      // A line for our type that does not name our entry is copied untouched instead of being
      // joined again, so its spelling stays and it does not count as a change.
      if (apps.removeAll(DesktopEntryName()) == 0) {
        out << line;
        continue;
      }
      changed = true;
      // If our entry was listed with other.desktop, the line becomes the type followed by
      // "=other.desktop;". If ours was the only one, the whole line goes, as an empty list would
      // name no program.
      if (!apps.isEmpty()) out << QLatin1String(kMimeType) + QLatin1Char('=') + apps.join(QLatin1Char(';')) + QLatin1Char(';');
      continue;
    }
    out << line;
  }
  // Without a change the file is not written at all.
  return changed && WriteFileAtomically(mimeappsFile, out.join(QLatin1Char('\n')).toUtf8());
}

// The time becomes part of the file name, so it must hold no slash. The home folder takes over
// when there is no desktop folder.
QString ConfirmationFile(const QString& time) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  return folder + QLatin1Char('/') + AppTitle() + QStringLiteral(" - uninstall confirmation ") + time + QStringLiteral(".RTF");
}

bool ProgramRunning() {
  const QString path = InstanceSocketPath();
  if (path.isEmpty()) return false;
  // A connection is taken by the system at once, whether the program answers or not.
  QLocalSocket socket;
  socket.connectToServer(path);
  if (socket.waitForConnected(500)) return true;
  // Only these two errors show that nobody listens: there is no socket, or one was left behind by
  // a process that has ended. Any other outcome, a timeout included, counts as running, because
  // deleting files under a live program is the worse mistake.
  const auto error = socket.error();
  return error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError;
}

// Clears the log, so it belongs at the very start of a run. host.Ask is called without a test and
// must be set. Nothing on disk is changed here, whichever way it ends.
bool UninstallConfirmed(const TUninstallPlan& plan, TUninstallHost& host, TRichLog& log) {
  log.Clear();
  log.AddInfo(QStringLiteral("Uninstall process started..."));
  const QString prefix = QDir::cleanPath(plan.Prefix);
  if (plan.Prefix.isEmpty() || !QFileInfo(prefix).isDir()) {
    log.AddWarn(QStringLiteral("Folder does not exist: ") + plan.Prefix);
    log.AddInfo(QStringLiteral("Uninstall process aborted."));
    return false;
  }
  if (!host.Ask(QStringLiteral("Are you sure you want to uninstall ") + AppTitle() + QLatin1Char('?'))) {
    log.AddMsg(QStringLiteral("Uninstall process aborted by user."));
    return false;
  }
  log.AddMsg(QStringLiteral("User confirmation obtained."));
  return true;
}

QString RunningProgramLine() { return AppTitle() + QStringLiteral(" is running. Please shut it down."); }

QString RunningProgramWarning() {
#ifdef _WIN32
  const QString tool = QStringLiteral("the TaskManager");
#else
  const QString tool = QStringLiteral("the system monitor");
#endif
  return AppTitle() + QStringLiteral(" is still running. Please shut it down NOW in order to uninstall it properly!\r\n\r\n"
                                     "Note: If the application is not responding you can use ") +
         tool + QStringLiteral(" to kill it.\r\n\r\nWhen ready press OK to continue the uninstall process.");
}

TUninstallResult RunUninstall(const TUninstallPlan& plan, TUninstallHost& host, TRichLog& log) {
  if (!UninstallConfirmed(plan, host, log)) return TUninstallResult::urAborted;
  // No one to answer a box here: the running program is asked to end by its own normal
  // shut-down, and one still there after a while (hung) stops the run.
  if (ProgramRunning()) {
    log.AddMsg(RunningProgramLine());
    // This callback may be unset, which counts as not asked: the wait below is then skipped and
    // the host shows the warning instead.
    const bool asked = host.AskRunningProgramToQuit && host.AskRunningProgramToQuit();
    // An answer to the request does not mean that the program has ended, so its socket is tried
    // again until it is gone or about ten seconds have passed.
    QElapsedTimer clock;
    clock.start();
    while (asked && ProgramRunning() && clock.elapsed() < 10000) QThread::msleep(100);
    if (!asked) host.Warn(RunningProgramWarning());
    // Looked at once more, because the program may have been closed while the warning was shown;
    // the run then goes on.
    if (ProgramRunning()) {
      log.AddWarn(AppTitle() + QStringLiteral(" is still running: nothing was removed."));
      log.AddInfo(QStringLiteral("Uninstall process aborted."));
      return TUninstallResult::urAborted;
    }
  }
  return UninstallApproved(plan, host, log);
}

// Expects that the user has confirmed and that the program has ended; neither is checked again
// here.
TUninstallResult UninstallApproved(const TUninstallPlan& plan, TUninstallHost& host, TRichLog& log) {
  const QString prefix = QDir::cleanPath(plan.Prefix);
  // The data folder is listed even when it is empty or missing, and the deletion loop passes over
  // it then. Another folder equal to it is dropped, so that one folder is not moved to the trash
  // twice.
  QStringList folders{plan.DataFolder};
  for (const QString& f : plan.OtherFolders)
    if (!f.isEmpty() && QFileInfo(f).isDir() && QDir::cleanPath(f) != QDir::cleanPath(plan.DataFolder)) folders << f;
  // In debug mode this text replaces the folder names in the question and the log, and the loop
  // further down skips each of these folders. The program's own files are still deleted.
  const QString data = plan.DebugMode ? QStringLiteral("Protected while uninstaller running in debugg mode") : folders.join(QStringLiteral("\r\n "));
  if (!host.Ask(QStringLiteral("Do you approve deletion of the following items?\r\n ") + prefix + QStringLiteral("\r\n ") + data +
                QStringLiteral("\r\n  Desktop icon\r\n  Start menu icon\r\n\r\nIf you are not sure, you can also delete them manually."))) {
    log.AddMsg(QStringLiteral("Uninstall process aborted by user."));
    return TUninstallResult::urAborted;
  }
  log.AddEmptyRow();
  log.AddMsg(QStringLiteral("The user approved deletion of: "));
  log.AddMsg(QStringLiteral("   ") + prefix);
  log.AddMsg(QStringLiteral("   ") + data);
  bool allGone = true;

  // The wallpaper from before us, while its file (in the data folder) is still there.
  QString why;
  if (RestoreOriginalWallpaper(&why)) log.AddInfo(QStringLiteral("Original wallpaper restored."));
  else log.AddMsg(QStringLiteral("Original wallpaper not restored: ") + why);

  // The program's files: exactly the manifest's, never what a package owns.
  log.AddEmptyRow();
  log.AddMsg(QStringLiteral("Deleting ") + prefix);
  QStringList outside;
  QList<TInstalledFile> files = ManifestFiles(prefix, &why, &outside);
  // A list whose lines all point outside the prefix is still a list: it takes the other branch,
  // where each such line is reported as left in place.
  if (files.isEmpty() && outside.isEmpty()) {
    log.AddWarn(QStringLiteral("  ") + why);
    log.AddMsg(QStringLiteral("   To protect the integrity of your data, the current operation was aborted."));
    allGone = false;
  } else {
    QStringList paths;
    // Built exactly as in the removeIf below, which compares whole strings; a different spelling
    // there would let a packaged file through to deletion.
    for (const TInstalledFile& f : files) paths << prefix + QLatin1Char('/') + f.Relative;
    const QStringList owned = PackageOwnedFiles(paths);
    if (!owned.isEmpty()) {
      log.AddWarn(QStringLiteral("  Installed as a package: remove it with sudo apt remove korvex"));
      files.removeIf([&](const TInstalledFile& f) { return owned.contains(prefix + QLatin1Char('/') + f.Relative); });
    }
    QStringList left;
    // Lines pointing outside go into the same list as files that would not go, so either kind
    // makes the run end as urLeftSome.
    for (const QString& line : outside) left << QStringLiteral("  Left in place (outside the installation): ") + line;
    RemoveFiles(prefix, files, &left);
    for (const QString& l : left) log.AddWarn(l);
    if (left.isEmpty() && owned.isEmpty()) log.AddMsg(QStringLiteral("Program files in ") + prefix + QStringLiteral(" deleted."));
    allGone = allGone && left.isEmpty();
  }

  // The data, settings and cache folders: each to the trash as one entry, only if it is ours
  // by its name and no special folder.
  for (const QString& folder : folders) {
    // A missing folder is no failure: it is skipped without a log line and allGone keeps its
    // value.
    if (plan.DebugMode || folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
    log.AddEmptyRow();
    log.AddMsg(QStringLiteral("Deleting ") + folder);
    const QString refused = RefusedFolderReason(folder);
    // cleanPath drops a closing slash first; without that, fileName() of "/x/name/" would be empty
    // and the folder would be refused.
    const bool named = QFileInfo(QDir::cleanPath(folder)).fileName() == AppName();
    if (!refused.isEmpty() || !named) {
      log.AddWarn(QStringLiteral("  ") + (refused.isEmpty() ? QStringLiteral("This folder is not named ") + AppName() + QLatin1Char('.') : refused));
      log.AddMsg(QStringLiteral("  To protect the integrity of your data, the current operation was aborted."));
      allGone = false;
    } else if (MoveToTrash(folder, &why)) {
      log.AddMsg(QStringLiteral("Folder ") + folder + QStringLiteral(" deleted to RecycleBin."));
    } else {
      log.AddWarn(QStringLiteral("Folder ") + folder + QStringLiteral(" not deleted: ") + why);
      allGone = false;
    }
  }

  // What points at the program from the user's folders.
  const QString desktopCopy = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/') + DesktopEntryName();
  const QString menuEntry = DataHome() + QStringLiteral("/applications/") + DesktopEntryName();
  bool mimeChanged = false;
  for (const QString& f : FindLeftovers().Files) {
    if (!QFile::remove(f)) {
      log.AddWarn(QStringLiteral("Not deleted: ") + f);
      allGone = false;
      continue;
    }
    if (f == desktopCopy) log.AddMsg(QStringLiteral("Desktop icon removed."));
    else if (f == menuEntry) log.AddMsg(QStringLiteral("Start menu icon removed."));
    else log.AddMsg(QStringLiteral("Removed ") + f);
    // The .xml file is the MIME package; the desktop entries do not touch the MIME database, so it
    // is rebuilt only when that file went.
    mimeChanged = mimeChanged || f.endsWith(QLatin1String(".xml"));
  }
  const QString mimeapps = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
  if (RemoveOurMimeAppsLines(mimeapps)) log.AddMsg(QStringLiteral("Playlist files no longer open with ") + AppTitle() + QLatin1Char('.'));
  // Run after the files are gone, since these tools build their caches from what is in the folder.
  // This is the user's own data folder; RemoveFiles has done the same for the share folder of the
  // prefix.
  if (mimeChanged) Run(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")});
  Run(QStringLiteral("update-desktop-database"), {DataHome() + QStringLiteral("/applications")});

  log.AddEmptyRow();
  log.AddEmptyRow();
  if (allGone) {
    log.AddMsg(QStringLiteral("Files deleted to Recycle Bin."));
    log.AddMsg(QStringLiteral("Uninstall done."));
  } else {
    log.AddWarn(QStringLiteral("Some items were left in place; see above."));
  }
  log.AddEmptyRow();
  return allGone ? TUninstallResult::urDone : TUninstallResult::urLeftSome;
}
