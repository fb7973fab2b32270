#pragma once
#include <vector>

#include "framework/base/Geometry.h"
#include "platform/headless/HeadlessBackend.h"

// A pen drag through the window points (client pixels): the pen comes
// near over the first before its tip touches, presses with the pressure
// rising evenly from the first pressure to the last, and lifts at the end.
inline std::vector<platform::headless::HeadlessBackend::InputStep> PenDragSteps(
    const std::vector<tCPoint>& points, float from, float to) {
  using Step = platform::headless::HeadlessBackend::InputStep;
  using PenStep = platform::headless::HeadlessBackend::PenStep;
  PenStep hover;
  hover.x = points.front().x;
  hover.y = points.front().y;
  std::vector<Step> steps{Step::Pen(hover)};
  for (size_t i = 0; i < points.size(); ++i) {
    PenStep pen;
    pen.x = points[i].x;
    pen.y = points[i].y;
    const float t = points.size() > 1 ? static_cast<float>(i) / (points.size() - 1) : 0.0f;
    pen.pressure = from + (to - from) * t;
    steps.push_back(Step::Pen(pen));
  }
  PenStep lift;
  lift.x = points.back().x;
  lift.y = points.back().y;
  steps.push_back(Step::Pen(lift));
  return steps;
}
