#pragma once
// Which commands the program offers: enabled by what the playlist holds, shown by the
// interface layout and the play mode. Pure functions of a state record, so every window
// applies the same rules.

#include "schedule/scTimerCore.h"

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

enum TGUIType { gtSimple, gtAdvanced };

struct TMenuState {
  int Count = 0;              // items in the playlist
  bool HasCurrent = false;    // a current wallpaper (false after "Panic" and for the photo pile)
  bool CurrentAnimated = false;
  bool CurrentOnline = false;
  bool FolderLock = false;
  bool HasHistory = false;    // the history of shown wallpapers is not empty
  QString ItemName;           // the current item's name
  QSize ItemSize;             // its picture's size, 0x0 when unknown
  bool CurrentVideo = false;  // its size is then its placeholder picture's, not the film's
};

struct TMenuEnabling {
  bool StopCountdownAndHistory = false;  // the playlist is empty: the countdown stops, the history empties
  bool StartCountdown = false, ApplyCurrent = false, Next = false, Grid = false, Previous = false;
  // Every command about the current wallpaper (WallpaperCommandNames()).
  bool WallpaperCommands = false;
  bool Properties = false;
  bool Redownload = false;
  QString CountText;  // the status bar's second panel
  QString ItemText;   // its first panel
};
TMenuEnabling ToggleMenus(const TMenuState& state);

// The names of the commands and menus that need a current wallpaper, whichever window owns them.
const QStringList& WallpaperCommandNames();
// The names of the properties command and of "Try to redownload".
QString PropertiesCommandName();
QString RedownloadCommandName();

// The names of what only the full layout shows (actions, menus, pages, buttons), whichever
// window owns them.
const QSet<QString>& AdvancedOnlyNames();
// The caption's suffix of a layout.
QString LayoutCaption(TGUIType type);
// The layout the two stored menu items choose: simple only when "mnuGUISimple" is set.
TGUIType LayoutFromStored(bool simpleChecked, bool fullChecked);

// What the main window shows of the countdown and the global properties in a play mode.
struct TModeControls {
  bool GlobalPropVisible = true;
  bool CountdownPageVisible = true;
  bool CountdownBarEnabled = true;
  QString Notice;  // for the notice line; empty: none
};
TModeControls ModeControls(TWallType type);
// Shown on the mode page when the notice of the clock mode is clicked.
QString ClockModeHint();
