/*
 * Runs the per-monitor commands on the right monitor, whichever menu they came from. ShowFrameMenu
 * remembers the clicked monitor in FMenuFrame while its menu is open; Run and DeleteShown take it
 * from there and clear it before they act. The settings commands fall back to the only monitor
 * when no frame is remembered, while deleting has no such fallback. The date timer is armed at
 * construction and again after the calendar dialog.
 */
#include "app/TMonitorCommands.h"

#include "common/ccMessages.h"
#include "library/KxWallpaper.h"
#include "modes/ui/TOverlayDialogs.h"
#include "render/ui/TMonitorsView.h"

TMonitorCommands::TMonitorCommands(QWidget* window, TMonitorsPnlEx& panel, TIniFile* settings, std::function<void()> reapply,
                                   std::function<bool()> refreshAllowed)
    : QObject(window),
      FWindow(window),
      FPanel(panel),
      FSettings(settings),
      FReapply(std::move(reapply)),
      FDateRefresh(
          [this, refreshAllowed = std::move(refreshAllowed)] {
            // An empty refreshAllowed counts as "no", so nothing is rendered again without
            // permission.
            if (refreshAllowed && refreshAllowed()) FPanel.RefreshDatedMonitors();
          },
          [] { return LibraryEnv().CurrentTime(); }, this) {
  // Builds the four settings actions, which differ only in name, text and handler; each goes
  // through Run, so the handlers can rely on a valid frame and on settings being there.
  auto make = [this, window](const char* name, const QString& text, void (TMonitorCommands::*command)(TMonFrame&)) {
    auto* a = new QAction(text, window);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, command] { Run(command); });
    return a;
  };
  actMonBkgClr = make("actMonBkgClr", QStringLiteral("&Background color settings..."), &TMonitorCommands::BackgroundSettings);
  actOverlayCalendar = make("actOverlayCalendar", QStringLiteral("Show &calendar over wallpaper..."), &TMonitorCommands::CalendarSettings);
  actOverlayFileName = make("actOverlayFileName", QStringLiteral("Show &file name over wallpaper..."), &TMonitorCommands::TextSettings);
  actOverlayHardwInfo = make("actOverlayHardwInfo", QStringLiteral("Show &hardware info over wallpaper..."), &TMonitorCommands::HardwareSettings);
  actMonDelWall = new QAction(QStringLiteral("Delete wallpaper from playlist"), window);
  actMonDelWall->setObjectName(QStringLiteral("actMonDelWall"));
  connect(actMonDelWall, &QAction::triggered, this, [this] { DeleteShown(false); });
  actMonDelWallHdd = new QAction(QStringLiteral("Delete wallpaper from computer"), window);
  actMonDelWallHdd->setObjectName(QStringLiteral("actMonDelWallHdd"));
  connect(actMonDelWallHdd, &QAction::triggered, this, [this] { DeleteShown(true); });
  FMenu = new QMenu(QStringLiteral("&Monitor(s)"), window);
  FMenu->setObjectName(QStringLiteral("mnuMonitors"));
  FMenu->addActions({actMonBkgClr, actOverlayCalendar, actOverlayFileName, actOverlayHardwInfo});
  FView = new TMonitorsView(panel, window);
  FView->setObjectName(QStringLiteral("pnlMonitors"));
  FView->setMinimumHeight(150);  // room for the monitors' pictures above their report
  FDateRefresh.Arm();
}

// The monitor whose own menu is open wins, then a single monitor. With two or more and no open
// menu the user is told what to do and the caller gets null.
TMonFrame* TMonitorCommands::MainMenuFrame() const {
  if (FMenuFrame) return FMenuFrame;
  if (FPanel.TotalMonitors() == 1) return FPanel.GetMonitor(0);
  ShowInfoBox(QStringLiteral("This function is per-monitor specific.\r\nIn Korvex, please right-click one of your monitors to "
                             "pop-up the contect menu."));
  return nullptr;
}

void TMonitorCommands::ShowFrameMenu(TMonFrame* frame, QPoint globalPos) {
  // Set before exec, which blocks: a chosen action is triggered inside that call and reads the
  // frame then.
  FMenuFrame = frame;
  QMenu menu(FWindow);
  menu.addActions({actMonDelWall, actMonDelWallHdd});
  menu.addSeparator();
  menu.addActions({actMonBkgClr, actOverlayCalendar, actOverlayFileName, actOverlayHardwInfo});
  menu.exec(globalPos);
  // Also covers a menu dismissed without a choice; otherwise the next main menu command would act
  // on this monitor.
  FMenuFrame = nullptr;
}

void TMonitorCommands::Run(void (TMonitorCommands::*command)(TMonFrame&)) {
  TMonFrame* frame = MainMenuFrame();
  // Cleared before the command starts, so nothing triggered while it runs inherits this monitor;
  // the local copy carries it on.
  FMenuFrame = nullptr;
  if (!frame || !FSettings) return;
  (this->*command)(*frame);
}

void TMonitorCommands::DeleteShown(bool physically) {
  // Which wallpaper is meant is known only from the monitor whose menu was used.
  TMonFrame* frame = FMenuFrame;
  FMenuFrame = nullptr;
  if (!frame) {
    ShowErrorBox(QStringLiteral("This action should not be called by keyboard shortcuts!"));
    return;
  }
  frame->Delete(physically);
}

void TMonitorCommands::BackgroundSettings(TMonFrame& frame) {
  ShowBorderSettings(frame, *FSettings, FWindow, FReapply);
  // Runs after the dialog returns, however it was closed, besides the copy of the callback handed
  // to the dialog.
  if (FReapply) FReapply();
}

void TMonitorCommands::CalendarSettings(TMonFrame& frame) {
  ShowCallendarSettings(frame, *FSettings, FWindow);
  // A calendar turned on wants the midnight timer from now.
  FDateRefresh.Arm();
}

void TMonitorCommands::TextSettings(TMonFrame& frame) { ShowOverlayTextSettings(frame, *FSettings, FWindow); }
void TMonitorCommands::HardwareSettings(TMonFrame& frame) { ShowHardwareSettings(frame, *FSettings, FWindow); }
