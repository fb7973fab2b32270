#pragma once
#include <cstdint>
#include <type_traits>

#include "framework/base/Geometry.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/PixelARGB.h"

// One of the samples of paint carried across a brush head.
struct SPaintSample {
  PixelARGB colour = 0;  // the alpha is the amount of paint
  // Low 16 bits the paint depth, high 16 bits a quantity each engine uses
  // in its own way.
  uint32_t depthLoad = 0;
  // Bytes 6 (bits 1 to 7 only) and 7 of the paint cell this becomes.
  uint32_t value6 = 0;
  uint32_t value7 = 0;

  uint32_t GetDepth() const { return depthLoad & 0xFFFFu; }
  uint32_t GetLoad16() const { return depthLoad >> 16; }
  void SetDepth(uint32_t depth) { depthLoad = (depthLoad & 0xFFFF0000u) | (depth & 0xFFFFu); }
  void SetLoad16(uint32_t load) { depthLoad = (depthLoad & 0xFFFFu) | (load << 16); }
  bool HasPaint() const { return (colour >> 24) != 0; }
};

// The nib at one step: where it is, its cross-section and the paint it
// carries from the left edge (index 0) to the right edge.
struct SStrokeInputState {
  static constexpr int kPaintSamples = 120;

  SStrokePoint point;
  tCPointF leftEdge;
  tCPointF rightEdge;
  tCPointF dir;   // unit direction of travel
  tCPointF perp;  // unit cross-section axis
  SPaintSample paint[kPaintSamples];
  // The paper-grain heights found under the head; -1 before the first.
  int grainMin = 0;
  int grainMax = 0;

  // Everything but the grain range back to its start.
  void Reset() {
    point = SStrokePoint();
    leftEdge = rightEdge = dir = perp = {};
    for (SPaintSample& sample : paint) sample = SPaintSample();
  }
};

// Two channels of the nib's profile at one of its 120 samples.
struct SNibProfileSample {
  float first = 0.0f;
  float second = 0.0f;
};

static_assert(std::is_trivially_copyable_v<SStrokeInputState>);
