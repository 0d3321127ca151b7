#pragma once
// One monitor: renders a wallpaper record into a bitmap of exactly the monitor's size (load,
// effects, fitting, background, in a fixed order), draws it at its place in the master bitmap
// of the virtual desktop, and keeps the small preview of the monitors overview. Widgets show
// the preview; this class has none.

#include "library/KxPlayList.h"
#include "render/rdEffects.h"
#include "render/rdOverlays.h"
#include "render/rdPhotoPile.h"
#include "render/rdRenderWallpaper.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>
#include <memory>

class TIniFile;

enum TPlacementMember { plUnknown = 1, plPositive = 2, plLeft = 4, plTop = 8 };
using TPlacement = int;  // a set of TPlacementMember

constexpr int NotSet = -777777;

class TMonFrame {
public:
  // Constants of the shipped monitor pictures.
  static constexpr int PictureWidthL = 984, PictureHeightL = 765;
  static constexpr int ScreenOffset = 20, ScreenHeightL = 549, ScreenHeightP = 724;
  static constexpr int WhiteAreaHeightL = 605, WhiteAreaHeightP = 770;

  TMonFrame();

  bool Primary = false;
  BkgClrRec BkgColorSettings;
  // Calendar, text lines and system facts, when the program has installed them.
  TOwnedOverlays Overlays;
  PWallpaper Wallpaper = nullptr;
  QString ID = QStringLiteral("?");
  QString FriendlyName = QStringLiteral("?");
  TPlayList* Playlist = nullptr;
  TRecentStack* RecentStack = nullptr;
  bool Expanded = false;
  int MonitorNum = NotSet;
  bool Sorted = false;
  TPlacement Placement = plUnknown;
  bool ShowMonitorID = false;
  int rLeft = 0, rTop = 0, rWidth = NotSet, rHeight = NotSet;
  int vLeft = NotSet, vTop = NotSet, vLeft2 = NotSet, vTop2 = NotSet;
  int sTop = NotSet, sLeft = NotSet;

  int rRight() const { return rLeft + rWidth; }
  int rBottom() const { return rTop + rHeight; }

  // The preview in the monitors overview.
  QRect PanelRect{NotSet, NotSet, 0, 0};
  QString Hint;
  double StretchFactorX = 0, StretchFactorY = 0;
  QImage frameBMP;
  // A small copy of the last preview: a new panel size, or a panel sized only later, draws it
  // again instead of an empty monitor.
  QImage LastPreview;
  QColor ButtonFace{0xF0, 0xF0, 0xF0};  // the style's colour around the monitor picture
  std::function<void()> OnPreviewChanged;
  TDecodeCache* DecodeCache = nullptr;  // set by the panel for the length of one change

  // Reads this monitor's section of the settings file, when it has one.
  void Load(const TIniFile& settings);
  void Save(TIniFile& settings) const;

  // A new bitmap rWidth × rHeight of the current Wallpaper, fitted to W × H.
  QImage loadWallpaper(int W, int H);
  bool PasteWallpaper(PWallpaper aWallpaper, QImage& masterBMP);
  // The same, fitted to the master bitmap's size (the expanded monitor).
  bool LoadWallpaperExtended(PWallpaper aWallpaper, QImage& masterBMP);
  bool DropedWallpaper_(PWallpaper aWallpaper, QImage& masterBMP) { return PasteWallpaper(aWallpaper, masterBMP); }
  void DrawIntoMaster(const QImage& curMonBitmap, QImage& masterBMP) const;
  // Cuts this monitor's part out of a whole-desktop rendering into the master bitmap.
  void CropRegion(const QImage& inpBMP, QImage& masterBMP) const;
  void InformAnimatedWallpaper(PWallpaper aWallpaper);
  // A pile on this monitor, in steps: the plan (playlist's thread), the laying on a new bitmap
  // of this monitor (LayPhotoPile, any thread), the showing in the master; the photos placed.
  TPilePlan PlanPhotoPile(const RPhotoPileParams& pileParams, int curPos) const;
  int ShowPhotoPile(const TPileResult& pile, QImage& masterBMP);
  int PileCount = 0;  // photos of the last pile
  // Removes the shown wallpaper from the playlist, and from the disk when physically.
  void Delete(bool physically);

  void SetSize(int monIndex, double scaleFactor, const QString& portraitRes, const QString& landscapeRes);
  void LoadMonitorPicture(const QString& portraitRes, const QString& landscapeRes);
  // Where the wallpaper preview goes in frameBMP.
  QRect PreviewRect() const;
  void PreviewWallpaper(const QImage& bmp);

  QString AsText() const;

private:
  bool Paste(PWallpaper aWallpaper, QImage& masterBMP, int W, int H, bool requireResult);
};

// Fills the 4-connected area of exactly the seed's colour.
void FloodFillExact(QImage& image, QPoint seed, QRgb color);
