#pragma once
// The wallpaper properties as the properties editor and korvexctl show and change them: one
// table of fields with the ranges the editor offers, and the rules that tie its controls.

#include "library/KxWallpaper.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TPropField {
  const char* Key;
  int Min, Max;
  int (*Get)(const RGraphProp&);
  void (*Set)(RGraphProp&, int);
};
// Every field of RGraphProp, in the order they are listed.
const std::vector<TPropField>& PropFields();
inline constexpr const char* kInheritKey = "InheritProp";

// "KEY=VALUE" lines: every field, then InheritProp (Booleans 0/1, enumerations as numbers).
QStringList PropsAsText(const RGraphProp& props, bool inherit);

// Applies "KEY=VALUE" settings in their order, all or none: an unknown key, a value that is
// not a whole number or one outside the editor's range leaves both untouched (false, with the
// reason). InheritProp=0 on a record that inherits starts from the global set; InheritProp
// is refused for the global set itself.
bool ApplyPropSettings(const QStringList& settings, RGraphProp& props, bool& inherit, const RGraphProp& global, bool isGlobal,
                       QString* error);

// What the editor's controls allow for a set of properties.
struct TPropEditorState {
  bool CustomZoomEnabled = false;   // the custom zoom box: only with "Custom zoom"
  bool ZoomMaxEnabled = false;      // the enlargement limit: only with "Auto zoom"
  bool FillEnabled = false;         // neither "Custom zoom" nor the limit
  bool TileVisible = false;         // only with "Auto zoom"
  bool TileMirrorsEnabled = false;  // only with automatic tiling
  bool OneRowEnabled = false;       // automatic tiling without the vertical mirror
  bool TileWarningVisible = false;  // "Tile" and "Fill/Fit" may clash
  bool operator==(const TPropEditorState&) const = default;
};
TPropEditorState EditorStateFor(const RGraphProp& props);
// Checking the vertical mirror clears "Tile only one row".
void CheckVerticalMirror(RGraphProp& props, bool checked);
// "Reset" of the image enhancement: saturation 256, the other three 0, no smoothing.
void ResetEnhancement(RGraphProp& props);

// The cheaper effects, on a thumbnail: saturation, contrast, brightness (no darkness, no
// smoothing), flip, mirror and the quarter turns. Thumbnails under 16 × 16 stay as they are.
void ApplyPreviewEffects(QImage& thumb, const RGraphProp& props);
