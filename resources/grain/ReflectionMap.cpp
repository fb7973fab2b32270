/*
 * Shades a square 8-bit map by each pixel's distance from one light point: a broad linear falloff
 * plus a narrow Gaussian peak, summed, rounded and clamped to a byte.
 */
#include "resources/grain/ReflectionMap.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// Where the main light's reflection falls: normalise(-50, 50, 65) seen
// through the lighting's signs, as a map position 0..1.
constexpr float kLightU = 0.24f;
constexpr float kLightV = 0.24f;

}  // namespace

CImage8* MakeReflectionMap(int size) {
  // A side of 1 would make the divisor size - 1 below zero.
  if (size < 2) return nullptr;
  auto* map = new (std::nothrow) CImage8(size, size);
  if (!map || !map->HasPixels()) {
    delete map;
    return nullptr;
  }
  CImNav8 nav(map);
  for (int y = 0; y < size; ++y) {
    uint8_t* row = nav.GetRow(y);
    for (int x = 0; x < size; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(size - 1);
      const float v = static_cast<float>(y) / static_cast<float>(size - 1);
      const float du = u - kLightU;
      const float dv = v - kLightV;
      const float distance = std::sqrt(du * du + dv * dv);
      // At the light point the terms add up to 40 + 160 + 55 = 255. The farthest corner is about
      // 1.075 away, so the sky there has almost sunk to its floor of 40.
      const float sky = 40.0f + 160.0f * std::max(0.0f, 1.0f - distance / 1.08f);
      const float window = 55.0f * std::exp(-(du * du + dv * dv) / 0.006f);
      row[x] = static_cast<uint8_t>(std::clamp(std::nearbyint(sky + window), 0.0f, 255.0f));
    }
  }
  return map;
}
