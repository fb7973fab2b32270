#pragma once
#include <cstdint>

// The cell of a scaled coordinate: its truncation toward zero, less one for
// every negative value (so an exact negative integer counts to the cell
// below); defined for every float.
int32_t NoiseCellIndex(float scaled);

// The square-cell layout of the cellular and bombing noise kinds: a sample
// lies in one cell of 1/scale units and is compared with points placed in
// that cell and its eight neighbours, at 8192 units per cell.
// 64-bit, so that coordinates far outside any canvas cannot overflow.
struct SCellOffset {
  int64_t dx;
  int64_t dy;
  uint64_t Squared() const { return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy); }
};

struct SCellularSample {
  // The hash column and row of the sample's own cell.
  uint32_t column;
  uint32_t row;
  // The sample's position in its cell, from -8192 to 0 on each axis.
  int32_t ox;
  int32_t oy;

  SCellularSample(float x, float y, float scaleX, float scaleY);

  // The offset from the sample to a point at (fx, fy), 0 to 8191 each,
  // inside the neighbour cell (a, b), a and b each -1, 0 or +1.
  SCellOffset OffsetTo(int a, int b, uint32_t fx, uint32_t fy) const;
};

// The one feature point per cell of the cellular kinds.
struct SCellularDistances {
  uint64_t f1;            // the smallest squared distance
  uint64_t f2;            // the second smallest
  uint32_t nearestHash;   // the lattice hash of the nearest point's cell
};

SCellularDistances FindCellularDistances(float x, float y, float scale);
