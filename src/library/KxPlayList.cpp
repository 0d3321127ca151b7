#include "library/KxPlayList.h"

#include "common/ccErrors.h"

#include <algorithm>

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
  if (FCursor >= FWallpapers.Count()) return nullptr;
  return FWallpapers.Items(FCursor);
}

PWallpaper TPlayList::CurrentWallpaperGet() { return FWallpapers.CurrentWallpaperGet(FCursor); }

void TPlayList::MoveCursorTo(PWallpaper wallpaper) {
  const int pos = FWallpapers.FindWallpaper(wallpaper);
  if (pos >= 0) SetCursorPosition(pos);
}

void TRecentStack::AddWall(PWallpaper wallpaper) {
  if (IgnoreNextItem)
    IgnoreNextItem = false;
  else
    FItems.push_back(wallpaper);
  Changed();
}

PWallpaper TRecentStack::ExtractPrevWall() {
  KX_ASSERT(!FItems.empty(), QStringLiteral("The history of shown wallpapers is empty!"));
  IgnoreNextItem = true;
  PWallpaper w = FItems.back();
  FItems.pop_back();
  Changed();
  return w;
}

void TRecentStack::DeleteItem(PWallpaper wallpaper) {
  if (std::erase(FItems, wallpaper) > 0) Changed();
}
