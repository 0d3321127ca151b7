#pragma once
// The "&Desktop" menu: each command one call to the desktop around us. A command the desktop
// cannot do is reported, and its check mark stays true to the desktop.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;

struct TDesktopActions {
  QAction* HideIcons;
  QAction* HideTaskbar;
  QAction* MinimizeAll;
  QAction* BlackDesktop;
  QAction* MonitorOff;
  QAction* RunScreenSaver;
  QAction* DisplaySettings;
};

class TDesktopCommands : public QObject {
  Q_OBJECT
public:
  // window: the main window (out of the way while all windows are minimised);
  // blank: blanks the desktop, false when it could not.
  TDesktopCommands(QWidget* window, const TDesktopActions& actions, std::function<void(const QString&)> report,
                   std::function<bool()> blank);

  // Minimising all windows shows ours again afterwards; the window decides how.
  std::function<void()> WindowBack;

private:
  void ShowHide(QAction* action, QString (*command)(bool));

  QWidget* FWindow;
  std::function<void(const QString&)> FReport;
};
