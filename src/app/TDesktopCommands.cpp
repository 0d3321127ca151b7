/*
 * Connects the desktop menu's actions to calls that act on the desktop, and passes the text each
 * call returns to the report callback; an empty text means success. The two show/hide actions
 * share ShowHide, while the constructor connects the others directly, some behind a delay.
 */
#include "app/TDesktopCommands.h"

#include "platform/DesktopShell.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

TDesktopCommands::TDesktopCommands(QWidget* window, const TDesktopActions& a, std::function<void(const QString&)> report,
                                   std::function<bool()> blank)
    : QObject(window), FWindow(window), FReport(std::move(report)) {
  ShowHide(a.HideIcons, &SetDesktopIconsVisible);
  ShowHide(a.HideTaskbar, &SetTaskbarVisible);
  connect(a.MinimizeAll, &QAction::triggered, this, [this] {
    FWindow->hide();
    const QString why = ShowDesktop(true);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The window was hidden first and events were pumped for 300 ms, so the desktop can finish
    // minimising before ours returns.
    if (WindowBack) WindowBack();
    FReport(why);
  });
  connect(a.BlackDesktop, &QAction::triggered, this, [this, blank = std::move(blank)] {
    if (!blank()) FReport(QStringLiteral("The desktop could not be blanked"));
  });
  connect(a.MonitorOff, &QAction::triggered, this, [this] {
    // Time to let go of the mouse, or the monitors wake at once.
    QTimer::singleShot(3500, this, [this] { FReport(MonitorsOff()); });
  });
  connect(a.RunScreenSaver, &QAction::triggered, this, [this] {
    QTimer::singleShot(1500, this, [this] { FReport(StartScreenSaver()); });
  });
  connect(a.DisplaySettings, &QAction::triggered, this, [this] { FReport(OpenDisplaySettings()); });
}

void TDesktopCommands::ShowHide(QAction* action, QString (*command)(bool)) {
  connect(action, &QAction::triggered, this, [this, action, command](bool visible) {
    const QString why = command(visible);
    if (why.isEmpty()) return;
    FReport(why);
    // Triggered arrives after the check mark has flipped, so a failed command flips it back: a
    // failed hide (visible false) ends checked again.
    const QSignalBlocker block(action);
    action->setChecked(!visible);
  });
}
