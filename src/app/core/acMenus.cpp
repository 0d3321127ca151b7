/*
 * Works out which commands are enabled, what the two status texts say and which names belong to
 * the full layout. A caller fills a TMenuState, gets a TMenuEnabling back and applies it to its
 * own widgets. The functions hold no state between calls apart from the constant name set, so
 * equal input gives equal rules in every window.
 */
#include "app/core/acMenus.h"

TMenuEnabling ToggleMenus(const TMenuState& s) {
  TMenuEnabling e;
  const bool any = s.Count > 0;
  e.StopCountdownAndHistory = !any;
  e.StartCountdown = e.ApplyCurrent = e.Next = e.Grid = any;
  // Previous is only narrowed here: the incoming value passes through while there are items, and
  // an empty playlist switches it off.
  e.Previous = s.PreviousEnabled && any;
  e.CountText = QString::number(s.Count) + QStringLiteral(" files");
  if (s.HasCurrent) {
    const bool sized = s.ItemSize.width() > 0 || s.ItemSize.height() > 0;
    // The name is joined on after both arg calls, so a file name containing %1 stays as it is.
    e.ItemText = sized ? QStringLiteral("%1x%2 - ").arg(s.ItemSize.width()).arg(s.ItemSize.height()) + s.ItemName : s.ItemName;
  }
  // ItemText above needs HasCurrent alone; the commands also need a playlist that is not empty.
  const bool current = s.HasCurrent && any;
  e.WallpaperCommands = current;
  e.Properties = current && !s.CurrentAnimated && !s.FolderLock;
  e.Redownload = current && s.CurrentOnline;
  return e;
}

const QSet<QString>& AdvancedOnlyNames() {
  static const QSet<QString> names = {
      // main window and tray
      QStringLiteral("actApplyCurWal"), QStringLiteral("btnApplyCur"), QStringLiteral("mnuSelection"), QStringLiteral("mnuMode"), QStringLiteral("mnuAdvanced"),
      QStringLiteral("mnuTools"), QStringLiteral("mnuCategorize"), QStringLiteral("mnuMoveToFolder"), QStringLiteral("mnuTrayDelete"),
      QStringLiteral("tabWallpaperMode"), QStringLiteral("grpPlayMode"), QStringLiteral("btnMinimizeAll"), QStringLiteral("actMinimizeAll"),
      // playlist window
      QStringLiteral("actExternalEditor"), QStringLiteral("actRedownload"), QStringLiteral("actOpenInExplorer"),
      QStringLiteral("actProperties"), QStringLiteral("actDetails"), QStringLiteral("actSaveAs"), QStringLiteral("actDeleteDuplicates"),
      QStringLiteral("actDeletePlayed"), QStringLiteral("actClear"), QStringLiteral("actDeleteFromDisk"),
      // settings pages: thumbnail cache, system, relocation, icon
      QStringLiteral("tabThumbs"), QStringLiteral("tabSystem"), QStringLiteral("tabRelocate"), QStringLiteral("tabTrayIcon"),
  };
  return names;
}

QString LayoutCaption(TGUIType type) {
  return type == gtSimple ? QStringLiteral("Simplified GUI") : QStringLiteral("Complete GUI");
}

TGUIType LayoutFromStored(bool simpleChecked, bool) { return simpleChecked ? gtSimple : gtAdvanced; }
