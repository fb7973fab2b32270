#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CPSFilterImageBuffer;

// Asks the layer stack for a layer's planes (a query fills the buffer) or
// hands a filter's result back (a set writes it into the layer).
inline constexpr uint32_t kMessageChannelRequest = 0xFF0010C2u;

// The payload of that message.
struct SChannelRequest {
  int64_t layerIndex = -1;
  CPSFilterImageBuffer* buffer = nullptr;
  // The range of planes, in the filter's numbering: 0 red, 1 green, 2 blue,
  // 3 alpha in the colour formats, 0 gray and 1 alpha in the gray ones.
  int32_t firstChannel = 0;
  int32_t lastChannel = 0;
  // Non-zero: a scaled read interpolates instead of averaging boxes.
  int32_t sampling = 0;
  // In layer coordinates.
  tCRect rect;
  // 1 reads the selection mask instead of layer channels.
  int32_t selectionMask = 0;
  // Set by the layer stack once it has filled the buffer.
  int32_t served = 0;
};
