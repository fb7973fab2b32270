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
  const uint32_t a8 = static_cast<uint32_t>(std::clamp(RoundCellValue(newWeight * 255.0f), 0, 255));
  const SPaintSample* o = OldHd.paint;
  const SPaintSample* n = NewHd.paint;
  cell->colour = BilinearPixel(o[i].colour, o[i + 1].colour, n[i].colour, n[i + 1].colour,
                               static_cast<int>(f8), static_cast<int>(a8));
  auto across = [&](auto field) {
    return Lerp8(Lerp8(field(o[i]), field(o[i + 1]), f8), Lerp8(field(n[i]), field(n[i + 1]), f8),
                 a8);
  };
  const uint32_t depth = across([](const SPaintSample& s) { return s.GetDepth(); });
  cell->depth = static_cast<uint16_t>((cell->colour >> 24) != 0 ? depth : 0);
  const uint32_t value6 = across([](const SPaintSample& s) { return s.value6; });
  cell->wetShine = static_cast<uint8_t>((cell->wetShine & 1u) | (value6 & 0xFEu));
  cell->metallic = static_cast<uint8_t>(across([](const SPaintSample& s) { return s.value7; }));
}
