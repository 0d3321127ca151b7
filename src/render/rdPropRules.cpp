/*
 * Holds the table of wallpaper properties that can be set by key, and the rules for changing them.
 * PropsAsText prints the table as KEY=NUMBER lines and ApplyPropSettings reads such lines back, so
 * one entry in kFields serves both. The other functions work directly on a property set: what the
 * editor enables, how two tile options exclude each other, what a thumbnail shows and what a reset
 * restores.
 */
#include "render/rdPropRules.h"

#include "render/rdEffects.h"
#include "render/rdExif.h"
#include "render/rdFit.h"

namespace {
int B(bool v) { return v ? 1 : 0; }

// Both bounds are inclusive. The setters cast without checking, so a range must fit the type
// behind it: Darkness stops at 127 because a qint8 cannot hold 128.
const std::vector<TPropField> kFields = {
    {"ZoomType", rsAutoDetect, rsCustom, [](const RGraphProp& p) { return int(p.ZoomType); },
     [](RGraphProp& p, int v) { p.ZoomType = TResizeOpp(v); }},
    {"ZoomCustom", -99, 1000, [](const RGraphProp& p) { return int(p.ZoomCustom); }, [](RGraphProp& p, int v) { p.ZoomCustom = v; }},
    {"ZoomMaxEnlarge", 0, 1, [](const RGraphProp& p) { return B(p.ZoomMaxEnlarge); },
     [](RGraphProp& p, int v) { p.ZoomMaxEnlarge = v != 0; }},
    {"ZoomMaxValue", 1, 500, [](const RGraphProp& p) { return int(p.ZoomMaxValue); },
     [](RGraphProp& p, int v) { p.ZoomMaxValue = v; }},
    {"FillType", ftAuto, ftFit, [](const RGraphProp& p) { return int(p.FillType); },
     [](RGraphProp& p, int v) { p.FillType = TFillType(v); }},
    {"TileAuto", 0, 1, [](const RGraphProp& p) { return B(p.TileAuto); }, [](RGraphProp& p, int v) { p.TileAuto = v != 0; }},
    {"TileThreshold", 2, 99, [](const RGraphProp& p) { return int(p.TileThreshold); },
     [](RGraphProp& p, int v) { p.TileThreshold = v; }},
    {"TileHorizontal", 0, 1, [](const RGraphProp& p) { return B(p.TileType.Horizon); },
     [](RGraphProp& p, int v) { p.TileType.Horizon = v != 0; }},
    {"TileVertical", 0, 1, [](const RGraphProp& p) { return B(p.TileType.Vertical); },
     [](RGraphProp& p, int v) { p.TileType.Vertical = v != 0; }},
    {"TileOneRow", 0, 1, [](const RGraphProp& p) { return B(p.TileType.OneRow); },
     [](RGraphProp& p, int v) { p.TileType.OneRow = v != 0; }},
    {"Flip", 0, 1, [](const RGraphProp& p) { return B(p.Flip); }, [](RGraphProp& p, int v) { p.Flip = v != 0; }},
    {"Mirror", 0, 1, [](const RGraphProp& p) { return B(p.Mirror); }, [](RGraphProp& p, int v) { p.Mirror = v != 0; }},
    {"Rotate", roNone, roExif, [](const RGraphProp& p) { return int(p.Rotate); },
     [](RGraphProp& p, int v) { p.Rotate = TRotateSense(v); }},
    {"Saturation", -600, 800, [](const RGraphProp& p) { return int(p.Saturation); },
     [](RGraphProp& p, int v) { p.Saturation = qint16(v); }},
    {"Contrast", -128, 128, [](const RGraphProp& p) { return int(p.Contrast); }, [](RGraphProp& p, int v) { p.Contrast = qint16(v); }},
    {"Brightness", -128, 128, [](const RGraphProp& p) { return int(p.Brightness); },
     [](RGraphProp& p, int v) { p.Brightness = qint16(v); }},
    {"Darkness", -128, 127, [](const RGraphProp& p) { return int(p.Darkness); }, [](RGraphProp& p, int v) { p.Darkness = qint8(v); }},
    {"Smooth", 0, 1, [](const RGraphProp& p) { return B(p.Smooth); }, [](RGraphProp& p, int v) { p.Smooth = v != 0; }},
};
}  // namespace

const std::vector<TPropField>& PropFields() { return kFields; }

