#pragma once

// The geometry the diamond picker's painting, marker placement and pointer
// share: offsets from the centre of the diamond image (dx rightwards, dy
// downwards) against its half-diagonal S, and the hue of a point on the
// ring. Every function answers defined values; a diamond without room
// (S <= 0) maps every point to its centre (lightness 0.5, saturation 0.5).

struct SLightnessSaturation {
  float lightness;
  float saturation;
};

// The half-diagonal of a diamond that takes the fraction of a W x H
// rectangle: the smaller half-side, less a two-pixel margin.
float DiamondHalfDiagonal(int width, int height, float fraction);

// What the diamond image shows at the offset: lightness from the left
// corner (0) to the right one (1), saturation from the bottom corner (0) to
// the top one (1), clamped to the outline.
SLightnessSaturation DiamondValuesAt(float dx, float dy, float halfDiagonal);

// What a pointer at the offset picks: as DiamondValuesAt inside, and above
// or below the diamond the lightness of the point's projection onto the
// nearer edge.
SLightnessSaturation DiamondPickAt(float dx, float dy, float halfDiagonal);

// The marker's offset from the diamond's centre for the values.
struct SDiamondOffset {
  float x;
  float y;
};
SDiamondOffset DiamondOffsetOf(float lightness, float saturation, float halfDiagonal);

// The hue at an offset from the ring's centre: 0 (red) straight up, growing
// counter-clockwise on screen (0.25 left, 0.5 down, 0.75 right).
float RingHueAt(float dx, float dy);
