/*
 * Draws one monitor's part of the desktop and keeps a small picture of that monitor showing the
 * same thing. A wallpaper goes through Paste, is rendered by loadWallpaper, is copied into the
 * shared master bitmap by DrawIntoMaster and is then reduced into the monitor picture by
 * PreviewWallpaper; photo piles join at the last two steps. The monitor's size and its virtual
 * coordinates must be filled in before anything is drawn. SetSize builds the monitor picture, and
 * a preview that came earlier is kept and drawn then.
 */
#include "render/rdMonFrame.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "render/rdBitmap.h"
#include "render/rdFit.h"
#include "render/rdImageLoad.h"

#include <QFileInfo>
#include <QPainter>
#include <vector>

namespace {
const QString kReport = QStringLiteral("\r\nPlease report the steps that led to this error to support@korvex.example.");

QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

TMonFrame::TMonFrame() : Overlays(NewMonitorOverlays()) { BkgColorSettings.Reset(); }

void TMonFrame::Load(const TIniFile& settings) {
  if (ShowMonitorID)
    AppLogVerb(QStringLiteral("Loading INI file for monitor %1. %2. ID:%3").arg(MonitorNum).arg(FriendlyName, ID));
  KX_ASSERT(!ID.isEmpty(), QStringLiteral("Monitor ID is empty!"));
  // A monitor with no section yet keeps the background settings the constructor reset.
  if (!settings.SectionExists(ID)) return;
  if (Overlays) Overlays->Load(settings, ID);
  BkgColorSettings.Load(settings, ID);
}

void TMonFrame::Save(TIniFile& settings) const {
  // One rewrite of the file for all the keys.
  settings.BeginUpdate();
  // EndUpdate has to match BeginUpdate even when a save throws, so the exception is caught, the
  // update closed, and the same exception passed on.
  try {
    if (Overlays) Overlays->Save(settings, ID);
    BkgColorSettings.Save(settings, ID);
  } catch (...) {
    settings.EndUpdate();
    throw;
  }
  settings.EndUpdate();
}

// W and H are the size asked for, while rWidth and rHeight are the monitor's own; PasteWallpaper
// passes the same values for both, LoadWallpaperExtended passes the master's size. Overlays are
// drawn only on a wallpaper that rendered.
QImage TMonFrame::loadWallpaper(int W, int H) {
  KX_ASSERT(AppLog() != nullptr, QStringLiteral("AppLog not assigned!"));
  KX_ASSERT(Playlist != nullptr, QStringLiteral("Playlist not assigned!"));
  KX_ASSERT(Wallpaper != nullptr, QStringLiteral("Wall is nil! loadWallpaper"));
  KX_ASSERT(rWidth >= 1 && rHeight >= 1,
            QStringLiteral("Invalid monitor size. rWidth: %1 rHeight: %2").arg(rWidth).arg(rHeight) + kReport);
  KX_ASSERT(W >= 1 && H >= 1, QStringLiteral("Invalid parameter size. rWidth: %1 rHeight: %2").arg(W).arg(H) + kReport);

  // The default's properties are assigned again on every load, before rendering reads them, so an
  // inheriting wallpaper follows later changes of the default.
  if (Wallpaper->InheritProp) Wallpaper->GraphProp = Playlist->Wallpapers().DefaultWallpaper()->GraphProp;
  QImage R = RenderWallpaper(Wallpaper->LocalFile, Wallpaper->GraphProp, QSize(W, H), QSize(rWidth, rHeight), BkgColorSettings,
                             DecodeCache);
  if (!R.isNull()) {
    if (Overlays) Overlays->Draw(R, Wallpaper->LocalFile, LibraryEnv().CurrentTime());
    return R;
  }
  // A failed render yields a black bitmap of the monitor's size with the message in red, so the
  // failure is visible on the desktop as well as in the log. The qMax calls keep the text
  // rectangle at least one pixel wide on a monitor of 100 pixels or less.
  const QString text = QStringLiteral("Cannot load wallpaper ") + QFileInfo(Wallpaper->LocalFile).fileName();
  R = CreateBitmap(rWidth, rHeight);
  R.fill(Qt::black);
  QPainter p(&R);
  QFont font = p.font();
  font.setPointSize(19);
  p.setFont(font);
  p.setPen(Qt::red);
  // The top of the text at mid-height, 100 pixels in.
  p.drawText(QRect(100, rHeight / 2, qMax(1, rWidth - 100), qMax(1, rHeight - rHeight / 2)), Qt::AlignLeft | Qt::AlignTop, text);
  p.end();
  AppLogError(text);
  return R;
}

bool TMonFrame::Paste(PWallpaper aWallpaper, QImage& masterBMP, int W, int H, bool requireResult) {
  KX_ASSERT(aWallpaper != nullptr, QStringLiteral("PasteWallpaper has NIL wallpaper!"));
  // Set before the file check and before loadWallpaper, which takes no wallpaper argument and
  // reads this field.
  Wallpaper = aWallpaper;
  if (!IsExistingFile(aWallpaper->LocalFile)) {
    ShowErrorBox(QStringLiteral("File does not exist!\r\n") + aWallpaper->LocalFile);
    return false;
  }
  // Counted as played and put on the recent stack before decoding, so both happen whatever the
  // render gives.
  aWallpaper->IncPlayed();
  if (RecentStack) RecentStack->AddWall(aWallpaper);
  const QImage R = loadWallpaper(W, H);
  if (requireResult) aWallpaper->IsInvalid = R.isNull();
  if (R.isNull()) return false;
  DrawIntoMaster(R, masterBMP);
  PreviewWallpaper(R);
  return true;
}

bool TMonFrame::PasteWallpaper(PWallpaper aWallpaper, QImage& masterBMP) {
  return Paste(aWallpaper, masterBMP, rWidth, rHeight, true);
}

// The master must already have a size here: a null one would give 0 by 0 and fail the size
// assertion in loadWallpaper.
bool TMonFrame::LoadWallpaperExtended(PWallpaper aWallpaper, QImage& masterBMP) {
  return Paste(aWallpaper, masterBMP, masterBMP.width(), masterBMP.height(), false);
}

TPilePlan TMonFrame::PlanPhotoPile(const RPhotoPileParams& pileParams, int curPos) const {
  KX_ASSERT(bool(PileBuilder()), QStringLiteral("No photo pile builder installed"));
  KX_ASSERT(Playlist != nullptr, QStringLiteral("Playlist not set!"));
  return PileBuilder().Plan(QSize(rWidth, rHeight), pileParams, *Playlist, curPos);
}

int TMonFrame::ShowPhotoPile(const TPileResult& pile, QImage& masterBMP) {
  DrawIntoMaster(pile.Bitmap, masterBMP);
  PreviewWallpaper(pile.Bitmap);
  PileCount = pile.Placed;
  return PileCount;
}

void TMonFrame::DrawIntoMaster(const QImage& curMonBitmap, QImage& masterBMP) const {
  KX_ASSERT(!curMonBitmap.isNull() && curMonBitmap.width() >= 1, QStringLiteral("CurMonBitmap is empty in DrawIntoMaster"));
  KX_ASSERT(vLeft != NotSet && vTop != NotSet, QStringLiteral("vLeft/vTop not set in DrawIntoMaster"));
  // A monitor that is the whole desktop becomes the master bitmap; no copy. The panel leaves
  // the master empty for exactly that case.
  KX_ASSERT(!masterBMP.isNull() || (vLeft == 0 && vTop == 0), QStringLiteral("MasterBMP is NIL in DrawIntoMaster"));
  // Taking over the bitmap needs the same size and format, so that the master keeps the layout its
  // other users expect; otherwise the pixels are painted in.
  if (vLeft == 0 && vTop == 0 &&
      (masterBMP.isNull() || (curMonBitmap.size() == masterBMP.size() && curMonBitmap.format() == masterBMP.format()))) {
    masterBMP = curMonBitmap;
    return;
  }
  QPainter p(&masterBMP);
  // Source mode replaces the master's pixels, alpha included, instead of blending with what was
  // there.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // A monitor left of or above the origin is drawn twice, at two positions along that axis, so
  // that it can wrap round the master's edge; QPainter clips whatever falls outside.
  if (vLeft < 0) {
    p.drawImage(vLeft2, vTop, curMonBitmap);
    p.drawImage(rLeft, vTop, curMonBitmap);
  } else if (vTop < 0) {
    p.drawImage(vLeft, vTop2, curMonBitmap);
    p.drawImage(vLeft, rTop, curMonBitmap);
  } else {
    p.drawImage(vLeft, vTop, curMonBitmap);
  }
}

// Cuts this monitor's rectangle, at sLeft and sTop, out of a picture spanning several monitors.
// Where the picture does not reach, the black fill stays: with sLeft 1280, rWidth 1024 and a
// picture 2000 wide, 720 columns are copied and 304 remain black.
void TMonFrame::CropRegion(const QImage& inpBMP, QImage& masterBMP) const {
  QImage part = CreateBitmap(rWidth, rHeight);
  part.fill(Qt::black);
  QPainter p(&part);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, inpBMP, sLeft, sTop, rWidth, rHeight);
  p.end();
  DrawIntoMaster(part, masterBMP);
}

