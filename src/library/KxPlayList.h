#pragma once
// The playlist as the change cycle sees it: the wallpaper list and the cursor from which the
// next item is chosen. The playlist grid shows this model; the monitors use it without a window.

#include "library/KxWallpaperListIO.h"

#include <functional>
#include <vector>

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
  // Puts the cursor on that record when it is in the list.
  void MoveCursorTo(PWallpaper wallpaper);

  std::function<void()> OnCurPosChanged;

private:
  TWallpaperListIO& FWallpapers;
  int FCursor = 0;
};

// The wallpapers shown so far, latest last; it does not own them.
class TRecentStack {
public:
  bool IgnoreNextItem = false;
  std::function<void()> OnChange;

  void AddWall(PWallpaper wallpaper);
  PWallpaper ExtractPrevWall();
  void DeleteItem(PWallpaper wallpaper);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  PWallpaper Last() const { return FItems.empty() ? nullptr : FItems.back(); }

private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::vector<PWallpaper> FItems;
};
