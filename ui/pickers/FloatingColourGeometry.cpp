#include "ui/pickers/FloatingColourGeometry.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831853f;
// The hues fill this share of the ring, starting this far past the bottom.
constexpr float kHueSpan = 0.8f;
constexpr float kHueStart = 0.1f;
// A point this close beyond a sloped edge still snaps onto it.
constexpr float kEdgeSnap = 3.0f;

float Wrapped(float value) {
  const float wrapped = value - std::floor(value);
  return wrapped < 1.0f ? wrapped : 0.0f;
}

}  // namespace

float FloatingRingHueAt(float dx, float dy) {
  const float u = Wrapped(std::atan2(dx, dy) / kTwoPi);
  return Wrapped((u - kHueStart) / kHueSpan);
}

float FloatingRingAngleOfHue(float hue) { return kHueSpan * hue + kHueStart; }

bool FloatingDiamondPick(float dx, float dy, float halfDiagonal, SLightnessSaturation* picked) {
  if (!(std::isfinite(halfDiagonal) && halfDiagonal > 0.0f) || !std::isfinite(dx) ||
      !std::isfinite(dy))
    return false;
  const float u = std::fmin(std::fmax(dx / halfDiagonal, -1.0f), 1.0f);
  float room = (1.0f - std::fabs(u)) * halfDiagonal;
  if (room == 0.0f) room = std::fabs(dy);
  // Inside, or near enough beyond an edge: the diamond's own pick, which
  // projects onto the nearer edge and clamps the saturation to 1 or 0.
  if (room != 0.0f && std::fabs(dy / room) >= 1.0f && std::fabs(dy) - room >= kEdgeSnap)
    return false;
  *picked = DiamondPickAt(dx, dy, halfDiagonal);
  return true;
}

SHueWedgePlace HueWedgePlaceOf(float hue, float ringCentre, float radius) {
  const float u = FloatingRingAngleOfHue(hue);
  return {ringCentre + radius * std::sin(kTwoPi * u), ringCentre + radius * std::cos(kTwoPi * u),
          1.5f - u};
}
