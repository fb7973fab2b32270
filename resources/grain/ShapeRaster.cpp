/*
 * Turns a yes-or-no shape test into a picture with smooth edges: the test is asked at sixteen
 * points in each pixel, and the share of hits becomes the alpha over one constant colour.
 */
#include "resources/grain/ShapeRaster.h"

#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// Samples per pixel side.
constexpr int kSamples = 4;

}  // namespace

CImage* DrawInkShape(int width, int height, uint32_t colour, const InkShape& shape) {
  auto* image = new (std::nothrow) CImage(width, height);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  CImNav nav(image);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the middles of the subcells, 0.125, 0.375, 0.625 and 0.875 into the
          // pixel.
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples -
                           static_cast<float>(width) / 2.0f;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples -
                           static_cast<float>(height) / 2.0f;
          if (shape(px, py)) ++covered;
        }
      }
      // The division drops the fraction: 8 hits give 127, all 16 give 255.
      const uint32_t alpha = static_cast<uint32_t>(covered * 255 / (kSamples * kSamples));
      // The colour's own top byte is discarded, and its channels are not multiplied by the alpha.
      row[x] = (alpha << 24) | (colour & 0x00FFFFFFu);
    }
  }
  return image;
}
