#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CPSFilterImageBuffer;

// The filter host asking the layer stack for a plane buffer of a layer, or
// handing one back (0xFF0010C2).
struct SChannelRequest {
  // Outside the stack: the merged image.
  int64_t layerIndex = -1;
  CPSFilterImageBuffer* buffer = nullptr;
  int32_t firstChannel = 0;
  int32_t lastChannel = 0;
  // 1: a scaled rectangle is sampled rather than averaged.
  int32_t sampling = 0;
  tCRect rectangle;
  // 1: the selection mask rather than the layer's channels.
  int32_t selectionMask = 0;
  // Set by the stack once the buffer is served.
  int32_t served = 0;
};
