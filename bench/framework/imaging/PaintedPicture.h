#pragma once
#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

// A picture with gradients, translucent rows and a noisy half, so that the
// codecs work as on a painting rather than on a blank image.
inline void PaintPicture(CImage& image) {
  CImNav nav(&image);
  const int half = nav.GetWidth() / 2;
  uint32_t seed = 12345;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t noise = x > half ? seed >> 28 : 0;
      row[x] = (0xFF000000u - (static_cast<uint32_t>(y / 16) << 24)) |
               ((x / 8 + noise) & 0xFF) << 16 | ((y / 8) & 0xFF) << 8 | ((x + y) / 16 & 0xFF);
    }
  }
}