QStringList PropsAsText(const RGraphProp& props, bool inherit) {
  QStringList lines;
  for (const TPropField& f : kFields) lines << QStringLiteral("%1=%2").arg(QLatin1String(f.Key)).arg(f.Get(props));
  lines << QStringLiteral("%1=%2").arg(QLatin1String(kInheritKey)).arg(B(inherit));
  return lines;
}

// Works on copies and stores them only after the last line passes, so a bad line leaves props and
// inherit as they were. Lines apply in order, and a repeated key takes its last value.
bool ApplyPropSettings(const QStringList& settings, RGraphProp& props, bool& inherit, const RGraphProp& global, bool isGlobal,
                       QString* error) {
  RGraphProp p = props;
  bool inh = inherit;
  for (const QString& s : settings) {
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? s : s.left(eq);
    bool number = false;
    // The flag stays false without an equals sign, and toInt clears it for empty, non-numeric or
    // overflowing text, so "Flip", "Flip=" and "Flip=yes" are all refused.
    const int value = eq < 0 ? 0 : s.mid(eq + 1).toInt(&number);
    if (!number) {
      *error = QStringLiteral("not KEY=NUMBER: ") + s;
      return false;
    }
    // Turning inheritance off replaces the whole working copy, so order matters: for an inheriting
    // wallpaper, InheritProp=0 then Contrast=10 keeps the 10, while the reverse order ends with
    // the global contrast. If it is already off, InheritProp=0 changes nothing.
    if (key == QLatin1String(kInheritKey)) {
      if (isGlobal) {
        *error = QStringLiteral("the global properties inherit from nothing");
        return false;
      }
      if (value != 0 && value != 1) {
        *error = QStringLiteral("InheritProp is 0 or 1");
        return false;
      }
      // Customising starts from what the wallpaper showed until now: the global set.
      if (inh && value == 0) p = global;
      inh = value == 1;
      continue;
    }
    const TPropField* field = nullptr;
    for (const TPropField& f : kFields)
      if (key == QLatin1String(f.Key)) field = &f;
    if (!field) {
      *error = QStringLiteral("unknown property: ") + key;
      return false;
    }
    if (value < field->Min || value > field->Max) {
      *error = QStringLiteral("%1 goes from %2 to %3").arg(key).arg(field->Min).arg(field->Max);
      return false;
    }
    field->Set(p, value);
  }
  props = p;
  inherit = inh;
  return true;
}

TPropEditorState EditorStateFor(const RGraphProp& p) {
  TPropEditorState s;
  const bool autoZoom = p.ZoomType == rsAutoDetect, custom = p.ZoomType == rsCustom;
  s.CustomZoomEnabled = custom;
  s.ZoomMaxEnabled = autoZoom;
  // A custom zoom or the enlarge limit each rule out the fill choice.
  s.FillEnabled = !custom && !p.ZoomMaxEnlarge;
  s.TileVisible = autoZoom;
  s.TileMirrorsEnabled = p.TileAuto;
  // One row and vertical mirroring exclude each other; CheckVerticalMirror clears the flag that
  // this disables.
  s.OneRowEnabled = p.TileAuto && !p.TileType.Vertical;
  s.TileWarningVisible = p.TileAuto;
  return s;
}

// Unchecking does not bring OneRow back, as its earlier value is not kept.
void CheckVerticalMirror(RGraphProp& p, bool checked) {
  p.TileType.Vertical = checked;
  if (checked) p.TileType.OneRow = false;
}

void ApplyPreviewEffects(QImage& thumb, const RGraphProp& p) {
  // Skipped only when both sides are under 16: a 15x15 thumbnail stays as it is, a 100x10 one is
  // processed.
  if (thumb.width() < 16 && thumb.height() < 16) return;
  AdjustSaturation(thumb, p.Saturation);
  AdjustContrast(thumb, p.Contrast);
  AdjustBrightness(thumb, p.Brightness);
  // The order shows in the result: the half mirror works on the flipped picture, and turning comes
  // last, so both act on the unturned sides. An EXIF rotation, Darkness and Smooth are not applied
  // here.
  if (p.Flip) MirrorHorizontal(thumb);
  if (p.Mirror) MirrorHalf(thumb);
  if (p.Rotate == roLeft) RotateBitmap(thumb, 270);
  if (p.Rotate == roRight) RotateBitmap(thumb, 90);
}

// Zoom, tiling, flip, mirror and rotation keep their values. Saturation goes back to 256, not to 0
// like the other numbers.
void ResetEnhancement(RGraphProp& p) {
  p.Saturation = 256;
  p.Contrast = 0;
  p.Brightness = 0;
  p.Darkness = 0;
  p.Smooth = false;
}
