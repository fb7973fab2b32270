#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

// The fields of a filter's record through which it asks for pixels (the
// rectangles, planes and rates it sets) and finds them (the data pointers
// and pitches the host sets before each call). Rectangles are left, top,
// right, bottom in the filter's coordinates; rates are 16.16 fixed point,
// 0 meaning 1.
struct SFilterBufferFields {
  tCRect inRect;
  int32_t inLoPlane = 0;
  int32_t inHiPlane = 0;
  int32_t inputRate = 0;
  // 1 or 2: bytes per sample of the input.
  int32_t inPlaneBytes = 1;
  tCRect outRect;
  int32_t outLoPlane = 0;
  int32_t outHiPlane = 0;
  tCRect maskRect;
  int32_t maskRate = 0;

  void* inData = nullptr;
  int32_t inRowBytes = 0;
  int32_t inColumnBytes = 0;
  void* outData = nullptr;
  int32_t outRowBytes = 0;
  int32_t outColumnBytes = 0;
  void* maskData = nullptr;
  int32_t maskRowBytes = 0;
};
