#include "resources/stencils/StencilPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr float kPi = 3.14159265f;

// Coverage from a signed distance in pixels (negative inside): a rim of one
// pixel.
uint8_t Cover(float distance) {
  return static_cast<uint8_t>(std::lround(255.0f * std::clamp(0.5f - distance, 0.0f, 1.0f)));
}

CImage8* MakeMask(int side, const std::function<float(float, float)>& distance) {
  if (side < 16) return nullptr;
  auto mask = std::make_unique<CImage8>(side, side);
  CImNav8 nav(mask.get());
  if (!nav.IsValid()) return nullptr;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      nav.GetRow(y)[x] = Cover(distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
  nav.Release();
  return mask.release();
}

}  // namespace

CImage8* MakeStarStencil(int side) {
  const float c = side / 2.0f, outer = side * 0.46f, inner = outer * 0.45f;
  return MakeMask(side, [=](float x, float y) {
    // The star's radius toward the point's angle, between its points and
    // notches, against the point's distance from the centre.
    const float angle = std::atan2(y - c, x - c) + kPi / 2.0f;
    const float sector = 2.0f * kPi / 5.0f;
    float t = std::fmod(angle + 10.0f * kPi, sector) / sector;
    t = std::fabs(t - 0.5f) * 2.0f;
    const float reach = inner + (outer - inner) * t * t;
    return std::hypot(x - c, y - c) - reach;
  });
}

CImage8* MakeWaveStencil(int side) {
  const float s = static_cast<float>(side);
  return MakeMask(side, [=](float x, float y) {
    const float edge = s * 0.5f + s * 0.12f * std::sin(x / s * 4.0f * kPi);
    return edge - y;
  });
}

CImage8* MakeLeafStencil(int side) {
  const float c = side / 2.0f, r = side * 0.62f, shift = side * 0.3f;
  return MakeMask(side, [=](float x, float y) {
    // Two discs overlapping along the diagonal: their common lens.
    const float u = (x - c + y - c) / std::sqrt(2.0f), v = (x - c - (y - c)) / std::sqrt(2.0f);
    const float a = std::hypot(u, v - shift) - r;
    const float b = std::hypot(u, v + shift) - r;
    return std::max(a, b);
  });
}

CImage* MakeStencilPin() {
  constexpr int kWidth = 16, kHeight = 48;
  auto pin = std::make_unique<CImage>(kWidth, kHeight);
  CImNav nav(pin.get());
  if (!nav.IsValid()) return nullptr;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float head = std::hypot(px - 8.0f, py - 8.0f) - 6.5f;
      // The needle from under the head to the point at (4, 44).
      const float t = std::clamp((py - 12.0f) / 32.0f, 0.0f, 1.0f);
      const float needle = std::fabs(px - (8.0f - 4.0f * t)) - 0.8f;
      const bool onNeedle = py >= 12.0f && py <= 45.0f;
      uint32_t argb = 0;
      if (head < 0.5f) {
        const uint32_t alpha = Cover(head);
        argb = alpha << 24 | 0x00D83A2Fu;
      } else if (onNeedle && needle < 0.5f) {
        argb = static_cast<uint32_t>(Cover(needle)) << 24 | 0x00606068u;
      }
      nav.GetRow(y)[x] = PixelARGB(argb);
    }
  }
  nav.Release();
  return pin.release();
}

CImage* MakeRulerEnd() {
  // Its width lies across the ruler, its height along it from the end.
  constexpr int kWidth = 30, kHeight = 11;
  constexpr float kHalfLength = 12.0f;
  auto end = std::make_unique<CImage>(kWidth, kHeight);
  CImNav nav(end.get());
  if (!nav.IsValid()) return nullptr;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Rounded ends on the grooves, which lie across the ruler at 3 and 7.
      const float along = std::max(std::fabs(px - kWidth / 2.0f) - kHalfLength, 0.0f);
      uint32_t argb = 0;
      for (const float groove : {3.0f, 7.0f}) {
        // A dark groove with its lit lower lip, as the face is lit from the
        // top left.
        const float dark = std::hypot(along, py - groove) - 0.7f;
        const float lit = std::hypot(along, py - groove - 1.4f) - 0.6f;
        if (dark < 0.5f) argb = static_cast<uint32_t>(Cover(dark) * 3 / 4) << 24 | 0x00303030u;
        else if (lit < 0.5f) argb = static_cast<uint32_t>(Cover(lit) * 2 / 3) << 24 | 0x00FFFFFFu;
        if (argb) break;
      }
      nav.GetRow(y)[x] = PixelARGB(argb);
    }
  }
  nav.Release();
  return end.release();
}
