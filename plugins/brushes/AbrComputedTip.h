#pragma once
#include <cstdint>

class CImage8;

// The shape of a computed (round or elliptical) brush tip as a brush file
// stores it.
struct AbrComputedShape {
  uint16_t diameter = 0;
  uint16_t roundness = 0;  // 0..100 percent, widened by 10 of 110
  int16_t angle = 0;       // degrees
  uint16_t hardness = 0;   // of 110: at or above it no soft edge
};

// Renders the tip into the image, which is diameter + 2 on each side: an
// ellipse turned by the angle, fully covered out to the hardness fraction
// of its radius and falling off as a Gaussian beyond. Single precision
// throughout, so the coverage is the same wherever it is computed. 0, or 5
// when the image cannot be locked.
int RenderAbrComputedTip(CImage8* image, const AbrComputedShape& shape);
