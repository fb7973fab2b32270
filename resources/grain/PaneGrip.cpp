#include "resources/grain/PaneGrip.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr float kTop = 0xFA;
constexpr float kFill = 0xE6;
constexpr float kBorder = 0x8C;
constexpr float kBorderWidth = 1.0f;

PixelARGB Grey(float level, float alpha) {
  const auto g = static_cast<uint32_t>(std::clamp(std::nearbyint(level), 0.0f, 255.0f));
  const auto a = static_cast<uint32_t>(std::clamp(std::nearbyint(alpha * 255.0f), 0.0f, 255.0f));
  return a << 24 | g << 16 | g << 8 | g;
}

}  // namespace

// The corner radius is the whole corner slice, so that the rounding keeps
// its shape at any size; the pixel centres' distance from the rounded edge
// gives the coverage.
CImage* MakePaneGrip(int size) {
  if (size < 6) return nullptr;
  auto* image = new (std::nothrow) CImage(size, size);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  const float radius = static_cast<float>(size / 3);
  const float extent = static_cast<float>(size);
  CImNav nav(image);
  for (int y = 0; y < size; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      const float cx = std::clamp(px, radius, extent - radius);
      const float cy = std::clamp(py, radius, extent - radius);
      const float inside = radius - std::hypot(px - cx, py - cy);
      const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
      // Lighter towards the top edge, within the top slice only: the middle
      // slices are tiled and must be even.
      const float fill = kTop + (kFill - kTop) * std::clamp(py / radius, 0.0f, 1.0f);
      const float edge = std::clamp(kBorderWidth + 0.5f - inside, 0.0f, 1.0f);
      row[x] = Grey(fill + (kBorder - fill) * edge, coverage);
    }
  }
  return image;
}
