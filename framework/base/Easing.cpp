#include "framework/base/Easing.h"

namespace {

// Single-precision throughout: the phase widths are the float differences
// 0.92f - 0.8f (0.120000005) and 1.0f - 0.92f (0.07999998), as the curve
// has always been computed.
constexpr float kPeakTime = 0.8f;
constexpr float kDipTime = 0.92f;

}  // namespace

float EaseWithOvershoot(float t, float k) {
  const float peak = 1.0f + 0.1f * k;
  const float dip = 1.0f - 0.05f * k;
  if (t < kPeakTime) return peak * Smoothstep(t / kPeakTime);
  if (t < kDipTime) return peak + (dip - peak) * Smoothstep((t - kPeakTime) / (kDipTime - kPeakTime));
  return dip + Smoothstep((t - kDipTime) / (1.0f - kDipTime)) * (1.0f - dip);
}
