#include "resources/grain/Footprint.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

struct SEllipse {
  float x, y, rx, ry;
};

// In units of the image's width from its top-left corner: the sole, then
// the toes from the big one outwards.
constexpr SEllipse kParts[] = {
    {0.5f, 1.45f, 0.36f, 0.7f}, {0.36f, 0.36f, 0.15f, 0.18f}, {0.6f, 0.3f, 0.1f, 0.12f},
    {0.76f, 0.38f, 0.08f, 0.1f}, {0.87f, 0.52f, 0.07f, 0.08f}, {0.93f, 0.68f, 0.06f, 0.07f},
};

// How far inside the ellipse the point lies, in pixels (negative outside).
float Inside(const SEllipse& part, float x, float y, float width) {
  const float dx = (x - part.x) / part.rx;
  const float dy = (y - part.y) / part.ry;
  return (1.0f - std::sqrt(dx * dx + dy * dy)) * std::min(part.rx, part.ry) * width;
}

}  // namespace

CImage* MakeFootprint(int height) {
  if (height < 16) return nullptr;
  const int width = height / 2;
  auto* foot = new (std::nothrow) CImage(width, height);
  if (!foot || !foot->HasPixels()) {
    delete foot;
    return nullptr;
  }
  const float w = static_cast<float>(width);
  CImNav nav(foot);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) {
      float depth = -1.0f;
      for (const SEllipse& part : kParts)
        depth = std::max(depth, Inside(part, (x + 0.5f) / w, (y + 0.5f) / w, w));
      const float alpha = std::clamp(depth + 0.5f, 0.0f, 1.0f);
      row[x] = (static_cast<PixelARGB>(std::lround(alpha * 255.0f)) << 24) | 0x00FFFFFFu;
    }
  }
  return foot;
}
