#pragma once
// The main window's preview: the current wallpaper's thumbnail with the cheaper effects of
// its properties, so a change in the properties shows without touching the desktop.

#include "library/KxWallpaper.h"

#include <QLabel>
#include <functional>

class TPreviewImage : public QLabel {
  Q_OBJECT
public:
  explicit TPreviewImage(QWidget* parent = nullptr);

  PWallpaper Wallpaper = nullptr;
  // The global set, for wallpapers that inherit it.
  PWallpaper DefaultWallpaper = nullptr;
  // Off until the main window switches it on.
  bool Enabled = false;
  // Makes a missing thumbnail off this thread; true when it will (Preview is then called again
  // once it is there). Without it, the thumbnail is made here and now.
  std::function<bool(PWallpaper)> MakeThumbnailLater;

  void Preview(PWallpaper wallpaper);
  void Clear();
  void LoadPreviewOnlineImage();

signals:
  void Clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Show(QImage image);
  PWallpaper FAsked = nullptr;  // asked for once; a second time it is made here
};