// Nothing is drawn into a master bitmap here; only the bookkeeping and the preview, from the
// thumbnail, are brought up to date.
void TMonFrame::InformAnimatedWallpaper(PWallpaper aWallpaper) {
  Wallpaper = aWallpaper;
  aWallpaper->IncPlayed();
  if (RecentStack) RecentStack->AddWall(aWallpaper);
  const QImage thumb = aWallpaper->GetThumb();
  if (!thumb.isNull()) PreviewWallpaper(thumb);
}

void TMonFrame::Delete(bool physically) {
  if (!Wallpaper || !Playlist) return;
  // The frame and the recent stack let go of the item first, so neither still refers to it when
  // the playlist deletes it.
  PWallpaper w = Wallpaper;
  Wallpaper = nullptr;
  if (RecentStack) RecentStack->DeleteItem(w);
  Playlist->Wallpapers().DeleteItem(w, physically);
}

void TMonFrame::SetSize(int monIndex, double scaleFactor, const QString& portraitRes, const QString& landscapeRes) {
  // monIndex adds one pixel per monitor, which leaves a gap between neighbours. At scale 10, a
  // 1920 wide monitor 0 at sLeft 0 covers x 2 to 193, and monitor 1 at sLeft 1920 starts at 1 +
  // 192 + 2 = 195. The rectangle must be set before LoadMonitorPicture, which scales to it.
  PanelRect = QRect(monIndex + RoundHalfUp(sLeft / scaleFactor) + 2, RoundHalfUp(sTop / scaleFactor) + 2,
                    RoundHalfUp(rWidth / scaleFactor), RoundHalfUp(rHeight / scaleFactor));
  LoadMonitorPicture(portraitRes, landscapeRes);
  Hint = QStringLiteral("%1x%2px\r\nRight click to edit.").arg(rWidth).arg(rHeight);
}

