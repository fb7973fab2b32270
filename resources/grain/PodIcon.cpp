/*
 * Draws a shaded disc with a light mark on it in one pass over the pixels. Each pixel's centre is
 * converted to units of the disc's radius, and that one position decides the rim's coverage, the
 * shading and, through OnMark, whether the mark replaces the colour. The mark therefore scales
 * with the icon's size.
 */
#include "resources/grain/PodIcon.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kShapes = 5;

// Whether the point, in units of the disc's radius from its centre, lies
// on the mark.
bool OnMark(int shape, float x, float y) {
  // Index 7 gives 2, the ring. A negative index can leave a negative remainder, which falls to the
  // default slash.
  switch (shape % kShapes) {
    case 0:
      return x * x + y * y < 0.12f;
    case 1:
      return std::abs(y) < 0.16f && std::abs(x) < 0.55f;
    case 2: {
      const float r = std::sqrt(x * x + y * y);
      return r > 0.3f && r < 0.5f;
    }
    case 3:
      return (std::abs(x) < 0.13f || std::abs(y) < 0.13f) && std::abs(x) < 0.5f &&
             std::abs(y) < 0.5f;
    default:
      // The first test keeps near the line y = -x, which rises to the right as y grows downwards;
      // the second ends it about half a radius out each way.
      return std::abs(x + y) < 0.2f && std::abs(x - y) < 1.0f;
  }
}

uint32_t Channel(float value) {
  return static_cast<uint32_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
}

}  // namespace

CImage* MakePodIcon(int size, uint32_t colour, int shape) {
  if (size < 8) return nullptr;
  auto* icon = new (std::nothrow) CImage(size, size);
  if (!icon || !icon->HasPixels()) {
    delete icon;
    return nullptr;
  }
  const float radius = static_cast<float>(size) / 2.0f;
  CImNav nav(icon);
  for (int y = 0; y < size; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < size; ++x) {
      // With size 16 the first column lies at (0.5 - 8) / 8 = -0.9375.
      const float dx = (static_cast<float>(x) + 0.5f - radius) / radius;
      const float dy = (static_cast<float>(y) + 0.5f - radius) / radius;
      // Half a pixel of coverage either side of the rim.
      const float alpha =
          std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * radius + 0.5f, 0.0f, 1.0f);
      // Lighter at the top, darker at the bottom.
      const float light = 1.15f - 0.3f * (dy + 1.0f) / 2.0f;
      uint32_t pixel = Channel(alpha * 255.0f) << 24;
      // Visits blue, green and red only, so the alpha byte of the given colour is ignored.
      for (int shift = 0; shift <= 16; shift += 8) {
        const float base = static_cast<float>((colour >> shift) & 0xFF);
        // The light factor can push a channel past its range: 240 at nearly 1.15 is about 276,
        // which Channel limits to 255.
        const float value = OnMark(shape, dx, dy) ? 250.0f : base * light;
        pixel |= Channel(value) << shift;
      }
      row[x] = pixel;
    }
  }
  return icon;
}
