/*
 * Draws a button as a grey rounded rectangle with a vertical gradient and a darker outline. The
 * choice of shades sets the three grey levels, and everything else follows from Inside: its depth
 * for a pixel gives both the soft outer edge, through alpha, and the blend from body to outline.
 * Grey then packs the level and the alpha into one pixel.
 */
#include "resources/grain/PushButtonSkin.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

struct SShades {
  float top;
  float bottom;
  float outline;
};
constexpr SShades kLight{236.0f, 168.0f, 96.0f};
constexpr SShades kDark{120.0f, 64.0f, 32.0f};

// How far the point lies inside the rounded rectangle, in pixels: negative
// outside. The pixel's centre is tested.
float Inside(int x, int y, int width, int height, float radius) {
  const float px = static_cast<float>(x) + 0.5f;
  const float py = static_cast<float>(y) + 0.5f;
  // Finds the nearest point of the rectangle shrunk by the radius. The clamp needs the radius to
  // be at most half of each side, which the quarter of the smaller side ensures.
  const float cx = std::clamp(px, radius, static_cast<float>(width) - radius);
  const float cy = std::clamp(py, radius, static_cast<float>(height) - radius);
  const float dx = px - cx;
  const float dy = py - cy;
  // Within the shrunk rectangle the distance below would be 0 and the depth the same everywhere,
  // so the nearest side is measured instead.
  if (dx == 0.0f && dy == 0.0f)
    return std::min({px, py, static_cast<float>(width) - px, static_cast<float>(height) - py});
  // For 40 by 20 with radius 5, the pixel at (0, 10) is 4.5 away and gets 0.5, while the corner
  // pixel is about 6.36 away and gets -1.36, which is clear.
  return radius - std::sqrt(dx * dx + dy * dy);
}

uint32_t Grey(float level, float alpha) {
  const auto channel = static_cast<uint32_t>(std::clamp(std::nearbyint(level), 0.0f, 255.0f));
  const auto a = static_cast<uint32_t>(std::clamp(std::nearbyint(alpha * 255.0f), 0.0f, 255.0f));
  return (a << 24) | (channel << 16) | (channel << 8) | channel;
}

}  // namespace

CImage* MakePushButtonSkin(int width, int height, bool alternative) {
  if (width < 4 || height < 4) return nullptr;
  auto* skin = new (std::nothrow) CImage(width, height);
  if (!skin || !skin->HasPixels()) {
    delete skin;
    return nullptr;
  }
  const SShades& shades = alternative ? kDark : kLight;
  const float radius = static_cast<float>(std::min(width, height)) / 4.0f;
  CImNav nav(skin);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    // Runs from 0 in the top row to 1 in the bottom one; the minimum height keeps the divisor
    // above zero.
    const float t = static_cast<float>(y) / static_cast<float>(height - 1);
    const float body = shades.top + (shades.bottom - shades.top) * t;
    for (int x = 0; x < width; ++x) {
      const float depth = Inside(x, y, width, height, radius);
      // Half a pixel of coverage either side of the edge; a pixel-wide
      // outline inside it.
      const float alpha = std::clamp(depth + 0.5f, 0.0f, 1.0f);
      // Full at a depth of 0.5, the outermost pixels of a straight side, and gone at 1.5, the next
      // ones in.
      const float outline = std::clamp(1.5f - depth, 0.0f, 1.0f);
      row[x] = Grey(body + (shades.outline - body) * outline, alpha);
    }
  }
  return skin;
}
