#pragma once

// One row of the paper-grain probe: the running grain range under the dab,
// widened by every sample that lies inside the dab's circle and outside the
// range, by the falloff weight at the sample's distance.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tools/base/CellRounding.h"
#include "tools/base/StrokeFalloffTable.h"

struct SGrainRowScan {
  // The scaled grain under columns firstColumn .. firstColumn + count - 1:
  // these values, or, when bytes is set, the grain pixels there scaled as
  // (byte - bias) x strength >> shift.
  const int* values;
  int count;
  int firstColumn;
  // The dab's centre column and the scale of distances to it (100 / radius);
  // dy2 is the row's squared scaled distance.
  float centreX;
  float scale;
  float dy2;
  // No sample of the row weighs more than this.
  int weightLimit = 256;
  // Only the samples of a falloff index below this count: those beyond
  // weigh too little to move the range.
  int indexEnd = kStrokeFalloffEntries;
  const uint8_t* bytes = nullptr;
  int bias = 0;
  int strength = 0;
  int shift = 0;
};

// The scaled grain of the row's sample i; inlined into every form,
// whatever instructions its unit is built for.
[[gnu::always_inline]] inline int GrainSampleAt(const SGrainRowScan& row, int i) {
  return row.bytes ? (row.bytes[i] - row.bias) * row.strength >> row.shift : row.values[i];
}

// The row from its sample i on.
inline SGrainRowScan GrainRowFrom(const SGrainRowScan& row, int i) {
  SGrainRowScan rest = row;
  if (rest.bytes) {
    rest.bytes += i;
  } else {
    rest.values += i;
  }
  rest.count -= i;
  rest.firstColumn += i;
  return rest;
}

// The falloff index of a column of the row: its squared scaled distance
// from the dab's centre, rounded. Along a row it only falls, then rises.
inline int GrainFalloffIndex(const SGrainRowScan& row, int column) {
  const float dx = (static_cast<float>(column) - row.centreX) * row.scale;
  return RoundCellValue(row.dy2 + dx * dx);
}

// The running range of the probe; while high is 0 a sample sets both ends.
struct SGrainRange {
  int low = 0;
  int high = 0;
};

// Which instructions scan the row: sample by sample (the reference), SSE4.2
// (every processor the binaries run on), which skips the runs of four
// samples that cannot move the range, or AVX2, which skips runs of eight
// and looks at the distance only of the samples outside the range. Each
// gives the reference's range.
enum class EGrainRowScan { kReference, kSse42, kAvx2 };

// The fastest form the processor runs.
EGrainRowScan FastestGrainRowScan();

void ScanGrainRow(const SGrainRowScan& row, SGrainRange* range,
                  EGrainRowScan form = FastestGrainRowScan());

// An end of the range moved toward a sample beyond it by weight / 256,
// rounded, and left where it is by a sample on its inner side: as
// high + ((g - high) x weight + 127) >> 8 is (g x weight + high x (256 -
// weight) + 127) >> 8, the part without the end is worked out before the
// end is known, which leaves a multiply, an add and a shift on the chain
// from one sample to the next.
[[gnu::always_inline]] inline int RaiseGrainHigh(int high, int g, int weight) {
  return std::max(high, (g * weight + 127 + high * (256 - weight)) >> 8);
}
[[gnu::always_inline]] inline int LowerGrainLow(int low, int g, int weight) {
  // The mirror of the above: low - ((low - g) x weight + 127) >> 8.
  return std::min(low, -((-g * weight + 127 - low * (256 - weight)) >> 8));
}

// The range moved by one sample of the given falloff index (inside the
// dab); shared by the forms, and inlined into each of them, whatever
// instructions its unit is built for.
[[gnu::always_inline]] inline void WidenGrainRange(SGrainRange* range, int g, int weight) {
  if (range->high == 0) {
    range->low = range->high = g;
    return;
  }
  // A sample inside the range moves neither end, one beyond an end only
  // that end: both are worked out, which takes no branch on the sample
  // (a branch on which end it lies beyond is mispredicted every other time).
  range->high = RaiseGrainHigh(range->high, g, weight);
  range->low = LowerGrainLow(range->low, g, weight);
}

