#pragma once
#include <cstdint>

// Pixel operations of the thumbnail scaler on packed ARGB words (blue in the
// low byte), two colour channels per multiplication, no rounding term.

// p laid over the colour g; the result keeps g's alpha.
uint32_t BlendOverBackground(uint32_t g, uint32_t p);
// p moved toward q by f / 256.
uint32_t InterpolateLinear(uint32_t p, uint32_t q, uint32_t f);
// The four corners mixed by fx across and then fy down.
uint32_t InterpolateBilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx,
                             uint32_t fy);
