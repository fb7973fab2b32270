#pragma once
#include <algorithm>

#include "tools/base/ByteShares.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeInputState.h"

// Where a position across the nib falls among its 120 samples, for a nib
// of a given width in pixels. Narrow nibs (few samples per pixel) read one
// place between two samples; wide ones average the samples a pixel covers.
struct SNibSpan {
  static constexpr int kLast = SStrokeInputState::kPaintSamples - 1;

  // samplesPerPixel at or below pointLimit reads a point.
  // Inlined: the engines build one for every cell they paint.
  [[gnu::always_inline]] SNibSpan(float position, float width, float pointLimit) {
    perPixel = SStrokeInputState::kPaintSamples / width;
    const float centre = position * kLast;
    point = perPixel <= pointLimit;
    if (point) {
      const int g = std::clamp(RoundCellValue((centre - 0.5f) * 256.0f), 0, kLast * 256 - 1);
      index = g >> 8;
      fraction8 = g & 255;
      fraction = kShareOf255[fraction8];
      return;
    }
    const float half = perPixel / 2.0f;
    low = std::max(0.0f, centre - half);
    high = std::min(static_cast<float>(SStrokeInputState::kPaintSamples), centre + half);
    first = RoundCellValue(low + 0.5f);
    end = RoundCellValue(high - 0.5f);
  }

  // Calls visit(index, weight) for every sample the span covers.
  template <class Visit>
  [[gnu::always_inline]] void ForEachWeighted(Visit visit) const {
    const int before = std::max(0, first - 1);
    visit(before, 1.0f - (low - before));
    for (int i = first; i < end; ++i) visit(i, 1.0f);
    const int last = std::clamp(end, 0, kLast);
    visit(last, high - last);
  }

  // The same visits, with the whole samples first..end - 1 handed to
  // run(first, end) at once.
  template <class Visit, class Run>
  [[gnu::always_inline]] void ForEachEdgeAndRun(Visit visit, Run run) const {
    const int before = std::max(0, first - 1);
    visit(before, 1.0f - (low - before));
    if (end > first) run(first, end);
    const int last = std::clamp(end, 0, kLast);
    visit(last, high - last);
  }

  template <class Value>
  [[gnu::always_inline]] float Interpolate(Value value) const {
    const float a = value(index);
    return a + fraction * (value(index + 1) - a);
  }

  float perPixel;
  bool point;
  // Point mode.
  int index = 0;
  int fraction8 = 0;
  float fraction = 0.0f;
  // Averaging mode.
  float low = 0.0f;
  float high = 0.0f;
  int first = 0;
  int end = 0;
};
