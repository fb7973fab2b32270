#pragma once
// The samples an averaging read of the nib covers and the profile's height
// over them, as the per-cell loops and CToolBase::AverageNibPaint take them.
#include "tools/base/NibAverageAvx2.h"
#include "tools/base/NibSampling.h"
#include "tools/base/StrokeInputState.h"

// The samples the span covers, as ForEachEdgeAndRun visits them.
[[gnu::always_inline]] inline SSpanSamples SamplesOf(const SNibSpan& span) {
  SSpanSamples samples{0, 0.0f, 0, 0, 0, 0.0f};
  bool atFirstEdge = true;
  span.ForEachEdgeAndRun(
      [&](int i, float weight) __attribute__((always_inline)) {
        (atFirstEdge ? samples.before : samples.last) = i;
        (atFirstEdge ? samples.beforeWeight : samples.lastWeight) = weight;
        atFirstEdge = false;
      },
      [&](int from, int to) __attribute__((always_inline)) {
        samples.first = from;
        samples.end = to;
      });
  return samples;
}

// The profile's first values over the samples, weighed in the order of
// ForEachWeighted's visits, per pixel.
[[gnu::always_inline]] inline float SpanHeight(const SNibProfileSample* profile,
                                               const SSpanSamples& samples, float perPixel) {
  float sum = 0.0f;
  sum += profile[samples.before].first * samples.beforeWeight;
  for (int i = samples.first; i < samples.end; ++i) sum += profile[i].first * 1.0f;
  sum += profile[samples.last].first * samples.lastWeight;
  return sum / perPixel;
}
