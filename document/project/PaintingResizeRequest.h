#pragma once
#include <cstdint>

// What a resize of the painting asks of the backbone: the new size,
// resolution and unit and how the content goes into the new size.
struct SPaintingResizeRequest {
  int32_t width = 0;
  int32_t height = 0;
  float resolution = 72.0f;
  int32_t sizeUnit = 0;
  // Non-zero scales the content; else it is placed at the offset.
  int32_t resample = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  // 1 linear, anything else smooth.
  int32_t mode = 0;
};
