#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

class CImNav;

// One picture a dissolve frame samples: its pixels, where its top-left lies
// in the target, and the 16.16 step it is displaced by per unit of the noise
// gradient (negative: against the gradient).
struct SDissolvePicture {
  const CImNav* nav = nullptr;
  const PixelARGB* pixels = nullptr;  // row 0
  ptrdiff_t pitch = 0;                // in pixels
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int displacement = 0;
};

// Everything one frame of the dissolve needs at every pixel, fixed before
// the rows are made. With both pictures the from picture goes and the to
// picture comes; with one, `from` is the picture, whichever it is.
struct SDissolveFrame {
  const uint16_t* map = nullptr;  // row 0 of the noise map
  ptrdiff_t mapPitch = 0;         // in elements
  PixelARGB* out = nullptr;       // row 0 of the target
  ptrdiff_t outPitch = 0;         // in pixels
  int width = 0;
  int height = 0;
  SDissolvePicture from;
  SDissolvePicture to;
  bool both = false;
  // The noise weight (255 - ((noise x noiseScale) >> 14)) and its fade.
  int noiseScale = 0;
  uint32_t fade = 0;
  // Both pictures: the from picture alone (the first fifth); the noise
  // weight faded (the last fifth).
  bool fromAlone = false;
  bool fadeWeight = false;
  // One picture: the alpha scaled by the noise weight; then by the fade.
  bool noiseAlpha = false;
  bool fadeAlpha = false;
  // Whether the progress lies within 0 to 1, where every 16.16 product of
  // the frame stays inside 32 bits.
  bool bounded = false;
};

// The target pixel (x, y), 1 <= x <= width - 2 and 1 <= y <= height - 2, as
// the dissolve defines it.
PixelARGB DissolvePixel(const SDissolveFrame& frame, int x, int y);

// The pixels first to end (exclusive) of row y of the frame, 1 <= first,
// end <= width - 1, 1 <= y <= height - 2, made eight at a time where the
// pictures allow (compiled for AVX2: only for processors that have it);
// every pixel equals DissolvePixel's.
void DissolveRunAvx2(const SDissolveFrame& frame, int y, int first, int end);
