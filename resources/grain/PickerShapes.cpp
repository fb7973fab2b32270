/*
 * Draws the picker's backgrounds from distances: each pixel's distance from a centre goes through
 * BandCoverage, and WithCoverage scales the colour's alpha by the result. Both makers get their
 * image from NewSquare, which also rejects sides that are too small, and then write each pixel.
 * The colour's red, green and blue stay the same throughout, even where the alpha is 0; only the
 * alpha shapes the picture.
 */
#include "resources/grain/PickerShapes.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// Coverage of a pixel centred at distance d by the band inner..outer.
float BandCoverage(float d, float inner, float outer) {
  // Each edge fades over one pixel. For a band from 10 to 20, a distance of 9.5 gives 0.5, one of
  // 10 to 19 gives 1, and one of 19.25 gives 0.75.
  const float in = inner > 0.0f ? std::clamp(d - inner + 1.0f, 0.0f, 1.0f) : 1.0f;
  return in * std::clamp(outer - d, 0.0f, 1.0f);
}

CImage* NewSquare(int side) {
  if (side < 2) return nullptr;
  auto* image = new (std::nothrow) CImage(side, side);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  return image;
}

// The colour must bring its own alpha in the top byte: 0x80 at half coverage gives 64, and an
// alpha of 0 draws nothing.
PixelARGB WithCoverage(uint32_t colour, float coverage) {
  const float alpha = static_cast<float>(colour >> 24) * coverage;
  return static_cast<PixelARGB>(std::nearbyint(alpha)) << 24 | (colour & 0x00FFFFFFu);
}

}  // namespace

CImage* MakeQuarterAnnulus(int side, float inner, float outer, uint32_t colour) {
  CImage* image = NewSquare(side);
  if (!image) return nullptr;
  CImNav nav(image);
  for (int y = 0; y < side; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < side; ++x) {
      // Counted back from the bottom-right pixel, which is the arc's centre at distance 0.
      const float u = static_cast<float>(side - 1 - x);
      const float v = static_cast<float>(side - 1 - y);
      row[x] = WithCoverage(colour, BandCoverage(std::sqrt(u * u + v * v), inner, outer));
    }
  }
  return image;
}

CImage* MakeTintToneBackground(int side, int pickerSide, uint32_t colour) {
  CImage* image = NewSquare(side);
  if (!image) return nullptr;
  CImNav nav(image);
  const float centre = static_cast<float>(pickerSide - 1) / 2.0f;
  // Reaches past the picker's edge: a picker side of 101 gives centre 50 and radius 52.5, full up
  // to 51.5.
  const float radius = static_cast<float>(pickerSide) / 2.0f + 2.0f;
  const float outer = static_cast<float>(side - 1);
  for (int y = 0; y < side; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < side; ++x) {
      const float u = static_cast<float>(side - 1 - x);
      const float v = static_cast<float>(side - 1 - y);
      const float dx = static_cast<float>(x) - centre;
      const float dy = static_cast<float>(y) - centre;
      const float quarter = BandCoverage(std::sqrt(u * u + v * v), 0.0f, outer);
      const float disc = BandCoverage(std::sqrt(dx * dx + dy * dy), 0.0f, radius);
      // Taking the larger coverage, not the sum, keeps a translucent colour even where the two
      // shapes overlap.
      row[x] = WithCoverage(colour, std::max(quarter, disc));
    }
  }
  return image;
}
