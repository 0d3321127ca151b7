#include "render/ui/TPreviewImage.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "common/ccLog.h"
#include "render/rdBitmap.h"
#include "render/rdImageLoad.h"
#include "render/rdPropRules.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>

TPreviewImage::TPreviewImage(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setAccessibleName(QStringLiteral("Preview"));
}

// Pictures are shrunk but not enlarged: 400x200 in a 200x200 box becomes 200x100, while 100x50
// stays as it is.
void TPreviewImage::Show(QImage image) {
  const QSize box = size().expandedTo(minimumSize());
  if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
    image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  setPixmap(QPixmap::fromImage(image));
}

void TPreviewImage::Clear() { clear(); }

void TPreviewImage::Preview(PWallpaper wallpaper) {
  // Recorded before the checks below, so the wallpaper is known even while the preview is off.
  Wallpaper = wallpaper;
  if (!wallpaper) {
    Clear();
    return;
  }
  if (!Enabled || StartupInProgress()) return;
  if (!wallpaper->IsOnline() && !IsExistingFile(wallpaper->LocalFile)) wallpaper->DeleteThumb();  // a cached picture of nothing
  // A decode of tens of milliseconds does not block the window: the shown picture stays until
  // the thumbnail is there. Asked once per wallpaper, so a thumbnail that cannot be cached
  // still shows.
  const bool missing = !wallpaper->ThumbExists() && wallpaper->StandInName().isEmpty() && !wallpaper->FailedThumbnail;
  // The first call asks and returns. If the thumbnail is still missing when Preview comes back for
  // the same wallpaper, FAsked matches and the code goes on to GenerateThumbnail here.
  if (missing && MakeThumbnailLater && FAsked != wallpaper && MakeThumbnailLater(wallpaper)) {
    FAsked = wallpaper;
    return;
  }
  FAsked = nullptr;
  if (!wallpaper->ThumbExists() && !wallpaper->GenerateThumbnail()) {
    const QImage standIn = wallpaper->StandInThumb();
    if (!standIn.isNull()) {
      Show(standIn);
      return;
    }
  }
  QImage thumb;
  try {
    if (wallpaper->ThumbExists()) thumb = LoadGraph(wallpaper->ThumbFullPath(), false, true);
  } catch (const EKorvexError&) {
    // A failed load becomes a null image, so it takes the same message path as a thumbnail that
    // isn't there.
    thumb = QImage();
  }
  if (thumb.isNull()) {
    LogIfReady(lvWarnings, QStringLiteral("Invalid cached image. Please clear your cache!"));
    const int width = LibraryEnv().ThumbWidth;
    Show(CreateTextBitmap(width, int(width * 0.6), QStringLiteral("Invalid cache image!"), Qt::black));
    return;
  }
  // An inheriting wallpaper uses its own properties as long as no default record is set.
  const bool inherits = wallpaper->InheritProp && DefaultWallpaper;
  ApplyPreviewEffects(thumb, inherits ? DefaultWallpaper->GraphProp : wallpaper->GraphProp);
  Show(thumb);
}

void TPreviewImage::LoadPreviewOnlineImage() {
  if (!Enabled) return;
  const QString file = SystemFolder() + QStringLiteral("PrevLogo_OnlineImg.png");
  QImage image(file);
  if (image.isNull()) {
    const int width = LibraryEnv().ThumbWidth;
    image = CreateTextBitmap(width, int(width * 0.6), QFileInfo(file).fileName(), Qt::black);
  }
  Show(image);
}

void TPreviewImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit Clicked();
  QLabel::mouseReleaseEvent(event);
}
