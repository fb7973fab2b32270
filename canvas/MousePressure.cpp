#include "canvas/MousePressure.h"

#include <algorithm>

float StrokeMousePressure = 0.5f;
float PressureCurveParameter = 0.5f;

namespace {

constexpr int kOilBrushId = 4900;
constexpr int kPencilId = 4901;
constexpr int kAirbrushId = 4914;

float Bent(float a, float g) {
  a = std::clamp(a, 0.0f, 1.0f);
  if (a == 0.0f) return 0.0f;
  g = std::clamp(g, 0.0001f, 0.9999f);
  return a / ((1.0f / g - 2.0f) * (1.0f - a) + 1.0f);
}

}  // namespace

float MousePressureFor(int toolId, float a, float g, int firstSample) {
  const float b = Bent(a, g);
  const float upper = 2.0f * b - 1.0f;
  switch (toolId) {
    case kOilBrushId:
      return b < 0.5f ? 1.4f * b + 0.05f : std::min(1.0f, 0.25f * upper + 0.75f);
    case kPencilId:
      return b < 0.5f ? 1.8f * b + 0.075f : std::min(1.224f, 0.274f * upper + 0.975f);
    case kAirbrushId:
      return b < 0.5f ? 1.2f * b + 0.05f : std::min(1.0f, 0.35f * upper + 0.65f);
    default:
      if (b >= 0.5f) return std::min(1.224f, 2.74f * upper + 1.0f);
      return firstSample ? 1.9f * b + 0.05f : 1.96f * b + 0.02f;
  }
}

float MousePressureFor(int toolId, int firstSample) {
  return MousePressureFor(toolId, StrokeMousePressure, PressureCurveParameter, firstSample);
}
