#pragma once
#include "ui/pickers/DiamondGeometry.h"

// The geometry of the floating colour picker: a hue ring whose hues take
// the ring from a tenth of a turn past the bottom round to a tenth before
// it, around a diamond of lightness (left to right) and saturation (bottom
// to top).

// The hue at an offset from the ring's centre (dx rightwards, dy
// downwards). The angle fraction u is 0 straight down and grows through
// right, up and left; the hues are spread over u in [0.1, 0.9] and wrap
// beyond it.
float FloatingRingHueAt(float dx, float dy);

// The angle fraction at which the hue stands on the ring.
float FloatingRingAngleOfHue(float hue);

// What a pointer at the offset from the diamond's centre picks: inside, the
// values under it; beyond a sloped edge by less than three pixels (measured
// up or down from the edge), the edge's lightness with full saturation at
// the top edges and none at the bottom ones. False where nothing changes
// (farther out, or a diamond without room).
bool FloatingDiamondPick(float dx, float dy, float halfDiagonal, SLightnessSaturation* picked);

// The place of the hue wedge in the content (its centre, with the ring's
// centre at ringCentre) and its rotation in turns.
struct SHueWedgePlace {
  float x;
  float y;
  float turns;
};
SHueWedgePlace HueWedgePlaceOf(float hue, float ringCentre, float radius);
