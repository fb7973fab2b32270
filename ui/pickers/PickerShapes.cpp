/*
 * Cuts the pickers' wedge and diamond out of images, with edges smoothed over one pixel.
 * ShapeWedge only lowers the alpha of a picture already filled, while ShapeDiamond overwrites each
 * pixel.
 */
#include "ui/pickers/PickerShapes.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr uint32_t kDiamondGrey = 0xFF808080u;
constexpr float kSqrtHalf = 0.70710678f;

// The image's alpha scaled by a / 256: the top byte of (pixel >> 8) x a.
void ScaleAlpha(PixelARGB& pixel, uint32_t a) {
  // The factor runs from 0 to 256, and 256 keeps the alpha exactly. Shifting first makes room, so
  // the product fits 32 bits: alpha 255 times 128 gives 127.
  const uint32_t alpha = ((pixel >> 8) * a) >> 24;
  pixel = (pixel & 0x00FFFFFFu) | alpha << 24;
}

uint32_t Coverage(float excess) {
  // An excess of 0 gives 256, 0.25 gives 192, and 1 or more gives 0.
  return static_cast<uint32_t>(std::clamp(RoundToInt(256.0f - excess * 256.0f), 0, 256));
}

}  // namespace

void ShapeWedge(CImage* image, float discRadius) {
  CImNav nav(image);
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  // A triangle of one row has no slope to shape.
  if (!nav.IsValid() || height < 2) return;
  const float disc = discRadius;
  const float cx = static_cast<float>(width - 1) * 0.5f;
  for (int k = 0; k < height; ++k) {
    PixelARGB* row = nav.GetRow(k);
    // The triangle is widest in row 0 and ends in a point at the bottom: 31 by 27 has half-widths
    // of 15, 7.5 in row 13, and 0 in row 26.
    const float halfWidth = cx * (1.0f - static_cast<float>(k) / static_cast<float>(height - 1));
    // The disc's centre lies disc + 1 rows below row 0 and rounds off the top. With a radius of 65
    // the middle of row 0 is 66 away and is cleared, while row 1 is 65 away and stays whole.
    const float dy = disc + 1.0f - static_cast<float>(k);
    for (int j = 0; j < width; ++j) {
      const float ax = std::fabs(cx - static_cast<float>(j));
      if (ax >= halfWidth + 1.0f) {
        row[j] &= 0x00FFFFFFu;
      } else if (ax > halfWidth) {
        ScaleAlpha(row[j], Coverage(ax - halfWidth));
      }
      if ((row[j] & 0xFF000000u) == 0) continue;
      const float distance2 = ax * ax + dy * dy;
      if (distance2 <= disc * disc) continue;
      const float distance = std::sqrt(distance2);
      if (distance >= disc + 1.0f)
        row[j] &= 0x00FFFFFFu;
      else
        ScaleAlpha(row[j], Coverage(distance - disc));
    }
  }
}

void ShapeDiamond(CImage* image, float halfDiagonal) {
  CImNav nav(image);
  if (!nav.IsValid()) return;
  const float half = halfDiagonal * kSqrtHalf;
  const float cx = static_cast<float>(nav.GetWidth() - 1) / 2.0f;
  const float cy = static_cast<float>(nav.GetHeight() - 1) / 2.0f;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const float dx = static_cast<float>(x) - cx;
      const float dy = static_cast<float>(y) - cy;
      // Turning by 45 degrees makes the diamond an upright square, so the larger coordinate tells
      // how far out a pixel is. With a half diagonal of 100, the corner (100, 0) gives 70.7 for
      // both, exactly the half side.
      const float a = dx * kSqrtHalf - dy * kSqrtHalf;
      const float b = dx * kSqrtHalf + dy * kSqrtHalf;
      const float d = std::max(std::fabs(a), std::fabs(b));
      if (d > half + 1.0f) {
        row[x] = 0;
      } else if (d < half) {
        row[x] = kDiamondGrey;
      } else {
        // Fades from opaque at the edge to nothing one pixel out: 0.2 pixels beyond leaves 255 -
        // 51 = 204.
        const int alpha = 255 - std::clamp(RoundToInt((d - half) * 255.0f), 0, 255);
        row[x] = static_cast<uint32_t>(alpha) << 24 | (kDiamondGrey & 0xFFFFFFu);
      }
    }
  }
}
