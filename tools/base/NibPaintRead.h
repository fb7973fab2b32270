#pragma once
// The nib's paint at one cell, inline for the engines' per-cell loops: a
// narrow nib reads one place between two samples of each head here; a wide
// one averages the samples the cell covers (CToolBase::AverageNibPaint).
#include <algorithm>

#include "framework/imaging/BilinearPixel.h"
#include "paint/blend/PaintLerp.h"
#include "paint/cells/PaintCell.h"
#include "tools/base/CellRounding.h"
#include "tools/base/NibSampling.h"
#include "tools/base/ToolBase.h"

// The paint reads a point up to one sample per pixel.
inline constexpr float kNibPaintPointLimit = 1.0f;

// The point read of both heads' paint between their samples i and i + 1,
// f8 / 256 of the way, the newer head weighted by newWeight; without its
// depth for a reader that lays none (the cell's depth left as it was).
// The newer head's weight as the point read blends by it, 0..255.
[[gnu::always_inline]] inline uint32_t NibPointWeight8(float newWeight) {
  return static_cast<uint32_t>(std::clamp(RoundCellValue(newWeight * 255.0f), 0, 255));
}

// The colour alone of the point read below, for a reader that takes
// nothing else of the paint.
[[gnu::always_inline]] inline PixelARGB ReadNibColourPoint(const SPaintSample* o,
                                                           const SPaintSample* n, int i,
                                                           uint32_t f8, uint32_t a8) {
  // Four equal samples, as a tip loaded with one paint holds, read as
  // themselves: every blend between them moves nothing.
  const PixelARGB c = o[i].colour;
  if ((c >> 24) != 0 && o[i + 1].colour == c && n[i].colour == c && n[i + 1].colour == c) return c;
  return BilinearPixel(c, o[i + 1].colour, n[i].colour, n[i + 1].colour, static_cast<int>(f8),
                       static_cast<int>(a8));
}

template <bool kWithDepth = true>
[[gnu::always_inline]] inline void ReadNibPaintPoint(const SPaintSample* o, const SPaintSample* n,
                                                     int i, uint32_t f8, float newWeight,
                                                     CPaintCell* cell) {
  const uint32_t a8 = NibPointWeight8(newWeight);
  cell->colour = ReadNibColourPoint(o, n, i, f8, a8);
  auto across = [&](auto field) {
    const uint32_t v = field(o[i]);
    if (field(o[i + 1]) == v && field(n[i]) == v && field(n[i + 1]) == v) return v;
    return Lerp8(Lerp8(v, field(o[i + 1]), f8), Lerp8(field(n[i]), field(n[i + 1]), f8), a8);
  };
  if constexpr (kWithDepth) {
    const uint32_t depth = across([](const SPaintSample& s) { return s.GetDepth(); });
    cell->depth = static_cast<uint16_t>((cell->colour >> 24) != 0 ? depth : 0);
  }
  const uint32_t value6 = across([](const SPaintSample& s) { return s.value6; });
  cell->wetShine = static_cast<uint8_t>((cell->wetShine & 1u) | (value6 & 0xFEu));
  cell->metallic = static_cast<uint8_t>(across([](const SPaintSample& s) { return s.value7; }));
}

[[gnu::always_inline]] inline void CToolBase::ReadNibPaint(CPaintCell* cell, float* height,
                                                           float newWeight, float position,
                                                           float width) {
  const SNibSpan span(position, width, kNibPaintPointLimit);
  if (!span.point) {
    AverageNibPaint(cell, height, newWeight, span);
    return;
  }
  const int i = span.index;
  const uint32_t f8 = static_cast<uint32_t>(span.fraction8);
  *height = span.Interpolate([this](int k) { return nibProfile[k].first; });
  ReadNibPaintPoint(OldHd.paint, NewHd.paint, i, f8, newWeight, cell);
}

// The height ReadNibPaint gives at the place, without reading the paint,
// for an engine that reads the paint only where the height lets it lay
// some: the same sums in the same order.
[[gnu::always_inline]] inline float NibPaintHeight(const SNibProfileSample* profile, float position,
                                                   float width) {
  const SNibSpan span(position, width, kNibPaintPointLimit);
  if (span.point) return span.Interpolate([profile](int k) { return profile[k].first; });
  float sum = 0.0f;
  span.ForEachWeighted([&](int i, float weight)
                           __attribute__((always_inline)) { sum += profile[i].first * weight; });
  return sum / span.perPixel;
}

// The paint an averaging span of both heads reads, but for its depth, where
// the sums find one paint with paint in it over all the samples low..high
// of both heads (the span's ends, SpanEnds): every average and blend of it
// is its values exactly. Null elsewhere, and while the sums are not built.
inline const SPaintSample* OnePaintBetween(const CNibPaintSums& sums, const SPaintSample* older,
                                           const SPaintSample* newer, int low, int high) {
  if (!sums.DepthsReady()) return nullptr;
  if (sums.SameFrom(true, high) > low || sums.SameFrom(false, high) > low) return nullptr;
  const SPaintSample& n = newer[low];
  const SPaintSample& o = older[low];
  const bool one =
      (n.colour >> 24) != 0 && n.colour == o.colour && n.value6 == o.value6 && n.value7 == o.value7;
  return one ? &n : nullptr;
}

// The first and last samples an averaging span weighs: the one before its
// first whole sample and the one its end falls in.
inline void SpanEnds(const SNibSpan& span, int* low, int* high) {
  const int before = std::max(0, span.first - 1);
  const int last = std::clamp(span.end, 0, SNibSpan::kLast);
  *low = std::min(before, last);
  *high = std::max(before, last);
}

inline const SPaintSample* OnePaintOver(const CNibPaintSums& sums, const SPaintSample* older,
                                        const SPaintSample* newer, const SNibSpan& span) {
  int low = 0, high = 0;
  SpanEnds(span, &low, &high);
  return OnePaintBetween(sums, older, newer, low, high);
}
