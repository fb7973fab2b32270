#pragma once
#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

// Gradients with a noisy right half, as in a painting; seed varies the
// noise so that images of one size differ.
inline void PaintGradients(CImage& image, uint32_t seed) {
  CImNav nav(&image);
  const int width = image.GetWidth();
  for (int y = 0; y < image.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t noise = x > width / 2 ? seed >> 28 : 0;
      row[x] = 0xFF000000u | ((x / 8 + noise) & 0xFF) << 16 | ((y / 8) & 0xFF) << 8 |
               ((x + y) / 16 & 0xFF);
    }
  }
}
