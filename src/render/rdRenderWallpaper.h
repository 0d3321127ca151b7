#pragma once
// Renders one picture with its properties into a bitmap of exactly a monitor's size: load,
// effects, fitting, background, in a fixed order. The desktop and the properties editor's
// preview both call this, so what the editor shows is what the desktop gets.

#include "library/KxWallpaper.h"
#include "render/rdEffects.h"

#include <QDateTime>
#include <QImage>
#include <QSize>

// The last picture or two decoded. One stays valid while what shapes its pixels stays the same:
// the file (path, size, time), the EXIF turn and the decoder's reduction, so effects, mirrors
// and most size choices reuse it. Cloned monitors and every step of an editor's slider decode
// once; going back and forth between two sizes that need different reductions decodes twice.
class TDecodeCache {
public:
  // keep: 1 or 2 decodes (an editor going back and forth between two sizes wants 2).
  explicit TDecodeCache(int keep = 1) : FKeep(keep == 2 ? 2 : 1) {}

  // The picture of `file` as the properties want it decoded for a W × H fit; null when it
  // cannot be read.
  QImage Load(const QString& file, const RGraphProp& prop, int W, int H);
  // How many times Load had to decode.
  int Decodes() const { return FDecodes; }

private:
  struct TEntry {
    QString File;
    qint64 Size = -1;
    QDateTime Modified;
    bool ExifRotate = false;
    bool Reducible = false;  // the decoder could have reduced it (a JPEG)
    QSize Shown;             // the file's size as shown, when reducible
    QImage Image;
  };
  TEntry FEntries[2];  // the newest first
  int FKeep = 1;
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
