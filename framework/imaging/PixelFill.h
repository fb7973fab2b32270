#pragma once
#include <cstddef>

#include "framework/imaging/PixelARGB.h"

// Sets count pixels to value. Eight to a step: the compiler makes wide
// stores of those, where a plain fill of four-byte pixels stays a store a
// pixel, which a repaint of a whole window waits on.
inline void FillPixels(PixelARGB* out, size_t count, PixelARGB value) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8)
    for (size_t k = 0; k < 8; ++k) out[i + k] = value;
  for (; i < count; ++i) out[i] = value;
}
