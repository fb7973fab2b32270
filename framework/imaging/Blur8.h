#pragma once
#include <cstdint>

class CImageBase;

// The cheap in-place blur of 8-bit values by a float radius: per line one
// pass of a weighted three-tap filter at a stride of about the radius, then
// (1, 2, 1) passes at half the stride each down to 1. The ends stand for
// every neighbour beyond them. Like the other blurs these answer 1 when
// done and 0 when refused.

// width x height values, rows stride bytes apart. 1 at once for a radius
// below 0.000001; a radius below 1 acts as 0.5 + radius / 2.
int BlurBytes8(uint8_t* values, int width, int height, int stride, float radius);
// An 8-bit image with plain pixels: 0 for one in run-length form or
// another depth.
int BlurImage8(CImageBase* image, float radius);
