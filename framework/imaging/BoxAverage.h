#pragma once
#include <cstdint>

#include "framework/imaging/ElementConversion.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/PixelARGB.h"
#include "framework/imaging/ScaleSteps.h"

// The box average shared by navigator and run-length sources. The box of
// destination pixel (j, i) covers source columns (j x sx) >> 16 up to but
// excluding ((j + 1) x sx) >> 16, and the rows likewise. Sums are kept in
// 64 bits so that no box, however large, can wrap.

struct PixelBoxSum {
  uint64_t alpha = 0, red = 0, green = 0, blue = 0;
  void Add(PixelARGB p) {
    alpha += p >> 24;
    red += (p >> 16) & 0xFFu;
    green += (p >> 8) & 0xFFu;
    blue += p & 0xFFu;
  }
};

struct ByteBoxSum {
  uint64_t value = 0;
  void Add(uint8_t v) { value += v; }
};

// The average of a box of the given area in the destination's element type.
template <class Destination>
Destination BoxAverageOf(const PixelBoxSum& sum, uint64_t area) {
  if constexpr (sizeof(Destination) == 4) {
    return static_cast<PixelARGB>((sum.alpha / area) << 24 | (sum.red / area) << 16 |
                                  (sum.green / area) << 8 | sum.blue / area);
  } else {
    return static_cast<Destination>((sum.red + sum.green + sum.blue) / (3 * area));
  }
}

template <class Destination>
Destination BoxAverageOf(const ByteBoxSum& sum, uint64_t area) {
  return ConvertElement<Destination>(static_cast<uint8_t>(sum.value / area));
}

// addRow(sum, y, x0, count) adds count source values of row y from column x0.
template <class Destination, class Sum, class AddRow>
void ShrinkByBoxes(CImNavBase& destination, int sourceWidth, int sourceHeight, AddRow&& addRow) {
  const int64_t sx = ScaleStep(sourceWidth, destination.GetWidth());
  const int64_t sy = ScaleStep(sourceHeight, destination.GetHeight());
  int64_t y0 = 0;
  for (int i = 0; i < destination.GetHeight(); ++i) {
    const int64_t y1 = ((i + 1) * sy) >> 16;
    auto* out = reinterpret_cast<Destination*>(destination.GetRowBytesAt(i));
    int64_t x0 = 0;
    for (int j = 0; j < destination.GetWidth(); ++j) {
      const int64_t x1 = ((j + 1) * sx) >> 16;
      const uint64_t area = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
      if (area != 0) {
        Sum sum;
        for (int64_t y = y0; y < y1; ++y) {
          addRow(sum, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1 - x0));
        }
        out[j] = BoxAverageOf<Destination>(sum, area);
      }
      x0 = x1;
    }
    y0 = y1;
  }
}
