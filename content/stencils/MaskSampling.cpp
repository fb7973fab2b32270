/*
 * Blends the complements of the four mask pixels around a point, weighted by the fractional parts
 * of x and y.
 */
#include "content/stencils/MaskSampling.h"

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"

uint8_t SampleMaskInverted(const CImNav8& mask, int x, int y) {
  const int width = mask.GetWidth();
  const int height = mask.GetHeight();
  const int column = x >> 16;
  const int row = y >> 16;
  // The blend also reads the next column and row, so the last ones are refused: in a mask 10 wide,
  // column 8 is the last accepted.
  if (column < 0 || row < 0 || column >= width - 1 || row >= height - 1) return 0;
  auto inverse = [&](int cx, int cy) -> uint32_t {
    if (cx == 0 || cy == 0 || cx == width - 1 || cy == height - 1) return 0;
    return 255u - mask.GetRow(cy)[cx];
  };
  return static_cast<uint8_t>(BilinearByWeights(inverse(column, row), inverse(column + 1, row),
                                                inverse(column, row + 1),
                                                inverse(column + 1, row + 1), FixedWeight(x),
                                                FixedWeight(y)));
}
