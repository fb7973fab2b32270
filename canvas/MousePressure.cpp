/*
 * Maps a weight to a mouse sample's pressure along two straight pieces per tool, which meet
 * without a step at b = 0.5.
 */
#include "canvas/MousePressure.h"

#include <algorithm>
#include <cmath>

#include "framework/app/PressureCurve.h"
#include "paint/ToolIds.h"

float MousePressureFor(int toolId, float biasedWeight, int firstSample) {
  // std::clamp would hand a NaN through, so it becomes 0 first.
  const float b = std::isnan(biasedWeight) ? 0.0f : std::clamp(biasedWeight, 0.0f, 1.0f);
  const float upper = 2.0f * b - 1.0f;
  switch (toolId) {
    case tool_id::kOilBrush:
      return b < 0.5f ? 1.4f * b + 0.05f : std::min(1.0f, 0.25f * upper + 0.75f);
    case tool_id::kPencil:
      return b < 0.5f ? 1.8f * b + 0.075f : std::min(1.224f, 0.274f * upper + 0.975f);
    case tool_id::kAirbrush:
      return b < 0.5f ? 1.2f * b + 0.05f : std::min(1.0f, 0.35f * upper + 0.65f);
    default:
      // At b = 0.6 upper is 0.2 and the sum 1.548, cut to 1.224.
      if (b >= 0.5f) return std::min(1.224f, 2.74f * upper + 1.0f);
      return firstSample ? 1.9f * b + 0.05f : 1.96f * b + 0.02f;
  }
}

float MousePressureFor(int toolId, int firstSample) {
  return MousePressureFor(toolId, BiasedToolWeight(), firstSample);
}
