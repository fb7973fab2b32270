/*
 * Fills the dial's two pictures pixel by pixel, with no drawing library behind the shapes. Both
 * makers refuse sizes too small for their shape, take an image from NewImage and then write each
 * pixel through CImNav, so nothing depends on the image's first contents. The colours are kept
 * without alpha, and WithAlpha adds it from the pixel's coverage.
 */
#include "resources/grain/DialPictures.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr PixelARGB kPlate = 0x3A3A3Au;
constexpr PixelARGB kRim = 0x707070u;
constexpr PixelARGB kSignFace = 0x303030u;
constexpr PixelARGB kSignMark = 0xE0E0E0u;

// Folds both failures, no object and an object without pixels, into null, so the makers test a
// single pointer.
CImage* NewImage(int width, int height) {
  auto* image = new (std::nothrow) CImage(width, height);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  return image;
}

// The colour's top byte must be zero, since the alpha is or-ed into it. A coverage of 0.5 gives
// alpha 128.
PixelARGB WithAlpha(PixelARGB colour, double coverage) {
  const auto alpha = static_cast<PixelARGB>(std::lround(std::clamp(coverage, 0.0, 1.0) * 255.0));
  return (alpha << 24) | colour;
}

}  // namespace

CImage* MakeDialBackground(int width, int height) {
  if (width < 8 || height < 4) return nullptr;
  CImage* image = NewImage(width, height);
  if (!image) return nullptr;
  // The centre of the disc lies on the bottom row, as the dial's ring.
  const double cx = (width - 1) * 0.5;
  const double cy = height - 1.0;
  // A width of 9 and a height of 5 give cx 4, cy 4 and radius 4.5, so the bottom row's end pixels,
  // at distance 4, are still fully covered.
  const double radius = std::min(cx, cy) + 0.5;
  CImNav nav(image);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      // One pixel of soft edge outside, two of lighter rim inside it.
      const double coverage = radius - d + 0.5;
      row[x] = WithAlpha(d > radius - 2.5 ? kRim : kPlate, coverage);
    }
  }
  return image;
}

CImage* MakeDialSign(int size, bool negative) {
  if (size < 5) return nullptr;
  CImage* image = NewImage(size, size);
  if (!image) return nullptr;
  const int middle = size / 2;
  // Leaves a margin round the mark: a size of 9 gives middle 4 and reach 2, so the bar covers
  // pixels 2 to 6.
  const int reach = size / 2 - 2;
  CImNav nav(image);
  for (int y = 0; y < size; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < size; ++x) {
      const bool corner = (x == 0 || x == size - 1) && (y == 0 || y == size - 1);
      const bool across = y == middle && std::abs(x - middle) <= reach;
      const bool down = !negative && x == middle && std::abs(y - middle) <= reach;
      row[x] = corner ? 0 : WithAlpha(across || down ? kSignMark : kSignFace, 1.0);
    }
  }
  return image;
}
