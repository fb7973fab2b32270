#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

// Every placement value of a stencil at once, as a replayed transform sets
// them: kind, centre and pin (canvas pixels), scale, rotation in turns,
// aspect, mirroring, inversion, ruler length and units.
struct StencilTransform {
  int32_t kind = 0;
  tCPointF location{0.0f, 0.0f};
  float scale = 1.0f;
  float rotation = 0.0f;
  float aspect = 1.0f;
  int32_t mirrorHorizontal = 0;
  int32_t mirrorVertical = 0;
  int32_t invert = 0;
  float rulerLength = 200.0f;
  int32_t unitA = 0;
  int32_t unitB = 0;
  tCPointF pin{0.0f, 0.0f};
};
