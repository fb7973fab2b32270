#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/WaterColourDepositLanes.h"

// A scaled nib box's mask rows stepped across to the box's columns, once
// per segment. A canvas cell's bilinear sample steps between the two mask
// columns its box column reads, in the mask row above it and in the one
// below, then between the two rows; the step across a row is the same for
// every canvas row that reads it, about four of them, in both passes. The
// eight-lane forms read these steps; the plain forms take them cell by
// cell. Measured only where the processor has AVX2.
class CWetMaskAcross {
 public:
  // The height rows of width values from mask, stride values apart, at
  // the box's count columns.
  void Measure(const uint16_t* mask, ptrdiff_t stride, int width, int height,
               const SWetDepositColumns& columns, int count);

  // The rows' steps by box column; eight may be read from any column of
  // the box. A copy held in a local: the compiler need not read the
  // table's fields again after each cell the passes write.
  struct SRows {
    const uint16_t* first;
    ptrdiff_t pitch;
    const uint16_t* Row(int iy) const { return first + iy * pitch; }
  };
  SRows Rows() const { return {m_values.data(), m_pitch}; }

 private:
  int m_pitch = 0;
  std::vector<uint16_t> m_values;
};

// LerpByWeight of each row's value at a column's mask column toward the
// next one's (0 past the row) by the column's weight, for count columns,
// into rows pitch values apart, pitch a multiple of eight at least count.
// Compiled with AVX2; width is at least 2.
void StepWetMaskAcrossAvx2(const uint16_t* mask, ptrdiff_t stride, int width, int height,
                           const SWetDepositColumns& columns, int count, int pitch,
                           uint16_t* steps);
