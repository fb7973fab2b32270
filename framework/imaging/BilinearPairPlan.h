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

// The kinds of load a plan names in place of a first pixel: columns that
// follow each other take two whole loads, scattered ones a load per pair.
inline constexpr int32_t kFollowingPairs = -1;
inline constexpr int32_t kScatteredPairs = -2;

// How each whole register of columns from the first is best loaded: the
// columns of a register that lie within one register's pixels less one
// take one load from the first of them (the plan's first pixel) and
// permutes by the planned offsets of the left and right pixels, which never
// read past the last right neighbour.
template <int kPixels>
void PlanPairs(PairPlanOf<kPixels>* plans, const int32_t* columns, int count) {
  for (int i = 0; i + kPixels <= count; i += kPixels) {
    const int32_t* run = columns + i;
    const int first = run[0], start = run[kPixels - 1] - (kPixels - 2);
    bool following = true, withinSpan = start >= 0;
    for (int k = 0; k < kPixels; ++k) {
      following = following && run[k] == first + k;
      const int offset = run[k] - start;
      withinSpan = withinSpan && offset >= 0 && offset <= kPixels - 2;
    }
    PairPlanOf<kPixels>& planned = plans[i / kPixels];
    planned.first = withinSpan ? start : following ? kFollowingPairs : kScatteredPairs;
    if (!withinSpan) continue;
    for (int k = 0; k < kPixels; ++k) planned.offsets[k] = static_cast<uint8_t>(run[k] - start);
  }
}

}  // namespace bilinear_row_kernels
