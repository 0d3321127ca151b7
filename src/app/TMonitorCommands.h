#pragma once
// The commands of one monitor: its background settings and its three overlays, reached from
// the main menu's "&Monitor(s)" (with one monitor only) and from each monitor's picture in the
// monitors page (its context menu); deleting the wallpaper it shows, from that menu only.
// Also renders again at midnight what shows the date.

#include "app/core/acDateRefresh.h"
#include "render/rdMonitorsPnl.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <functional>

class QWidget;
class TIniFile;
class TMonitorsView;

class TMonitorCommands : public QObject {
  Q_OBJECT
public:
  // `reapply` shows the current wallpaper again; `refreshAllowed` says whether the monitors
  // show wallpapers of their own now (not a pile or an animation).
  TMonitorCommands(QWidget* window, TMonitorsPnlEx& panel, TIniFile* settings, std::function<void()> reapply,
                   std::function<bool()> refreshAllowed);

  QAction* actMonBkgClr;
  QAction* actOverlayCalendar;
  QAction* actOverlayFileName;
  QAction* actOverlayHardwInfo;
  QAction* actMonDelWall;     // the shown wallpaper out of the playlist
  QAction* actMonDelWallHdd;  // ... and its file off the disk
  QMenu* Menu() const { return FMenu; }
  TMonitorsView* View() const { return FView; }
  TDateRefresh& DateRefresh() { return FDateRefresh; }

  // The monitor a command from the main menu works on: the only one, else none (and the
  // user is told to use the monitor's own menu).
  TMonFrame* MainMenuFrame() const;
  void ShowFrameMenu(TMonFrame* frame, QPoint globalPos);

private:
  void Run(void (TMonitorCommands::*command)(TMonFrame&));
  void BackgroundSettings(TMonFrame& frame);
  void CalendarSettings(TMonFrame& frame);
  void TextSettings(TMonFrame& frame);
  void HardwareSettings(TMonFrame& frame);
  void DeleteShown(bool physically);

  QWidget* FWindow;
  TMonitorsPnlEx& FPanel;
  TIniFile* FSettings;
  std::function<void()> FReapply;
  QMenu* FMenu;
  TMonitorsView* FView;
  TMonFrame* FMenuFrame = nullptr;  // while a monitor's own menu runs
  TDateRefresh FDateRefresh;
};
