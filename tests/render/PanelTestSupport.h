#pragma once
// The monitors panel as the render tests use it: the shipped monitor pictures, the wallpaper
// file in a private folder, a playlist that admits small test pictures.

#include "common/ccAppData.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdImageServices.h"
#include "render/rdMonitorsPnl.h"
#include "support/TestSupport.h"

inline void PreparePanel(TMonitorsPnlEx& panel, TPlayList& playlist, TWallpaperListIO& list, const TTestDir& dir) {
  UseRenderImageServices();
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  panel.SetPlaylist(&playlist);
  panel.PortraitRes = SourcePath(QStringLiteral("assets/system/MonitPortrait.png"));
  panel.LandscapeRes = SourcePath(QStringLiteral("assets/system/MonitLandscape.png"));
  panel.TranscodedPath = dir.Path(QStringLiteral("internal"));
  list.FileThreshSmall = 0;
}
