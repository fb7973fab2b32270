#pragma once
#include <cstdint>

namespace bilinear_row_kernels {

// How the widest form loads the pairs of one register of columns, as
// Ops::PlanPairs made it: the byte offsets of the left pixels from its
// first loaded pixel (each right one follows), and that pixel or a negative
// kind of load. Sixteen bytes, so that the plan of the register from pixel i
// lies 2 i bytes on: the step reaches it by the pixels' own index.
struct PairPlan {
  static constexpr int kPixels = 8;
  uint8_t offsets[kPixels];
  int32_t first;
  int32_t unused;
};
static_assert(sizeof(PairPlan) == 2 * PairPlan::kPixels);

}  // namespace bilinear_row_kernels
