#pragma once
// The nib's profile at one cell, inline for the engines' per-cell loops: a
// narrow nib reads one place between two samples, a wide one adds the
// average of the samples the cell covers to the outputs.
#include "tools/base/NibSampling.h"
#include "tools/base/ToolBase.h"

// The profile reads a point up to 1.7 samples per pixel.
inline constexpr float kProfilePointLimit = 1.7f;

[[gnu::always_inline]] inline void CToolBase::ReadNibProfile(float* first, float* second,
                                                             float position, float width) const {
  const SNibSpan span(position, width, kProfilePointLimit);
  if (span.point) {
    *first = span.Interpolate([this](int i) { return nibProfile[i].first; });
    *second = span.Interpolate([this](int i) { return nibProfile[i].second; });
    return;
  }
  float sumFirst = 0.0f, sumSecond = 0.0f;
  span.ForEachWeighted([&](int i, float weight) __attribute__((always_inline)) {
    sumFirst += nibProfile[i].first * weight;
    sumSecond += nibProfile[i].second * weight;
  });
  *first += sumFirst / span.perPixel;
  *second += sumSecond / span.perPixel;
}
