#pragma once
#include <cstdint>

// The resolution record of image resource 1005: 16.16 fixed-point pixels
// per inch, each direction with its resolution and size unit.
struct PsdResolutionInfo {
  int32_t horizontalResolution = 75 << 16;
  int16_t horizontalUnit = 1;
  int16_t widthUnit = 5;
  int32_t verticalResolution = 75 << 16;
  int16_t verticalUnit = 1;
  int16_t heightUnit = 5;
};
