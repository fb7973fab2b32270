#pragma once
#include <cstdint>

namespace bilinear_row_kernels {

// How a form loads the pairs of one register of columns, as its
// Ops::PlanPairs made it: the byte offsets of the left pixels from its
// first loaded pixel (each right one follows), and that pixel or a negative
// kind of load. Two bytes per pixel, so that the plan of the register from
// pixel i lies 2 i bytes on: the step reaches it by the pixels' own index,
// and the plans of every form fit in the same room.
template <int kPixelCount>
struct PairPlanOf {
  static constexpr int kPixels = kPixelCount;
  uint8_t offsets[kPixels];
  int32_t first;
  int32_t unused[kPixels / 4 - 1];
};
// AVX2's registers of eight pixels, and AVX-512's of sixteen.
using PairPlan = PairPlanOf<8>;
using WidePairPlan = PairPlanOf<16>;
static_assert(sizeof(PairPlan) == 2 * PairPlan::kPixels);
static_assert(sizeof(WidePairPlan) == 2 * WidePairPlan::kPixels);

}  // namespace bilinear_row_kernels
