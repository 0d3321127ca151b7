#pragma once
// The monitors overview: one small picture per monitor with its wallpaper's preview, laid
// out like the desktop. Wallpapers dragged from the playlist onto a monitor go to that monitor.

#include "render/rdMonitorsPnl.h"

#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

class TIniFile;

// The playlist grid's drag: its current wallpaper.

class TMonFrameView : public QWidget {
  Q_OBJECT
public:
  TMonFrameView(TMonFrame& frame, QWidget* parent);
  TMonFrame& Frame() const { return FFrame; }
  void SetHintVisible(bool visible) { FHint->setVisible(visible); }

Q_SIGNALS:
  void WallpaperDropped(TMonFrame* frame);
  void HintDismissed();
  // The monitor's context menu is the main window's: it knows the commands.
  void MenuRequested(TMonFrame* frame, QPoint globalPos);

protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TMonFrame& FFrame;
  QLabel* FPrimary;
  QLabel* FHint;
};

// "Automatic background color settings" for one monitor, modal; the monitor's section of the
// settings file receives the record however the dialog was closed. Apply re-applies wallpapers.
void ShowBorderSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent, const std::function<void()>& applyWall);

class TMonitorsView : public QWidget {
  Q_OBJECT
public:
  TMonitorsView(TMonitorsPnlEx& panel, QWidget* parent = nullptr);
  TMonitorsPnlEx& Panel() const { return FPanel; }
  const std::vector<TMonFrameView*>& Frames() const { return FViews; }
  // Shows the frames the span style uses and places them.
  void Rebuild();

Q_SIGNALS:
  // A monitor's context menu, asked for on its picture.
  void MenuRequested(TMonFrame* frame, QPoint globalPos);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void Place();

  TMonitorsPnlEx& FPanel;
  std::vector<TMonFrameView*> FViews;
};
