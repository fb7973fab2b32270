#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The pixel arithmetic of rich text drawn with alpha: glyphs are drawn
// black on white into a scratch image, and each scratch pixel's darkness is
// the coverage with which the text colour is laid over the target.

// 255 - (r + g + b) / 3 of a scratch pixel: black text on white is full
// coverage.
uint32_t ScratchCoverage(PixelARGB scratch);

// The text colour (its alpha taken as 0xFF) over a straight-alpha target
// pixel with coverage 0..255: a transparent target takes the colour with
// the coverage as alpha, an opaque one moves towards the colour, and one in
// between is composited over in 16-bit precision.
PixelARGB BlendTextCoverage(PixelARGB target, PixelARGB colour, uint32_t coverage);

// The second target of a line (its shadow mask): all four channels move
// towards the second colour by the coverage.
PixelARGB BlendSecondCoverage(PixelARGB target, PixelARGB second, uint32_t coverage);
