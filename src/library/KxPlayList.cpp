/*
 * Moves a cursor through a wallpaper list that it refers to but does not own, and carries out the
 * jobs a user asks for on the items. Sorting, clean-up and removal run inside KeepingCursor, which
 * remembers the current record, lets the list change and then looks for the record again.
 * SetCursorPosition announces a move through OnCurPosChanged. Renaming and moving change the disk
 * first and the record afterwards, so a failed file operation leaves the record as it was. The
 * history of shown wallpapers is a separate stack of borrowed records.
 */
#include "library/KxPlayList.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

int TPlayList::CursorPosition() const {
  KX_ASSERT(!FWallpapers.IsEmpty(), QStringLiteral("getCursorPos: Grid is empty!"));
  return FCursor;
}

void TPlayList::SetCursorPosition(int position) {
  KX_ASSERT(position >= 0, QStringLiteral("setCursorPos. Index < 0"));
  FCursor = position;
  if (OnCurPosChanged) OnCurPosChanged();
}

PWallpaper TPlayList::CurrentWallpaper() const {
  // On an empty list even cursor 0 fails this test, so the result is null.
  if (FCursor >= FWallpapers.Count()) return nullptr;
  return FWallpapers.Items(FCursor);
}

PWallpaper TPlayList::CurrentWallpaperGet() { return FWallpapers.CurrentWallpaperGet(FCursor); }

PWallpaper TPlayList::NextTimedWallpaper(QTime now) {
  if (FWallpapers.IsEmpty()) return nullptr;
  int position = -1;
  PWallpaper w = FWallpapers.NextTimedWallpaper(now, position);
  if (w) SetCursorPosition(position);
  else LogIfReady(lvWarnings, QStringLiteral("Time could not be extracted from wallpaper's name."));
  return w;
}

void TPlayList::MoveCursorTo(PWallpaper wallpaper) {
  const int pos = FWallpapers.FindWallpaper(wallpaper);
  if (pos >= 0) SetCursorPosition(pos);
}

// The parts are added from the inside out. With all options on, C:\Pics\sea.jpg at position 3 on
// Windows starts as "sea", becomes "\Pics\sea", then gets its drive, its extension and its number:
// "03. C:\Pics\sea.jpg". An online item takes only the address or short name, and the number.
QString CellName(const RWallpaper& w, int position, const TCellNameShow& show) {
  QString name;
  if (w.IsOnline()) {
    name = show.Drive ? w.FURL : w.ItemNameShort();
  } else {
    const QFileInfo info(w.LocalFile);
    name = info.completeBaseName();
    if (show.Path) {
      QString folder = QDir::toNativeSeparators(info.path());
#ifdef _WIN32
      if (folder.size() >= 2 && folder[1] == QLatin1Char(':')) folder = folder.mid(2);  // the drive comes below
#endif
      name = folder + QDir::separator() + name;
    }
#ifdef _WIN32
    if (show.Drive && w.LocalFile.size() >= 2 && w.LocalFile[1] == QLatin1Char(':')) name = w.LocalFile.left(2) + name;
#endif
    if (show.Extension && !info.suffix().isEmpty()) name += QLatin1Char('.') + info.suffix();
  }
  if (show.Numbers) name = (position < 10 ? QStringLiteral("0") : QString()) + QString::number(position) + QStringLiteral(". ") + name;
  return name;
}

// Rounds to the nearest whole number of columns: with columns of 182, a width of 1000 (5.49) gives
// 5 and 1010 (5.55) gives 6. The result is at least 1.
int TPlayList::ColumnCountFor(int clientWidth, int columnWidth) {
  if (columnWidth <= 0) return 1;
  return std::max(1, int(std::floor(double(clientWidth) / columnWidth + 0.5)));
}

// With 4 columns, index 10 is column 2, row 2; CellToIndex turns that back into 2 * 4 + 2 = 10.
RGridCell TPlayList::IndexToCell(int index) const {
  KX_ASSERT(index >= 0, QStringLiteral("IndexToCell: Index < 0"));
  return {index % FColCount, index / FColCount};
}

std::vector<int> TPlayList::PositionsIn(const QRect& cells) const {
  std::vector<int> out;
  // Walking from the bottom right gives falling positions, so deleting one does not shift those
  // still to come. The column test stops a rectangle wider than the grid from wrapping: with 4
  // columns, column 5 of row 1 would compute to 9, which is really column 1 of row 2.
  for (int row = cells.bottom(); row >= cells.top(); --row)
    for (int col = cells.right(); col >= cells.left(); --col)
      if (const int pos = CellToIndex({col, row}); col < FColCount && HasWallpaper(pos)) out.push_back(pos);
  return out;
}

