#pragma once
// Which commands the program offers: enabled by what the playlist holds, shown by the
// interface layout. Pure functions of a state record, so every window applies the same rules.

#include <QSet>
#include <QSize>
#include <QString>

enum TGUIType { gtSimple, gtAdvanced };

struct TMenuState {
  int Count = 0;              // items in the playlist
  bool HasCurrent = false;    // a current wallpaper
  bool CurrentAnimated = false;
  bool CurrentOnline = false;
  bool FolderLock = false;
  bool PreviousEnabled = false;  // as it is now
  QString ItemName;           // the current item's name
  QSize ItemSize;             // its picture's size, 0x0 when unknown
};

struct TMenuEnabling {
  bool StopCountdownAndHistory = false;  // the playlist is empty: the countdown stops, the history empties
  bool StartCountdown = false, ApplyCurrent = false, Next = false, Grid = false, Previous = false;
  // Every command about the current wallpaper (delete, rename, sort, the "&Wallpaper" menu …).
  bool WallpaperCommands = false;
  bool Properties = false;
  bool Redownload = false;
  QString CountText;  // the status bar's second panel
  QString ItemText;   // its first panel
};
TMenuEnabling ToggleMenus(const TMenuState& state);

// The names of what only the full layout shows (actions, menus, pages, buttons), whichever
// window owns them.
const QSet<QString>& AdvancedOnlyNames();
// The caption's suffix of a layout.
QString LayoutCaption(TGUIType type);
// The layout the two stored menu items choose: simple only when "mnuGUISimple" is set.
TGUIType LayoutFromStored(bool simpleChecked, bool fullChecked);
