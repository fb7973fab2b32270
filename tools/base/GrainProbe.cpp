// How high and how low the paper grain lies under the round dab of the
// current step: a running range in which samples near the dab's centre
// count most.
#include <smmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "tools/base/CellRounding.h"
#include "tools/base/GrainRowScan.h"
#include "tools/base/GrainRowScanBytes.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/ToolBase.h"

namespace {

// Where one canvas column falls in the grain: the two grain columns and
// the share of the second, the same for every row of the dab.
struct SGrainColumn {
  int i0, i1, fx;
};

// No column: a row without a sample inside the dab's circle.
constexpr int kNoColumn = std::numeric_limits<int>::min();

// i wrapped to below n, which it mostly passes by less than n.
int WrapBelow(int i, int n) {
  if (i < n) return i;
  return i - n < n ? i - n : i % n;
}

// Of the four columns from x on, those inside the dab's circle whose index
// is below end, bit i for column x + i: each index worked out as
// GrainFalloffIndex does, lane by lane (an index beyond the int range
// converts to a negative one, outside as well).
int InsideOfFour(const SGrainRowScan& row, int end, int x) {
  const __m128 columns =
      _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3)));
  const __m128 dx = _mm_mul_ps(_mm_sub_ps(columns, _mm_set1_ps(row.centreX)), _mm_set1_ps(row.scale));
  const __m128i index = _mm_cvtps_epi32(_mm_add_ps(_mm_set1_ps(row.dy2), _mm_mul_ps(dx, dx)));
  const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(_mm_set1_epi32(end), index),
                                       _mm_cmpgt_epi32(index, _mm_set1_epi32(-1)));
  return _mm_movemask_ps(_mm_castsi128_ps(inside));
}

// The first column of x0..x1 - 1 inside the circle with an index below
// end, or x1; four at a time, as the chord's ends lie a column or two
// beyond.
int FirstInside(const SGrainRowScan& row, int end, int x0, int x1) {
  for (; x0 < x1; x0 += 4) {
    const int lanes = std::min(4, x1 - x0);
    if (const int inside = InsideOfFour(row, end, x0) & ((1 << lanes) - 1)) {
      return x0 + __builtin_ctz(static_cast<unsigned>(inside));
    }
  }
  return x1;
}

}  // namespace

void CToolBase::ProbeGrain(const SStrokeTarget& target, const tCRect& rect, float nibSize,
                           int firstRow, int rowCount, int scale) {
  ProbeGrainBand(target, rect, nibSize, firstRow, rowCount, scale, {});
}

