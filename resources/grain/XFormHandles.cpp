#include "resources/grain/XFormHandles.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr float kFill = 0xF4;
constexpr float kBorder = 0x30;
// The square leaves this much of the picture round it for the shadow.
constexpr float kShadowReach = 1.5f;

PixelARGB Grey(float level, float alpha) {
  const auto g = static_cast<uint32_t>(std::clamp(std::nearbyint(level), 0.0f, 255.0f));
  const auto a = static_cast<uint32_t>(std::clamp(std::nearbyint(alpha * 255.0f), 0.0f, 255.0f));
  return a << 24 | g << 16 | g << 8 | g;
}

}  // namespace

// The pixel centres' distance inside the square's edge gives the coverage,
// so that the handle stays smooth when the overlay turns it.
CImage* MakeXFormHandle(int size) {
  if (size < 4) return nullptr;
  auto* image = new (std::nothrow) CImage(size, size);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  const float half = static_cast<float>(size) / 2.0f - kShadowReach;
  CImNav nav(image);
  for (int y = 0; y < size; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f - static_cast<float>(size) / 2.0f;
      const float py = static_cast<float>(y) + 0.5f - static_cast<float>(size) / 2.0f;
      const float inside = half - std::max(std::fabs(px), std::fabs(py));
      const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
      const float edge = std::clamp(1.5f - inside, 0.0f, 1.0f);
      const float shadow = std::clamp(kShadowReach + inside, 0.0f, 1.0f) * 0.35f;
      const float alpha = coverage + (1.0f - coverage) * shadow;
      const float level = coverage > 0.0f ? kFill + (kBorder - kFill) * edge : 0.0f;
      row[x] = Grey(level, alpha);
    }
  }
  return image;
}