bool TPlayList::JumpTo(const QString& partialLocalFilename) {
  if (partialLocalFilename.isEmpty()) return false;
  const int pos = FWallpapers.FindItem(partialLocalFilename);
  if (pos < 0) return false;
  SetCursorPosition(pos);
  return true;
}

void TPlayList::SelectLastItem() {
  if (!FWallpapers.IsEmpty()) SetCursorPosition(FWallpapers.Count() - 1);
}

// Runs a change that may reorder or free records and puts the cursor back. It tries three things
// in turn: the same record, a record of the same name, and the old position cut to the new length.
// The name is copied beforehand because the record may be gone afterwards.
void TPlayList::KeepingCursor(const std::function<void()>& change) {
  PWallpaper current = CurrentWallpaper();
  const QString name = current ? current->ItemName() : QString();
  bool released = false;
  // Notes whether the current record is freed; a null means the list itself goes. The callback
  // refers to locals of this method, so it is unregistered right after the change.
  FWallpapers.WatchReleases(this, [&](PWallpaper w) { released |= (w == current || !w); });
  change();
  FWallpapers.UnwatchReleases(this);
  if (FWallpapers.IsEmpty()) {
    FCursor = 0;
    if (OnCurPosChanged) OnCurPosChanged();
    return;
  }
  // A freed pointer must not be searched for: the record pool reuses slots, so a different record
  // could now have the same address.
  int pos = released || !current ? -1 : FWallpapers.FindWallpaper(current);
  if (pos < 0 && !name.isEmpty()) pos = FWallpapers.FindItemExact(name);
  // With the cursor at 9 and five records left, it lands on 4.
  if (pos < 0) pos = qMin(FCursor, FWallpapers.Count() - 1);
  SetCursorPosition(pos);
}

void TPlayList::MoveSelectedUp() {
  if (FCursor <= 0 || FCursor >= FWallpapers.Count()) return;
  FWallpapers.SwapRows(FCursor, FCursor - 1);
  SetCursorPosition(FCursor - 1);
  FWallpapers.CountChanged();
}

void TPlayList::MoveSelectedDown() {
  if (FCursor < 0 || FCursor + 1 >= FWallpapers.Count()) return;
  FWallpapers.SwapRows(FCursor, FCursor + 1);
  SetCursorPosition(FCursor + 1);
  FWallpapers.CountChanged();
}

int TPlayList::AppendFiles(QStringList& newFiles, bool isDynamic) {
  const int added = newFiles.isEmpty() ? 0 : FWallpapers.AppendFiles(newFiles, isDynamic);
  // The cursor goes to the last item even when nothing was added.
  SelectLastItem();
  return added;
}

bool TPlayList::Load(const QString& fileName) {
  int cursor = 0;
  if (!FWallpapers.Load(fileName, cursor)) return false;
  if (cursor < 0) {
    ShowErrorBox(QStringLiteral("Wrong cursor postion in playlist! Please report this."));
    cursor = 0;
  }
  // A stored cursor of 40 in a list of 10 ends up at 9.
  if (FWallpapers.IsEmpty()) FCursor = 0;
  else SetCursorPosition(qMin(cursor, FWallpapers.Count() - 1));
  return true;
}

QString TPlayList::Rename(const QString& newFileName) {
  PWallpaper w = CurrentWallpaper();
  if (!w) return QStringLiteral("No wallpaper selected");
  if (w->IsOnline()) return QStringLiteral("This is an online image. You cannot rename it.");
  // The text replaces the whole file name, extension included. The tests below run from left to
  // right with RenameFile last, so the disk is touched only when the name has passed all of them.
  const QString name = newFileName.trimmed();
  const QFileInfo old(w->LocalFile);
  const QString target = old.absolutePath() + QLatin1Char('/') + name;
  // Within its folder only, and never over another file.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
      name.contains(QChar(0)) || target.size() > 4095 || FileFacts(target).Exists || !RenameFile(w->LocalFile, target))
    return QStringLiteral("Cannot rename file.");
  w->LocalFile = target;
  FWallpapers.CountChanged();
  return {};
}

