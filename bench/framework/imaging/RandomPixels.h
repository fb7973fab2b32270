#pragma once
#include <cstdint>
#include <random>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

// Fills an image with random colours, every other column opaque and the
// rest of random alpha, so that blends and samplers take all their paths.
inline void FillRandomPixels(CImage& image, uint32_t seed) {
  CImNav nav(&image);
  std::mt19937 random(seed);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) row[x] = random() | (x & 1 ? 0xFF000000u : 0);
  }
}

// A picture filled as above that a bench keeps for all its runs; it is
// never freed.
inline CImage& LastingRandomImage(int width, int height, uint32_t seed) {
  auto* image = new CImage(width, height);
  FillRandomPixels(*image, seed);
  return *image;
}
