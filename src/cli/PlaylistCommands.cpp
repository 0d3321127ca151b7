/*
 * Reads and edits playlist files for scripts. RunPlaylistCommand makes the path absolute and picks
 * a branch by verb: the reading verbs load and print without a lock, while the changing ones take
 * the file's lock, load or start the list, change it in memory and save it, in that order. Results
 * go to stdout and complaints to stderr. Wrong usage gives exit code 2 and a failure 1, except
 * that drop hands on the code of RunDropLink once any save has succeeded.
 */
#include "cli/PlaylistCommands.h"

#include "cli/OnlineCommands.h"

#include "common/ccErrors.h"
#include "common/ccFileLock.h"
#include "common/ccFileNames.h"
#include "common/ccText.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdPropRules.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {
void Out(const QString& text) { std::printf("%s\n", qPrintable(text)); }

// Names come from the playlist file: control characters would drive the terminal.
QString Printable(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const ushort u = c.unicode();
    // ESC (27) comes out as \x1b, and so do stray bytes and the 0x80 to 0x9F controls in the same
    // two-digit form. The backslash is doubled below so that a name really holding the text \x1b
    // prints as \\x1b and cannot be mistaken for an escape.
    if (const int byte = StrayByteAt(text, i); byte >= 0) out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    else if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0)) out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    else if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else out += c;
  }
  return out;
}
void Err(const QString& text) { std::fprintf(stderr, "korvexctl: %s\n", qPrintable(text)); }

const char* const kUsage =
    "usage: korvexctl playlist info FILE\n"
    "       korvexctl playlist list FILE\n"
    "       korvexctl playlist create FILE [FOLDER|IMAGE|URL ...]\n"
    "       korvexctl playlist add FILE PATH ...\n"
    "       korvexctl playlist drop FILE URL\n"
    "       korvexctl playlist props FILE (INDEX|default) [KEY=VALUE ...]\n";

// Thirty seconds; after that a change gives up with exit code 1 and the playlist is not touched.
constexpr int kLockWaitMs = 30000;

// Tests for the file first, so that a wrong path gets its own message instead of a general load
// failure. On success cursor holds the position to hand back to Save.
bool LoadOrFail(TWallpaperListIO& list, const QString& file, int& cursor) {
  if (!QFileInfo(file).isFile()) {
    Err(QStringLiteral("no such playlist: ") + file);
    return false;
  }
  if (!list.Load(file, cursor)) {
    Err(QStringLiteral("cannot load the playlist: ") + file);
    return false;
  }
  return true;
}

// Folders go in with their subfolders; everything else through the admission chain.
// What the admission rules turned away is told once on stderr.
int AppendAll(TWallpaperListIO& list, const QStringList& paths) {
  // The result is the growth of the list, not the number of paths: one folder may add many items,
  // and a refused file adds none. The tally is cleared so that the skipped text covers this call
  // alone.
  const int before = list.Count();
  list.Tally = {};
  QStringList names;
  for (const QString& p : paths) {
    if (QFileInfo(p).isDir()) {
      // Folders are appended at once but single files wait for one AppendFiles call after the
      // loop. With "a.jpg Folder b.jpg" the folder therefore goes in first, then a.jpg and b.jpg.
      // Web addresses stay as typed, since absoluteFilePath would put the current folder before
      // them.
      if (const QString cut = list.AppendFolder(QFileInfo(p).absoluteFilePath(), true); !cut.isEmpty()) Err(cut);
    } else names << (IsWebAddress(p) ? p : QFileInfo(p).absoluteFilePath());
  }
  if (!names.isEmpty()) list.AppendFiles(names, false);
  if (const QString skipped = list.SkippedText(); !skipped.isEmpty()) Err(skipped);
  return list.Count() - before;
}
// One record's properties (INDEX as "list" numbers them, or the playlist's global set), and
// changes to them under the editor's rules: all or none.
int PropsCommand(TWallpaperListIO& list, const QString& file, const QStringList& rest) {
  if (rest.isEmpty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int cursor = 0;
  if (!LoadOrFail(list, file, cursor)) return 1;
  const bool isGlobal = rest[0] == QLatin1String("default");
  bool number = false;
  // For "default" the conversion fails and leaves index at 0, which is harmless because isGlobal
  // is tested before index is used.
  const int index = rest[0].toInt(&number);
  if (!isGlobal && (!number || index < 0 || index >= list.Count())) {
    Err(QStringLiteral("no item %1 in %2 (it holds %3)").arg(rest[0], file).arg(list.Count()));
    return 1;
  }
  PWallpaper w = isGlobal ? list.DefaultWallpaper() : list.Items(index);
  // Without settings this only prints, and the caller has taken no lock; this test must stay in
  // step with the one for props in RunPlaylistCommand.
  if (rest.size() > 1) {
    QString why;
    // A refused setting returns before Save, so the file keeps its old contents.
    if (!ApplyPropSettings(rest.mid(1), w->GraphProp, w->InheritProp, list.DefaultWallpaper()->GraphProp, isGlobal, &why)) {
      Err(why);
      return 1;
    }
    if (!list.Save(qMin(cursor, list.Count()))) return 1;
  }
  for (const QString& line : PropsAsText(w->GraphProp, !isGlobal && w->InheritProp)) Out(line);
  return 0;
}
}  // namespace