namespace {
bool SameContent(const QString& a, const QString& b) {
  QFile fa, fb;
  if (!OpenForReading(fa, a) || !OpenForReading(fb, b) || fa.size() != fb.size()) return false;
  constexpr qint64 kChunk = 1 << 20;
  // Sizes are equal by now, so the files are compared in pieces of 1 MiB. An empty read before the
  // end is a read error and counts as different; two empty files skip the loop and count as the
  // same.
  while (!fa.atEnd()) {
    const QByteArray x = fa.read(kChunk);
    if (x.isEmpty() || x != fb.read(kChunk)) return false;
  }
  return true;
}

// "name.ext", else "name (2).ext", "name (3).ext" …, or an identical file already there.
QString FreeTargetFor(const QString& source, const QString& folder, bool* identical) {
  const QFileInfo info(source);
  const QString base = info.completeBaseName();
  const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  // If a different sea.jpg is in the folder, "sea (2).jpg" is tried next. Each taken name is also
  // compared by content, so repeating a copy finds the earlier "sea (2).jpg" instead of making a
  // third file.
  for (int n = 1;; ++n) {
    const QString target = folder + QLatin1Char('/') + (n == 1 ? info.fileName() : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext));
    if (!FileFacts(target).Exists) return target;
    if (SameContent(source, target)) {
      *identical = true;
      return target;
    }
  }
}
}  // namespace

TMoveReport TPlayList::MoveToFolder(const std::vector<int>& positions, const QString& folder, bool keepFileInPlaylist,
                                    bool move) {
  TMoveReport report;
  const QString dest = QDir::cleanPath(folder);
  QDir().mkpath(dest);
  std::vector<PWallpaper> leaving;
  for (int pos : positions) {
    if (!HasWallpaper(pos)) continue;
    PWallpaper w = FWallpapers.Items(pos);
    const QString source = w->LocalFile;
    bool identical = false;
    const bool isFile = IsExistingFile(source);
    const QString target = isFile ? FreeTargetFor(source, dest, &identical) : dest + QLatin1Char('/') + QFileInfo(source).fileName();
    // For a file already in the folder, FreeTargetFor finds the file itself as the identical copy.
    // Without this test a move would then delete the only copy. Such items count neither as copied
    // nor as failed.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) continue;  // already there
    bool copied = identical;
    if (identical) LogIfReady(lvWarnings, QStringLiteral("File already exists: ") + target);
    else if (isFile && CopyFile(source, target) && SameContent(source, target)) copied = true;
    if (!copied) {
      if (!identical) RemoveFile(target);  // a partial copy is no copy
      LogIfReady(lvErrors, QStringLiteral("Cannot copy file to: ") + target);
      ++report.Failed;
      continue;
    }
    if (!identical) LogIfReady(lvInfos, QStringLiteral("File copied to: ") + target);
    ++report.Copied;
    if (move) {
      // The record gets the new path only once the source is gone; if deleting fails, it still
      // names the source, which exists.
      if (!RemoveFile(source)) LogIfReady(lvErrors, QStringLiteral("Cannot delete: ") + source);
      else if (keepFileInPlaylist) w->LocalFile = target;
    }
    // Removal waits until the loop is over, because the remaining positions refer to the list as
    // it is now.
    if (!keepFileInPlaylist) leaving.push_back(w);
  }
  if (!leaving.empty())
    KeepingCursor([&] {
      for (PWallpaper w : leaving) FWallpapers.DeleteItem(w, false);
    });
  else if (move && report.Copied > 0)
    FWallpapers.CountChanged();  // kept items have new names: whoever shows them redraws
  return report;
}

// The flag set by ExtractPrevWall is used up by one call, so the item after that is recorded
// again.
void TRecentStack::AddWall(PWallpaper wallpaper) {
  if (IgnoreNextItem)
    IgnoreNextItem = false;
  else
    FItems.push_back(wallpaper);
  Changed();
}

// Takes the latest item off and makes the next AddWall skip its push, so that showing the returned
// wallpaper does not put it back. From A, B, C it returns C; after the skipped AddWall the stack
// is still A, B. The caller must make sure that the history is not empty.
PWallpaper TRecentStack::ExtractPrevWall() {
  KX_ASSERT(!FItems.empty(), QStringLiteral("The history of shown wallpapers is empty!"));
  IgnoreNextItem = true;
  PWallpaper w = FItems.back();
  FItems.pop_back();
  Changed();
  return w;
}

// Removes each occurrence, since a wallpaper shown twice is in the stack twice. The pointers are
// borrowed, so a record has to be taken out here before it is freed.
void TRecentStack::DeleteItem(PWallpaper wallpaper) {
  if (std::erase(FItems, wallpaper) > 0) Changed();
}