void TMonFrame::LoadMonitorPicture(const QString& portraitRes, const QString& landscapeRes) {
  const bool portrait = rHeight > rWidth;
  QImage picture = LoadGraph(portrait ? portraitRes : landscapeRes, false, true);
  if (picture.isNull()) {
    frameBMP = QImage();
    AppLogError(QStringLiteral("Cannot load the monitor picture ") + (portrait ? portraitRes : landscapeRes));
    return;
  }
  if (!portrait && (picture.width() != PictureWidthL || picture.height() != PictureHeightL))
    throw EKorvexError(QStringLiteral(
        "Monitor image size is not correct!\r\nPlease also remember to change the WhiteAreaHeightL/WhiteAreaHeightP constants!"));
  picture = picture.convertToFormat(WorkingFormat);
  const QRgb face = ButtonFace.rgb();
  if (picture.pixel(2, picture.height() - 2) == qRgb(255, 255, 255))
    FloodFillExact(picture, QPoint(2, picture.height() - 2), face);
  // The second fill starts in the middle column at a fixed height, for a white area the corner
  // fill did not reach. Both fills run before scaling, because smooth scaling would blend the
  // edges and the exact colour match would stop short.
  const QPoint white(picture.width() / 2, portrait ? WhiteAreaHeightP : WhiteAreaHeightL);
  if (picture.valid(white) && picture.pixel(white) == qRgb(255, 255, 255)) FloodFillExact(picture, white, face);
  StretchFactorX = double(PanelRect.width()) / picture.width();
  StretchFactorY = double(PanelRect.height()) / picture.height();
  KX_ASSERT(PanelRect.width() <= 1999 && PanelRect.height() <= 1999, QStringLiteral("Monitor panel too large!"));
  frameBMP = PanelRect.width() >= 1 && PanelRect.height() >= 1
                 ? picture.scaled(PanelRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 : QImage();
  // The new frame picture has an empty screen, so the last preview is drawn into it again.
  if (!LastPreview.isNull()) PreviewWallpaper(LastPreview);
  if (OnPreviewChanged) OnPreviewChanged();
}

QRect TMonFrame::PreviewRect() const {
  const int left = RoundHalfUp(StretchFactorX * ScreenOffset);
  const int top = RoundHalfUp(StretchFactorY * ScreenOffset);
  // The same margin is left on both sides, plus one pixel: a frame 192 wide with left 10 gives
  // right 183 and a width of 173.
  const int right = frameBMP.width() - left + 1;
  const int height = RoundHalfUp(StretchFactorY * (PanelRect.height() > PanelRect.width() ? ScreenHeightP : ScreenHeightL));
  return QRect(left, top, right - left, height);
}

void TMonFrame::PreviewWallpaper(const QImage& bmp) {
  if (bmp.isNull()) return;
  // LoadMonitorPicture passes LastPreview itself, which needs no storing again. Other bitmaps are
  // kept at 640 pixels at most per side, so 1920x1080 is held as 640x360. This comes before the
  // frame check so that a preview arriving without a frame is not lost.
  if (&bmp != &LastPreview)
    LastPreview = bmp.width() > 640 || bmp.height() > 640 ? bmp.scaled(640, 640, Qt::KeepAspectRatio, Qt::SmoothTransformation) : bmp;
  if (frameBMP.isNull()) return;
  const QRect target = PreviewRect();
  if (target.isEmpty()) return;
  // A cheap reduction first: the preview is a few hundred pixels, the bitmap a whole monitor.
  const QImage small = bmp.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter p(&frameBMP);
  p.drawImage(target.topLeft(), small);
  p.end();
  if (OnPreviewChanged) OnPreviewChanged();
}

QString TMonFrame::AsText() const {
  QString placement;
  // Placement is a set of flags, so several words may appear together.
  if (Placement & plUnknown) placement += QStringLiteral("Unknown ");
  if (Placement & plPositive) placement += QStringLiteral("Positive ");
  if (Placement & plLeft) placement += QStringLiteral("FullLeft ");
  if (Placement & plTop) placement += QStringLiteral("FullTop ");
  const QString nl = QStringLiteral("\r\n");
  auto line = [&nl](const char* name, const QString& value) { return QLatin1String(name) + value + nl; };
  auto num = [](int v) { return QString::number(v); };
  return line("MonitorNum: ", num(MonitorNum)) + line("DeviceID: ", ID) + line("FriendlyName: ", FriendlyName) +
         line("Expanded: ", Bool(Expanded)) + line("Primary: ", Bool(Primary)) + line("Placement: ", placement) + nl +
         QStringLiteral("Panel") + nl + line(" Top: ", num(PanelRect.top())) + line(" Left: ", num(PanelRect.left())) +
         line(" rTop: ", num(rTop)) + line(" rLeft: ", num(rLeft)) + line(" rWidth: ", num(rWidth)) +
         line(" rHeight: ", num(rHeight)) + line(" rRight: ", num(rRight())) + line(" rBottom: ", num(rBottom())) + nl +
         QStringLiteral("Virtual coord") + nl + line(" vTop: ", num(vTop)) + line(" vLeft: ", num(vLeft)) +
         line(" vLeft2: ", num(vLeft2)) + line(" vTop2: ", num(vTop2)) + nl + QStringLiteral("Shifted coord") + nl +
         line(" sTop: ", num(sTop)) + line(" sLeft: ", num(sLeft));
}

// Fills row by row the area joined to the seed through horizontal and vertical neighbours; pixels
// touching only at a corner are not reached. The match is exact, so softened edges stop it.
void FloodFillExact(QImage& image, QPoint seed, QRgb color) {
  if (!image.valid(seed)) return;
  // The fill writes whole 32-bit pixels, so other formats are converted first, and the caller's
  // image keeps the new format.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb target = image.pixel(seed);
  // Without this the fill would not end: painted pixels would still match and be pushed again.
  if (target == color) return;
  const int w = image.width(), h = image.height();
  auto at = [&image](int x, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)) + x; };
  std::vector<QPoint> stack{seed};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    int x = p.x();
    const int y = p.y();
    // Another run may have painted this pixel since it was pushed.
    if (*at(x, y) != target) continue;
    while (x > 0 && *at(x - 1, y) == target) --x;
    // Each flag tells whether the neighbouring row's current run already has a seed, so one is
    // pushed per run, not per pixel. If the row above matches at x 3 to 5 and 8 to 9, only 3 and 8
    // are pushed.
    bool upOpen = false, downOpen = false;
    for (; x < w && *at(x, y) == target; ++x) {
      *at(x, y) = color;
      for (auto [ny, open] : {std::pair<int, bool*>{y - 1, &upOpen}, {y + 1, &downOpen}}) {
        if (ny < 0 || ny >= h) continue;
        const bool match = *at(x, ny) == target;
        if (match && !*open) stack.emplace_back(x, ny);
        *open = match;
      }
    }
  }
}