// The least and the most a grain sample scaled as (v - bias) x strength >>
// shift can be (bias 255 for a negative strength, shift 8 with the scale
// flag): the scaling is monotonic, so its ends are the extremes. A range
// that spans both is moved by no sample.
struct SGrainExtremes {
  int lowest;
  int highest;
};
inline SGrainExtremes GrainExtremesOf(int strength, int scale) {
  const int bias = strength < 0 ? 255 : 0, shift = scale ? 8 : 0;
  const int at0 = ((0 - bias) * strength) >> shift, at255 = ((255 - bias) * strength) >> shift;
  return {std::min(at0, at255), std::max(at0, at255)};
}

// The least m with m x n >= 129, ceil(129 / n): of a gap to a sample, the
// least weight that steps an end toward it by 1, and of a weight, the
// least gap it steps by 1 (for n <= 0, more than any gap). Looked up: a
// division per row costs more than the rest of a short row's set-up.
inline constexpr int kGrainStepFactors = 257;
inline constexpr auto kLeastFactorToStep = [] {
  std::array<int, kGrainStepFactors> least{};
  least[0] = 1 << 20;
  for (int n = 1; n < kGrainStepFactors; ++n) least[static_cast<size_t>(n)] = (129 + n - 1) / n;
  return least;
}();
inline int LeastFactorToStep(int n) {
  if (n <= 0) return kLeastFactorToStep[0];
  if (n >= kGrainStepFactors) return 1;
  return kLeastFactorToStep[static_cast<size_t>(n)];
}

// The first falloff index whose weight steps an end across the given gap
// to its extreme by nothing (0: every one does, there being no gap): the
// step is the gap times the weight / 256, rounded, so a weight below
// 129 / gap steps by nothing, and the weights only fall with the index.
inline int GrainIndexEndOfGap(int gap) {
  const int least = LeastFactorToStep(gap);
  return least < kGrainStepFactors ? StrokeFalloffLastIndexOfWeight[least] + 1 : 0;
}

// The first falloff index whose samples, between lowest and highest, can
// no longer move the set range (0: none can); the steps only shrink as the
// range widens.
inline int GrainIndexEndToMove(const SGrainRange& range, int lowest, int highest) {
  return GrainIndexEndOfGap(std::max(highest - range.high, range.low - lowest));
}

// The falloff indexes from which on no samples between lowest and highest,
// however many, take the high or the low end of a range from within the
// merged one past the merged end. An end moved toward a sample never
// passes it, by a step that grows with the gap and the weight: within
// reach = ceil(129 / weight) of an extreme no sample moves that end any
// more, and from a gap of reach the step is 1 (reach x weight stays under
// 129 + weight); a step from farther away lands no farther than that one,
// as a step's landing rises with where it starts. So a weight takes the
// high end no farther than highest - reach + 1, within the merged end m
// while (highest - m) x weight < 129, as for a step by nothing across that
// gap; the low end the same way.
struct SGrainHeldFrom {
  int high;
  int low;
};
inline SGrainHeldFrom GrainHeldFrom(const SGrainRange& merged, int lowest, int highest) {
  return {GrainIndexEndOfGap(highest - merged.high), GrainIndexEndOfGap(merged.low - lowest)};
}

// The grain pixels around the samples of a row, side by side: of the upper
// grain row the left and right one, of the lower row the same, each with
// room after the last sample for a run of four; and where the shares
// across lie, as many, with the same room.
struct SGrainCorners {
  explicit SGrainCorners(size_t samples)
      : stride(samples + 3), values(4 * stride), upperLeft(values.data()),
        upperRight(upperLeft + stride), lowerLeft(upperRight + stride),
        lowerRight(lowerLeft + stride) {}
  // The pointers lead into its own storage.
  SGrainCorners(const SGrainCorners&) = delete;
  SGrainCorners& operator=(const SGrainCorners&) = delete;
  size_t stride;
  std::vector<int> values;
  int* upperLeft;
  int* upperRight;
  int* lowerLeft;
  int* lowerRight;
  const int* shares = nullptr;
};

// How a grain pixel is scaled: (v - bias) x strength >> shift.
struct SGrainScaling {
  int bias;
  int strength;
  int shift;
};

// The scaled grain of count samples between their corners, the lower row
// weighed by fy / 256 (0: the upper row alone), every step as GrainStep
// takes it; values receives count rounded up to four. SSE4.2, in its own
// unit.
void BlendGrainRowSse42(const SGrainCorners& corners, int count, int fy,
                        const SGrainScaling& scaling, int* values);

// The SSE4.2 and AVX2 forms, in their own units; call through ScanGrainRow.
void ScanGrainRowSse42(const SGrainRowScan& row, SGrainRange* range);
void ScanGrainRowAvx2(const SGrainRowScan& row, SGrainRange* range);
