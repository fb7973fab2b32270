#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// Row steps of the drop shadow in AVX2 (see CMakeLists.txt): only called
// where the processor has it, with exactly the values of the plain loops.

// The alpha a of each colour pixel into the shadow value under it: set to
// a x 257 (where a > 0), or merged as s + ((65535 - s) x a x 257 >> 16).
void AlphaIntoShadowAvx2(const PixelARGB* colour, uint16_t* shadow, int count, bool merge);

// The shadow under the image's pixels, eight at a time, while each of the
// eight is a plain case: a shadow too faint to show (opacity x value below
// 256), an opaque pixel, a clear one (which becomes the shadow's colour at
// its alpha) or a pixel over a shadow whose alpha comes to 0. Stops before
// the first eight with another case and answers how many pixels it did, a
// multiple of eight. opacity is in 0..65536, colour the shadow's RGB.
int ShadowUnderRunAvx2(PixelARGB* image, const uint16_t* shadow, int count, uint32_t opacity,
                       uint32_t shadowAlpha, uint32_t colour);
