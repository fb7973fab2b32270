#include "canvas/MousePressure.h"

#include <algorithm>

#include "paint/ToolIds.h"

float StrokeMousePressure = 0.5f;
float PressureCurveParameter = 0.5f;

namespace {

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
    case tool_id::kOilBrush:
      return b < 0.5f ? 1.4f * b + 0.05f : std::min(1.0f, 0.25f * upper + 0.75f);
    case tool_id::kPencil:
      return b < 0.5f ? 1.8f * b + 0.075f : std::min(1.224f, 0.274f * upper + 0.975f);
    case tool_id::kAirbrush:
      return b < 0.5f ? 1.2f * b + 0.05f : std::min(1.0f, 0.35f * upper + 0.65f);
    default:
      if (b >= 0.5f) return std::min(1.224f, 2.74f * upper + 1.0f);
      return firstSample ? 1.9f * b + 0.05f : 1.96f * b + 0.02f;
  }
}

float MousePressureFor(int toolId, int firstSample) {
  return MousePressureFor(toolId, StrokeMousePressure, PressureCurveParameter, firstSample);
}
