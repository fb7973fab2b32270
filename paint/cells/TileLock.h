#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/Geometry.h"

// Paint and transit tiles are locked by several job-group workers at once,
// each for its own rows. The image base records the row pitch in the image
// on every lock, which would be an unguarded write shared between those
// threads; tiles record the pitch once, when their storage is allocated, and
// lock through this pure computation instead. Same answers as the base lock:
// 1 and a null pointer without storage or for a position off the image.
inline int LockTilePixels(uint8_t* storage, int hasPixels, int width, int height,
                          int bytesPerElement, int pitchBytes, uint8_t** pixels,
                          const tCPoint* position) {
  *pixels = nullptr;
  if (!hasPixels || !storage) return 1;
  if (!position) {
    *pixels = storage;
    return 0;
  }
  if (position->x < 0 || position->x > width || position->y < 0 || position->y > height) return 1;
  *pixels = storage + static_cast<size_t>(position->x) * bytesPerElement +
            static_cast<size_t>(position->y) * pitchBytes;
  return 0;
}
