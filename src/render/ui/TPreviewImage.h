#pragma once
// The main window's preview: the current wallpaper's thumbnail with the cheaper effects of
// its properties, so a change in the properties shows without touching the desktop.

#include "library/KxWallpaper.h"

#include <QLabel>

class TPreviewImage : public QLabel {
  Q_OBJECT
public:
  explicit TPreviewImage(QWidget* parent = nullptr);

  PWallpaper Wallpaper = nullptr;
  // The global set, for wallpapers that inherit it.
  PWallpaper DefaultWallpaper = nullptr;
  // Off until the main window switches it on.
  bool Enabled = false;

  void Preview(PWallpaper wallpaper);
  void Clear();
  void LoadPreviewOnlineImage();

signals:
  void Clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Show(QImage image);
};
