#pragma once
// The playlist as the change cycle sees it: the wallpaper list and the cursor from which the
// next item is chosen. The playlist grid shows this model; the monitors use it without a window.

#include "library/KxWallpaperListIO.h"

#include <QRect>
#include <functional>
#include <vector>

struct RGridCell {
  int Col = 0;
  int Row = 0;
  bool operator==(const RGridCell&) const = default;
};

// What moving or copying a selection to a folder did.
struct TMoveReport {
  int Copied = 0;
  int Failed = 0;
};

// The drag format from the playlist grid to the monitor pictures: the item's position, as text.
inline constexpr const char* KorvexWallpaperMime = "application/x-korvex-wallpaper";

// What a grid cell's caption shows.
struct TCellNameShow {
  bool Drive = false;  // for online items: the whole address
  bool Path = false;
  bool Extension = true;
  bool Numbers = false;
};
QString CellName(const RWallpaper& w, int position, const TCellNameShow& show);

class TPlayList {
public:
  explicit TPlayList(TWallpaperListIO& wallpapers) : FWallpapers(wallpapers) {}

  TWallpaperListIO& Wallpapers() const { return FWallpapers; }
  // The 0-based list position of the current cell; an empty list is an internal error.
  int CursorPosition() const;
  void SetCursorPosition(int position);
  // The record at the cursor; none when the list is empty or the cursor is past its end.
  PWallpaper CurrentWallpaper() const;
  PWallpaper CurrentWallpaperGet();
  PWallpaper GetWallpaper(int position) { return FWallpapers.GetWallpaper(position); }
  PWallpaper NextWallpaperTry() { return FWallpapers.NextWallpaperTry(FCursor, true); }
  int NextPos() { return FWallpapers.NextPos(FCursor); }
  // The first item after the cursor that suits the time of day; the cursor stays.
  PWallpaper DayNightWallpaper(bool night) { return FWallpapers.IsEmpty() ? nullptr : FWallpapers.DayNightWallpaper(FCursor, night); }
  // The item whose name time matches `now`, under the cursor; none (a warning) when none does.
  PWallpaper NextTimedWallpaper(QTime now);
  // Puts the cursor on that record when it is in the list.
  void MoveCursorTo(PWallpaper wallpaper);

  // Grid geometry: the grid tells how many columns fit; rows follow from the count.
  static int ColumnCountFor(int clientWidth, int columnWidth);
  int ColCount() const { return FColCount; }
  void SetColCount(int columns) { FColCount = columns < 1 ? 1 : columns; }
  int RowCount() const { return (FWallpapers.Count() + FColCount - 1) / FColCount; }
  RGridCell IndexToCell(int index) const;
  int CellToIndex(RGridCell cell) const { return cell.Row * FColCount + cell.Col; }
  bool HasWallpaper(int index) const { return index >= 0 && index < FWallpapers.Count(); }
  // The list positions inside a rectangle of cells, last first (the order deletions need).
  std::vector<int> PositionsIn(const QRect& cells) const;

  // The first item whose local file contains the text (any case) becomes current.
  bool JumpTo(const QString& partialLocalFilename);
  void SelectLastItem();

  // Reorderings and clean-ups: the cursor stays on the record it was on (or, when that one
  // went, on one of the same name, else where it can).
  void SortByFilename() { KeepingCursor([this] { FWallpapers.SortByFilename(); }); }
  void SortByPath() { KeepingCursor([this] { FWallpapers.SortByPath(); }); }
  void SortBySize() { KeepingCursor([this] { FWallpapers.SortBySize(); }); }
  void SortByRating() { KeepingCursor([this] { FWallpapers.SortByRating(); }); }
  void SortByWidth() { KeepingCursor([this] { FWallpapers.SortByWidth(); }); }
  void SortByHeight() { KeepingCursor([this] { FWallpapers.SortByHeight(); }); }
  void Randomize() { KeepingCursor([this] { FWallpapers.Randomize(FCursor); }); }
  void ReverseOrder() { KeepingCursor([this] { FWallpapers.ReverseOrder(FCursor); }); }
  void DeleteDeadFiles() { KeepingCursor([this] { FWallpapers.DeleteDeadFiles(); }); }
  void DeleteDuplicates() { KeepingCursor([this] { FWallpapers.DeleteDuplicates(); }); }
  void RemovePlayed() { KeepingCursor([this] { FWallpapers.RemovePlayed(); }); }
  void DeleteRange(const QRect& cells, bool physically) {
    KeepingCursor([&] { FWallpapers.DeleteRange(cells, FColCount, physically); });
  }
  // The current item changes place with its neighbour; the cursor goes with it.
  void MoveSelectedUp();
  void MoveSelectedDown();
  // The list's admission chain, then the cursor on the last item.
  int AppendFiles(QStringList& newFiles, bool isDynamic);

  // Loads a playlist file; a cursor from the file outside the list is mended (a negative one
  // after telling the user).
  bool Load(const QString& fileName);
  bool Save() { return FWallpapers.Save(SavedCursor()); }
  bool SaveAs(const QString& fileName) { return FWallpapers.SaveAs(fileName, SavedCursor()); }

  // Renames the current item's file within its folder. Empty on success, else the message.
  QString Rename(const QString& newFileName);
  // Copies (or moves) the items at `positions` into `folder`. Nothing is overwritten: a
  // different file of the same name makes "name (2).ext", an identical one is taken as the
  // copy. A moved file is deleted only after its copy reads back equal. Items not kept leave
  // the playlist (not the disk).
  TMoveReport MoveToFolder(const std::vector<int>& positions, const QString& folder, bool keepFileInPlaylist, bool move);

  std::function<void()> OnCurPosChanged;

private:
  void KeepingCursor(const std::function<void()>& change);
  int SavedCursor() const { return FWallpapers.IsEmpty() ? 0 : qMin(FCursor, FWallpapers.Count() - 1); }

  TWallpaperListIO& FWallpapers;
  int FCursor = 0;
  int FColCount = 1;
};

// The wallpapers shown so far, latest last; it does not own them.
class TRecentStack {
public:
  bool IgnoreNextItem = false;
  std::function<void()> OnChange;

  void AddWall(PWallpaper wallpaper);
  PWallpaper ExtractPrevWall();
  void DeleteItem(PWallpaper wallpaper);
  void Clear() {
    FItems.clear();
    Changed();
  }
  int Count() const { return int(FItems.size()); }
  PWallpaper Last() const { return FItems.empty() ? nullptr : FItems.back(); }

private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::vector<PWallpaper> FItems;
};
