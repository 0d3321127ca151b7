#pragma once
// Renders one picture with its properties into a bitmap of exactly a monitor's size: load,
// effects, fitting, background, in a fixed order. The desktop and the properties editor's
// preview both call this, so what the editor shows is what the desktop gets.

#include "library/KxWallpaper.h"
#include "render/rdEffects.h"

#include <QDateTime>
#include <QImage>
#include <QSize>

// The last picture decoded. It stays valid while what shapes its pixels stays the same: the
// file (path, size, time), the EXIF turn and the decoder's reduction, so effects, mirrors and
// most size choices reuse it. Cloned monitors and every step of an editor's slider decode once.
class TDecodeCache {
public:
  // The picture of `file` as the properties want it decoded for a W × H fit; null when it
  // cannot be read.
  QImage Load(const QString& file, const RGraphProp& prop, int W, int H);
  // How many times Load had to decode.
  int Decodes() const { return FDecodes; }

private:
  QString FFile;
  qint64 FSize = -1;
  QDateTime FModified;
  bool FExifRotate = false;
  bool FReducible = false;  // the decoder could have reduced it (a JPEG)
  QSize FShown;             // the file's size as shown, when reducible
  QImage FImage;
  int FDecodes = 0;
};

// A monitor a picture can be rendered for, as a preview names it.
struct TPreviewMonitor {
  QString Name;
  QSize Size;
  BkgClrRec Background;
};

// `file` with `prop`, fitted to W × H and placed on a background of exactly `monitor`'s size.
// Null when the file cannot be read; throws EKorvexError when the fit fails.
QImage RenderWallpaper(const QString& file, const RGraphProp& prop, QSize fit, QSize monitor, const BkgClrRec& background,
                       TDecodeCache* cache = nullptr);