void CToolBase::ProbeGrainBand(const SStrokeTarget& target, const tCRect& rect, float nibSize,
                               int firstRow, int rowCount, int scale, SMergedGrain merged) {
  const int s = target.grainStrength;
  if (s == 0 || !IsUsableGrain(target.grain)) return;
  const CImNav8& grain = *target.grain;
  const float radius = std::max(1.0f, nibSize / 2.0f);
  const float k = 100.0f / radius;
  // The squared scaled distance of the band's row nearest the centre from
  // row i on: the distances fall toward the centre's two rows and rise
  // beyond them.
  const float centreY = NewHd.point.y;
  const int bandFirst = rect.top + firstRow, bandLast = bandFirst + rowCount - 1;
  auto nearestFrom = [&](int i) {
    float nearest = 1e30f;
    for (const float y : {std::floor(centreY), std::ceil(centreY)}) {
      const float dy = (std::clamp(y, static_cast<float>(bandFirst + i),
                                   static_cast<float>(bandLast)) - centreY) * k;
      nearest = std::min(nearest, dy * dy);
    }
    return nearest;
  };
  // A band with no row inside the dab's circle finds no sample: its range
  // ends at 0, the least a sample can be, without a look at the grain.
  const float nearestOfBand = rowCount > 0 ? nearestFrom(0) : 10000.5f;
  if (nearestOfBand >= 10000.5f) {
    const auto guard = LockWhileBanded();
    NewHd.grainMax = std::max(NewHd.grainMax, 0);
    NewHd.grainMin = std::min(NewHd.grainMin, 0);
    return;
  }
  // The chords below only need a column to spare: multiplied, not divided.
  const float perK = radius / 100.0f;
  const int d = target.grainStep;
  // Only the columns within the dab's circle can count: a squared term of
  // 10000.5 or more already rounds outside it.
  const float reach = std::sqrt(10000.5f) / k + 1.0f;
  const int columnFirst = std::max(rect.left, static_cast<int>(std::floor(NewHd.point.x - reach)));
  const int columnEnd = std::min(rect.right, static_cast<int>(std::ceil(NewHd.point.x + reach)) + 1);

  // Every row walks the same grain columns, and every sample is scaled the
  // same way: both are worked out once. One grain pixel a cell needs no
  // table: the columns follow the cells' (a dab is probed in several bands,
  // each setting up its own).
  const bool direct = d == 65536;
  const int gw = grain.GetWidth();
  CGrainPhase column(columnFirst, d, gw);
  const int firstIndex = column.Index();
  std::vector<SGrainColumn> columns(
      direct ? 0 : static_cast<size_t>(std::max(0, columnEnd - columnFirst)));
  for (SGrainColumn& c : columns) {
    c.i0 = column.Index();
    c.i1 = c.i0 == grain.GetWidth() - 1 ? 0 : c.i0 + 1;
    c.fx = column.Fraction();
    column.Advance();
  }
  // A sample is scaled as (v - bias) x s >> shift; the table serves the
  // steps other than one grain pixel a cell, which the scan scales itself.
  const int bias = s < 0 ? 255 : 0, shift = scale ? 8 : 0;
  auto scaling = [&](int v) { return ((v - bias) * s) >> shift; };
  std::array<int, 256> scaled;
  if (d != 65536) {
    for (int v = 0; v < 256; ++v) scaled[static_cast<size_t>(v)] = scaling(v);
  }

  // Once the range spans every value a sample can take, no later sample
  // moves it.
  const SGrainExtremes extremes = GrainExtremesOf(s, scale);
  const int lowest = extremes.lowest, highest = extremes.highest;

  // A grain step of whole pixels has no fractions: each sample is one
  // grain pixel.
  const bool whole = std::all_of(columns.begin(), columns.end(),
                                 [](const SGrainColumn& c) { return c.fx == 0; });
  std::vector<int> values(d != 65536 ? columns.size() + 3 : 0);
  std::optional<SGrainCorners> corners;
  if (d != 65536) corners.emplace(columns.size());
  // The share across of each column, the same for every row.
  std::vector<int> shares(d != 65536 ? columns.size() + 3 : 0);
  if (d != 65536) {
    for (size_t x = 0; x < columns.size(); ++x) shares[x] = columns[x].fx;
  }
  // The samples of row i, from column from on, that can still move *r
  // scanned into it; inlined where it is called, as a call per row costs
  // the short rows of bands probed as jobs.
  const int gh = grain.GetHeight();
  const EGrainRowScan form = FastestGrainRowScan();
  std::array<uint8_t, 256> wrapped;
  auto scanRow = [&](int i, const CGrainPhase& row, int from,
                     SGrainRange* r) __attribute__((always_inline)) {
    const float dy = (static_cast<float>(rect.top + firstRow + i) - NewHd.point.y) * k;
    const float dy2 = dy * dy;
    if (dy2 >= 10000.5f) return;
    // No sample of the row lies nearer the centre than dy2, nor weighs more
    // than the falloff there.
    const int nearest = RoundCellValue(dy2);
    if (nearest >= kStrokeFalloffEntries) return;
    // Only samples near enough the centre can still move the range; a row
    // whose nearest sample lies beyond them is left by its index, the
    // weight there looked up only for the rows scanned.
    int end = kStrokeFalloffEntries;
    if (r->high != 0) {
      end = GrainIndexEndToMove(*r, lowest, highest);
      if (nearest >= end) return;
    }
    // The row's chord of the circle of those samples, a column wider on each
    // side than the rounding can reach; the scan leaves out the columns at
    // its ends whose index is end or more.
    const float half = std::sqrt(static_cast<float>(end) + 0.5f - dy2) * perK + 1.0f;
    const int x0 = std::max(from, static_cast<int>(std::floor(NewHd.point.x - half)));
    const int x1 = std::min(columnEnd, static_cast<int>(std::ceil(NewHd.point.x + half)) + 1);
    if (x1 <= x0) return;
    SGrainRowScan scan{values.data(), 0, 0, NewHd.point.x, k, dy2, StrokeFalloffWeights[nearest],
                       end};
    const uint8_t* r0 = grain.GetRow(row.Index());
    const int count = x1 - x0;
    if (direct) {
      // One grain pixel a cell: the scan reads the grain row as it lies,
      // piece by piece up to its wrap; a chord across the wrap that fits
      // is put together first, as a scan per piece costs more than the copy.
      scan.bias = bias;
      scan.strength = s;
      scan.shift = shift;
      int i0 = WrapBelow(firstIndex + (x0 - columnFirst), gw);
      // A row whose every pixel lies within reach of the range's ends, the
      // most the row's heaviest weight steps short of 1, leaves it as it is.
      if (r->high != 0 && gw >= 16) {
        const int reach = LeastFactorToStep(scan.weightLimit);
        const SGrainQuietBytes quiet = GrainQuietBytes(
            s, shift, int64_t{r->low} - reach + 1, int64_t{r->high} + reach - 1);
        if (!quiet.none && !AnyGrainByteLoud(r0, gw, i0, count, quiet)) return;
      }
      if (i0 + count > gw && count <= static_cast<int>(wrapped.size())) {
        for (int x = 0; x < count; i0 = 0) {
          const int piece = std::min(count - x, gw - i0);
          std::copy_n(r0 + i0, piece, wrapped.data() + x);
          x += piece;
        }
        scan.bytes = wrapped.data();
        scan.count = count;
        scan.firstColumn = x0;
        ScanGrainRow(scan, r, form);
        return;
      }
      for (int x = 0; x < count; i0 = 0) {
        scan.bytes = r0 + i0;
        scan.count = std::min(count - x, gw - i0);
        scan.firstColumn = x0 + x;
        ScanGrainRow(scan, r, form);
        x += scan.count;
      }
      return;
    }
    const SGrainColumn* c = columns.data() + (x0 - columnFirst);
    const uint8_t* r1 = grain.GetRow(row.Index() == gh - 1 ? 0 : row.Index() + 1);
    const int fy = row.Fraction();
    if (whole && fy == 0) {
      for (int x = 0; x < count; ++x) values[static_cast<size_t>(x)] = scaled[r0[c[x].i0]];
    } else {
      // The four grain pixels around each sample are read one by one, then
      // blended and scaled four samples at a time.
      SGrainCorners& around = *corners;
      for (int x = 0; x < count; ++x) {
        around.upperLeft[x] = r0[c[x].i0];
        around.upperRight[x] = r0[c[x].i1];
      }
      around.shares = shares.data() + (x0 - columnFirst);
      if (fy != 0) {
        for (int x = 0; x < count; ++x) {
          around.lowerLeft[x] = r1[c[x].i0];
          around.lowerRight[x] = r1[c[x].i1];
        }
      }
      BlendGrainRowSse42(around, count, fy, {bias, s, shift}, values.data());
    }
    scan.count = count;
    scan.firstColumn = x0;
    ScanGrainRow(scan, r, form);
  };
  // The column of row i's first sample inside the dab's circle, or
  // kNoColumn, and the sample.
  struct SFirstSample {
    int column = kNoColumn;
    int value = 0;
  };
  auto firstSample = [&](int i, const CGrainPhase& row) {
    const float dy = (static_cast<float>(rect.top + firstRow + i) - NewHd.point.y) * k;
    const float dy2 = dy * dy;
    SFirstSample first;
    if (dy2 >= 10000.5f) return first;
    // From a column before the row's chord, as the scan's.
    const float half = std::sqrt(static_cast<float>(kStrokeFalloffEntries) + 0.5f - dy2) * perK + 1.0f;
    const int x0 = std::max(columnFirst, static_cast<int>(std::floor(NewHd.point.x - half)));
    const SGrainRowScan scan{nullptr, 0, 0, NewHd.point.x, k, dy2};
    const int x = FirstInside(scan, kStrokeFalloffEntries, x0, columnEnd);
    if (x == columnEnd) return first;
    first.column = x;
    const uint8_t* r0 = grain.GetRow(row.Index());
    if (direct) {
      first.value = scaling(r0[WrapBelow(firstIndex + (x - columnFirst), gw)]);
      return first;
    }
    const SGrainColumn& c = columns[static_cast<size_t>(x - columnFirst)];
    const uint8_t* r1 = grain.GetRow(row.Index() == gh - 1 ? 0 : row.Index() + 1);
    first.value = scaling(GrainStep(GrainStep(r0[c.i0], r0[c.i1], c.fx),
                                    GrainStep(r1[c.i0], r1[c.i1], c.fx), row.Fraction()));
    return first;
  };

  // Once the range is set, each end moves on its own, only ever toward
  // the samples beyond it and never past them, by a step that grows with
  // the sample's distance and weight. Where the band's end provably stays
  // within the merged range it is held at its extreme, which no sample
  // moves, and left out of the merge:
  // - an end the merged range already has at its extreme, from the start;
  // - from row i on, when no sample can take the end past the most that
  //   samples of the falloff at the row nearest the centre, and within the
  //   extremes, could take it to (see GrainHeldFrom);
  // - after the last row with a sample that would move the merged range's
  //   end, with the band's end within it: where an end lands after a
  //   sample only rises with where it starts, so from within the merged
  //   range it lands no farther than the merged end, which stays.
  SGrainRange range;
  bool heldLow = false, heldHigh = false;
  // The last rows with a sample moving the merged range's high and low end
  // (rowCount: not looked for).
  int passHigh = rowCount, passLow = rowCount;
  // Looked for once the band's range is set (its first samples set it,
  // whatever they weigh): from the last row up to row i.
  auto lookAhead = [&](int i) {
    SGrainRange passing{heldLow ? lowest : merged.low, heldHigh ? highest : merged.high};
    passHigh = passLow = i - 1;
    // Only the rows near enough the centre for their heaviest sample to
    // move the merged range can (as the rows' own test, with a row to
    // spare); the gaps only narrow from here.
    const int lastIndex = GrainIndexEndToMove(passing, lowest, highest) - 1;
    if (lastIndex < 0) return;
    const float near = std::sqrt(static_cast<float>(lastIndex) + 0.5f) * perK + 1.0f;
    const int top = std::max(i, static_cast<int>(std::floor(centreY - near)) - bandFirst);
    const int bottom = std::min(rowCount - 1, static_cast<int>(std::ceil(centreY + near)) - bandFirst);
    if (bottom < top) return;
    CGrainPhase row(bandFirst + bottom, d, gh);
    for (int r = bottom; r >= top; --r, row.Retreat()) {
      if (passing.high == highest && passing.low == lowest) break;
      const SGrainRange before = passing;
      scanRow(r, row, columnFirst, &passing);
      if (passing.high != before.high) {
        passHigh = r;
        passing.high = highest;
      }
      if (passing.low != before.low) {
        passLow = r;
        passing.low = lowest;
      }
    }
  };
  // The falloff index at a squared scaled distance: as the rows' own test,
  // a squared term of 10000.5 or more lies outside, past every entry. The
  // nearest a sample from row i on lies is the same for every row up to the
  // centre's.
  auto indexAt = [&](float nearest) {
    return nearest < 10000.5f ? RoundCellValue(nearest) : kStrokeFalloffEntries;
  };
  const int steadyRows = static_cast<int>(std::floor(centreY)) - bandFirst;
  const int steadyIndex = indexAt(nearestOfBand);
  // The falloff indexes from which on no sample can take an end of the
  // band's range, from within the merged range, past the merged end.
  const SGrainHeldFrom heldFrom = GrainHeldFrom({merged.low, merged.high}, lowest, highest);
  heldHigh = merged.known && merged.high >= highest;
  heldLow = merged.known && merged.low <= lowest;
  auto hold = [&](int i) __attribute__((always_inline)) {
    if (!merged.known || (heldLow && heldHigh) || range.high == 0) return;
    heldHigh = heldHigh || (i > passHigh && range.high <= merged.high);
    heldLow = heldLow || (i > passLow && range.low >= merged.low);
    const int index = i <= steadyRows ? steadyIndex : indexAt(nearestFrom(i));
    heldHigh = heldHigh || (range.high <= merged.high && index >= heldFrom.high);
    heldLow = heldLow || (range.low >= merged.low && index >= heldFrom.low);
    if (heldHigh) range.high = highest;
    if (heldLow) range.low = lowest;
  };
  // Both ends held: nothing the band finds is merged.
  auto spansAll = [&](int i) __attribute__((always_inline)) {
    hold(i);
    return (heldLow && heldHigh) ||
           (range.high != 0 && range.high == highest && range.low == lowest);
  };
  // Only a merged range both of whose ends samples set is looked ahead of.
  const bool mergedSet = merged.known && merged.high > 0 && merged.low <= merged.high;
  CGrainPhase row(rect.top + firstRow, d, gh);
  for (int i = 0; i < rowCount && !spansAll(i); ++i, row.Advance()) {
    // The band's first sample sets its range, whatever it weighs, after
    // which the ends it cannot take past the merged range may be held
    // before the rest of its row is scanned (a sample of 0 leaves the
    // range unset, for the rest of the row to set). With no merged range
    // the row is scanned whole.
    int from = columnFirst;
    if (merged.known && range.high == 0) {
      const SFirstSample first = firstSample(i, row);
      if (first.column == kNoColumn) continue;
      range = {first.value, first.value};
      from = first.column + 1;
      if (mergedSet && range.high != 0 && passHigh == rowCount) lookAhead(i);
      if (spansAll(i)) break;
    }
    scanRow(i, row, from, &range);
  }
  const int low = range.low, high = range.high;
  const auto guard = LockWhileBanded();
  if (!heldHigh) NewHd.grainMax = std::max(NewHd.grainMax, high);
  if (!heldLow) NewHd.grainMin = std::min(NewHd.grainMin, low);
}
