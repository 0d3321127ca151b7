/*
 * Turns plain state values into enabling flags, status texts and sets of command names, without
 * touching a window. A caller fills a TMenuState, passes it to ToggleMenus and applies the flags
 * by command name. The WallpaperCommands flag covers the whole WallpaperCommandNames list, while
 * properties and redownload have names of their own because their conditions are narrower. Layout
 * and play mode are decided separately, by the functions further down.
 */
#include "app/core/acMenus.h"

TMenuEnabling ToggleMenus(const TMenuState& s) {
  TMenuEnabling e;
  const bool any = s.Count > 0;
  // The one flag that an empty playlist sets; with Count 0 the other flags all come out false.
  e.StopCountdownAndHistory = !any;
  e.StartCountdown = e.ApplyCurrent = e.Next = e.Grid = any;
  e.Previous = s.HasHistory && any;
  e.CountText = QString::number(s.Count) + QStringLiteral(" files");
  if (s.HasCurrent) {
    // One positive side is enough to count as sized. A 1920x1080 picture named a.jpg gives
    // "1920x1080 - a.jpg"; a video or a 0x0 size gives the bare name. The name is joined after the
    // arg calls, so a "%1" inside a file name stays as it is.
    const bool sized = !s.CurrentVideo && (s.ItemSize.width() > 0 || s.ItemSize.height() > 0);
    e.ItemText = sized ? QStringLiteral("%1x%2 - ").arg(s.ItemSize.width()).arg(s.ItemSize.height()) + s.ItemName : s.ItemName;
  }
  // A current item counts for commands only while the playlist has items; ItemText above needs
  // HasCurrent alone.
  const bool current = s.HasCurrent && any;
  e.WallpaperCommands = current;
  e.Properties = current && !s.CurrentAnimated && !s.FolderLock;
  e.Redownload = current && s.CurrentOnline;
  return e;
}

const QStringList& WallpaperCommandNames() {
  static const QStringList names = {
      // playlist window: delete, clean up, download all, external editor, thumbnails, rename,
      // shuffle, open in the folder, sort, reset download
      QStringLiteral("actDeleteFromPlaylist"), QStringLiteral("actDeleteFromDisk"), QStringLiteral("actDeleteDead"),
      QStringLiteral("actDeleteDupes"), QStringLiteral("actDeletePlayed"), QStringLiteral("actDownloadAll"),
      QStringLiteral("actExternalEditor"), QStringLiteral("actGenerateThumbs"), QStringLiteral("actRename"),
      QStringLiteral("actShuffle"), QStringLiteral("actOpenInExplorer"), QStringLiteral("actResetDownload"),
      // menus: wallpaper, apply to monitor, move to folder, sort, show
      QStringLiteral("mnuWallpaper"), QStringLiteral("mnuApplyToMonitor"), QStringLiteral("mnuMoveToFolder"),
      QStringLiteral("mnuSort"), QStringLiteral("mnuView"),
      // each monitor's menu
      QStringLiteral("actMonDelWall"), QStringLiteral("actMonDelWallHdd"),
  };
  return names;
}

QString PropertiesCommandName() { return QStringLiteral("actWallProp"); }
QString RedownloadCommandName() { return QStringLiteral("actRedownload"); }

// Some names, such as actExternalEditor, are also in WallpaperCommandNames: being shown and being
// enabled are separate questions, so a name may need an entry in both.
const QSet<QString>& AdvancedOnlyNames() {
  static const QSet<QString> names = {
      // main window and tray
      QStringLiteral("actApplyCurWal"), QStringLiteral("btnApplyCur"), QStringLiteral("mnuMode"), QStringLiteral("mnuTools"),
      QStringLiteral("mnuMoveToFolder"), QStringLiteral("mnuTrayDelete"), QStringLiteral("tabWallMode"),
      // playlist window
      QStringLiteral("actExternalEditor"), QStringLiteral("actRedownload"), QStringLiteral("actOpenInExplorer"),
      QStringLiteral("actWallProp"), QStringLiteral("actFileDetails"), QStringLiteral("actSavePlaylistAs"),
      QStringLiteral("actDeleteDupes"), QStringLiteral("actDeletePlayed"), QStringLiteral("actClearPlaylist"),
      QStringLiteral("actDeleteFromDisk"),
      // settings pages: thumbnail cache, system, relocation, icon
      QStringLiteral("tabThumbs"), QStringLiteral("tabSystem"), QStringLiteral("tabRelocate"), QStringLiteral("tabTrayIcon"),
  };
  return names;
}

QString LayoutCaption(TGUIType type) {
  return type == gtSimple ? QStringLiteral("Simplified GUI") : QStringLiteral("Complete GUI");
}

// The first flag alone decides: both set gives gtSimple, neither gives gtAdvanced.
TGUIType LayoutFromStored(bool simpleChecked, bool) { return simpleChecked ? gtSimple : gtAdvanced; }

// wtTimeInFName keeps the countdown page and only disables its bar; wtClockOnD does both and adds
// the notice.
TModeControls ModeControls(TWallType type) {
  TModeControls c;
  c.GlobalPropVisible = type == wtSlideShow;
  c.CountdownPageVisible = type != wtClockOnD;
  c.CountdownBarEnabled = type != wtTimeInFName && type != wtClockOnD;
  if (type == wtClockOnD) c.Notice = QStringLiteral("'Clock on desktop' mode active");
  return c;
}

QString ClockModeHint() { return QStringLiteral("Return to 'Normal mode' to access these controls"); }
