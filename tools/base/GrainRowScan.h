#pragma once

// One row of the paper-grain probe: the running grain range under the dab,
// widened by every sample that lies inside the dab's circle and outside the
// range, by the falloff weight at the sample's distance.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tools/base/CellRounding.h"
#include "tools/base/GrainRowScanBytes.h"
#include "tools/base/StrokeFalloffTable.h"

// The samples a scan marks at a time, one bit each.
inline constexpr int kGrainRun = 64;

// How a grain pixel is scaled: (v - bias) x strength >> shift.
struct SGrainScaling {
  int bias;
  int strength;
  int shift;
};

struct SGrainRowScan {
  // The scaled grain under columns firstColumn .. firstColumn + count - 1:
  // these values, or, when pixels is set, those of the grain row of width
  // pixels from pixel from on, wrapping at its end, scaled as scaling says.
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
  const uint8_t* pixels = nullptr;
  int width = 0;
  int from = 0;
  SGrainScaling scaling{};
};

// The scaled grain of the row's sample i.
[[gnu::always_inline]] inline int GrainSampleAt(const SGrainRowScan& row, int i) {
  if (!row.pixels) return row.values[i];
  int at = row.from + i;
  while (at >= row.width) at -= row.width;
  return (row.pixels[at] - row.scaling.bias) * row.scaling.strength >> row.scaling.shift;
}

// The row from its sample i on.
inline SGrainRowScan GrainRowFrom(const SGrainRowScan& row, int i) {
  SGrainRowScan rest = row;
  if (rest.pixels) {
    rest.from += i;
    while (rest.from >= rest.width) rest.from -= rest.width;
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
// dab), as the plain rule moves it.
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

// The range widened by the row's samples in their order, sample by sample:
// the plain rule.
void ScanGrainRowSampleBySample(const SGrainRowScan& row, SGrainRange* range);

// ScanGrainRow from an unset range (high 0): its samples one by one until
// one sets it, then the rest as ScanGrainRow takes them.
void ScanGrainRowFromUnset(const SGrainRowScan& row, SGrainRange* range);

namespace grain_scan {

// Bit i for each of count <= 64 values from values on above high or below
// low, four at a time.
[[gnu::always_inline]] inline uint64_t LoudValues(const int* values, int count, int low,
                                                  int high) {
  const __m128i over = _mm_set1_epi32(high), under = _mm_set1_epi32(low);
  uint64_t loud = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
    const __m128i beyond = _mm_or_si128(_mm_cmpgt_epi32(v, over), _mm_cmpgt_epi32(under, v));
    loud |= uint64_t{static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(beyond)))} << i;
  }
  for (; i < count; ++i) loud |= uint64_t{values[i] > high || values[i] < low} << i;
  return loud;
}

}  // namespace grain_scan

// Where the falloff weighs a row's samples: the dab's centre column, the
// scale of distances to it and the row's squared scaled distance; only
// the samples of a falloff index below indexEnd count.
struct SGrainRowWeights {
  float centreX;
  float scale;
  float dy2;
  unsigned indexEnd;
  // 0 outside the dab or at an index of indexEnd or more (an index beyond
  // the int range converts to a negative one, outside as well).
  [[gnu::always_inline]] int At(int column) const {
    const float dx = (static_cast<float>(column) - centreX) * scale;
    const unsigned index = static_cast<unsigned>(_mm_cvtss_si32(_mm_set_ss(dy2 + dx * dx)));
    return index < indexEnd ? StrokeFalloffWeights[index] : 0;
  }
};

// The set range *low .. *high moved by the marked samples in their order,
// bit k of loud standing for the sample of column first + k, whose grain
// sampleAt(k) gives and whose weight weights.At(first + k) does. A sample
// beyond one end moves only that end, and moves it the same whatever the
// other end does: both are worked out for each, which takes no branch on
// which end it lies beyond, unless none lies below.
template <class Weights, class SampleAt>
[[gnu::always_inline]] inline void WalkGrainMovers(uint64_t loud, bool anyBelow,
                                                   const Weights& weights, int first,
                                                   SampleAt sampleAt, int* low, int* high) {
  int l = *low, h = *high;
  if (!anyBelow) {
    for (uint64_t m = loud; m != 0; m &= m - 1) {
      const int k = __builtin_ctzll(m);
      h = RaiseGrainHigh(h, sampleAt(k), weights.At(first + k));
    }
  } else {
    for (uint64_t m = loud; m != 0; m &= m - 1) {
      const int k = __builtin_ctzll(m);
      const int g = sampleAt(k), w = weights.At(first + k);
      h = RaiseGrainHigh(h, g, w);
      l = LowerGrainLow(l, g, w);
    }
  }
  *low = l;
  *high = h;
}

// The bounds of the samples too near a set range to move it at any weight
// up to weightLimit: a sample moves an end only when its gap to it times
// its weight reaches 129 (the step rounds to at least 1), so only gaps of
// reach = ceil(129 / weightLimit) or more can. As the range only widens,
// the samples that lie that far beyond it before a run include every one
// that can move it later in the run.
inline SGrainStillBounds GrainStillBounds(int low, int high, int weightLimit) {
  const int reach = LeastFactorToStep(weightLimit);
  return {low - reach + 1, high + reach - 1};
}

// The same range as the plain rule, from a look at which samples lie far
// enough beyond the range to move it at all: the range only ever widens,
// so the others stay within it whatever order they come in, and only
// those are taken. Inlined where it is called, as the row's own set-up
// costs as much as its scan.
[[gnu::always_inline]] inline void ScanGrainRow(const SGrainRowScan& row, SGrainRange* kept) {
  using namespace grain_scan;
  if (kept->high == 0) {
    ScanGrainRowFromUnset(row, kept);
    return;
  }
  int low = kept->low, high = kept->high;
  const SGrainRowWeights weights{row.centreX, row.scale, row.dy2,
                                 static_cast<unsigned>(row.indexEnd)};
  for (int i = 0; i < row.count; i += kGrainRun) {
    const int count = std::min(kGrainRun, row.count - i);
    const SGrainStillBounds still = GrainStillBounds(low, high, row.weightLimit);
    if (row.pixels) {
      const int width = row.width;
      int from = row.from + i;
      while (from >= width) from -= width;
      const SGrainScaling scaling = row.scaling;
      const SGrainQuietBytes quiet = GrainQuietBytes(scaling.strength, scaling.shift, still);
      // A run of a row at least a run wide wraps once at most.
      const bool wide = width >= kGrainRun;
      auto pixelAt = [&](int k) __attribute__((always_inline)) {
        int at = from + k;
        if (wide) {
          at = at >= width ? at - width : at;
        } else {
          while (at >= width) at -= width;
        }
        return (row.pixels[at] - scaling.bias) * scaling.strength >> scaling.shift;
      };
      WalkGrainMovers(GrainLoudBits(row.pixels, width, from, count, quiet), quiet.anyBelow,
                      weights, row.firstColumn + i, pixelAt, &low, &high);
    } else {
      auto valueAt = [&](int k) __attribute__((always_inline)) { return row.values[i + k]; };
      WalkGrainMovers(LoudValues(row.values + i, count, still.under, still.over), true, weights,
                      row.firstColumn + i, valueAt, &low, &high);
    }
  }
  *kept = {low, high};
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

// The scaled grain of count samples between their corners, the lower row
// weighed by fy / 256 (0: the upper row alone), every step as GrainStep
// takes it; values receives count rounded up to four. SSE4.2, in its own
// unit.
void BlendGrainRowSse42(const SGrainCorners& corners, int count, int fy,
                        const SGrainScaling& scaling, int* values);