int RunPlaylistCommand(const QStringList& args) {
  if (args.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const QString verb = args[0];
  const QString file = QFileInfo(args[1]).absoluteFilePath();
  const QStringList rest = args.mid(2);
  TWallpaperListIO list;
  list.RememberAsLast = false;  // the program's next start is not ours to choose
  int cursor = 0;
  try {
    if (verb == QLatin1String("info")) {
      if (!LoadOrFail(list, file, cursor)) return 1;
      Out(QStringLiteral("Version: ") + QString::fromLatin1(list.sVersion));
      Out(QStringLiteral("Items: ") + QString::number(list.Count()));
      Out(QStringLiteral("Cursor: ") + QString::number(cursor));
      Out(QStringLiteral("Shuffle: ") + BoolToYesNo(list.Shuffle));
      Out(QStringLiteral("Min played: ") + QString::number(list.FMinPlayed));
      return 0;
    }
    if (verb == QLatin1String("list")) {
      if (!LoadOrFail(list, file, cursor)) return 1;
      for (int i = 0; i < list.Count(); ++i) {
        const RWallpaper& w = *list.Items(i);
        // The name is filled in last, so a "%1" inside it is not taken for a place marker by a
        // later arg.
        Out(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                .arg(i)
                .arg(w.LocationText(), w.ResolutionAsText())
                .arg(w.Played)
                .arg(Printable(w.ItemName())));
      }
      return 0;
    }
    // Changes hold the playlist's lock from reading to writing, so changes made at the same
    // time by other processes (another korvexctl, the running program) are never lost.
    TFileLock lock(file);
    // Here props counts as a change only with at least one setting after the index.
    const bool changes =
        verb == QLatin1String("create") || verb == QLatin1String("add") || verb == QLatin1String("drop") || (verb == QLatin1String("props") && rest.size() > 1);
    if (verb == QLatin1String("create")) QDir().mkpath(QFileInfo(file).absolutePath());  // the lock lives there too
    QString busy;
    if (changes && !lock.Acquire(kLockWaitMs, &busy)) {
      Err(busy);
      return 1;
    }
    if (verb == QLatin1String("create")) {
      list.NewPlaylist(file);
      // With no paths an empty playlist is still saved, with its cursor at 0.
      const int added = rest.isEmpty() ? 0 : AppendAll(list, rest);
      if (!list.SaveAs(file, 0)) return 1;
      Out(QStringLiteral("Created %1 with %2 items").arg(list.FileName).arg(added));
      return 0;
    }
    if (verb == QLatin1String("add")) {
      if (rest.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      if (!LoadOrFail(list, file, cursor)) return 1;
      const int added = AppendAll(list, rest);
      if (added == 0 && list.Tally.Skipped() > 0) return 1;  // refused: the file stays as it was
      if (!list.Save(qMin(cursor, list.Count()))) return 1;
      Out(QStringLiteral("Added %1 items; %2 now holds %3").arg(added).arg(list.FileName).arg(list.Count()));
      return 0;
    }
    if (verb == QLatin1String("drop")) {
      if (rest.size() != 1) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      if (!LoadOrFail(list, file, cursor)) return 1;
      bool changed = false;
      const int code = RunDropLink(list, rest.first(), &changed);
      // The cursor is saved on the last item: with 4 items it is 3. qMax keeps an emptied list
      // from giving -1.
      if (changed && !list.Save(qMax(0, list.Count() - 1))) return 1;
      return code;
    }
    if (verb == QLatin1String("props")) return PropsCommand(list, file, rest);
  } catch (const EKorvexError& e) {
    Err(e.Message());
    return 1;
  }
  Err(QStringLiteral("unknown playlist command \"") + verb + QStringLiteral("\""));
  std::fputs(kUsage, stderr);
  return 2;
}
