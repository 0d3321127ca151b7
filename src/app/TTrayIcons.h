#pragma once
// The two notification-area icons: an animated one that spins while the countdown runs, and
// a text one that shows the time left. Only one is used, by the user's choice. The icons are
// drawn pixmaps: icon themes and SVGs do not reach every tray (StatusNotifierItem sends pixels).

#include <QObject>
#include <QTimer>
#include <QVector>

class QMenu;
class QSystemTrayIcon;

class TTrayIcons : public QObject {
  Q_OBJECT
public:
  explicit TTrayIcons(QMenu* menu, QObject* parent = nullptr);
  ~TTrayIcons() override;

  static bool Available();
  void UseAnimated(bool animated);
  bool Animated() const { return FAnimated; }
  // Only the icon, no window; or only the window.
  void PutIconsInTray();
  void PutIconsInTaskBar();
  bool InTray() const { return FInTray; }
  void SetRunning(bool running);
  void SetText(const QString& text);
  void SetHint(const QString& hint);
  QString Text() const { return FText; }
  void ShowBalloon(const QString& title, const QString& text, int ms);
  QSystemTrayIcon* Visible() const;

Q_SIGNALS:
  void Clicked();

private:
  void Refresh();
  void NextFrame();

  QSystemTrayIcon* FTrayIcon;
  QSystemTrayIcon* FTrayText;
  QVector<QPixmap> FFrames;
  QTimer FCycle;
  int FFrame = 0;
  bool FAnimated = true;
  bool FInTray = false;
  QString FText = QStringLiteral("Off");
};

// The text icon's picture: the text as large as fits.
QPixmap TextIconPixmap(const QString& text, int size = 32);
