#pragma once
// Rendering properties with every field away from its default, so a field read from or
// written to another one shows.

#include "render/rdPropRules.h"

inline RGraphProp UnusualProps() {
  RGraphProp p;
  p.ZoomType = rsCustom;
  p.ZoomCustom = -50;
  p.ZoomMaxEnlarge = false;
  p.ZoomMaxValue = 77;
  p.FillType = ftFit;
  p.TileAuto = false;
  p.TileThreshold = 12;
  p.TileType = {false, true, false};
  p.Flip = true;
  p.Mirror = true;
  p.Rotate = roRight;
  p.Saturation = -600;
  p.Contrast = 128;
  p.Brightness = -128;
  p.Darkness = 127;
  p.Smooth = true;
  return p;
}
