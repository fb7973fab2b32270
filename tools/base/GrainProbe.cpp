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
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/ToolBase.h"

namespace {

// Where one canvas column falls in the grain: the two grain columns and
// the share of the second, the same for every row of the dab.
struct SGrainColumn {
  int i0, i1, fx;
};

// The weights of a row's samples where the dab's columns fit one run, by
// column counted from the run's first: the squared scaled distance across
// of each column is the same on every row, worked out once a dab, and the
// sum with the row's rounds as SGrainRowWeights::At's.
struct SGrainRunWeights {
  const float* columnDx2;
  float dy2;
  unsigned indexEnd;
  [[gnu::always_inline]] int At(int column) const {
    const unsigned index =
        static_cast<unsigned>(_mm_cvtss_si32(_mm_set_ss(dy2 + columnDx2[column])));
    return index < indexEnd ? StrokeFalloffWeights[index] : 0;
  }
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

// The squared scaled distance from a dab's centre row of the band's row
// nearest it, from row first on (10000.5, outside the circle, for no rows):
// the distances fall toward the centre's two rows and rise beyond them.
float NearestOfBand(float centreY, float k, int first, int last) {
  if (last < first) return 10000.5f;
  float nearest = 1e30f;
  for (const float y : {std::floor(centreY), std::ceil(centreY)}) {
    const float dy =
        (std::clamp(y, static_cast<float>(first), static_cast<float>(last)) - centreY) * k;
    nearest = std::min(nearest, dy * dy);
  }
  return nearest;
}

// The column of a row's first sample inside the dab's circle, or
// kNoColumn, and the sample.
struct SFirstSample {
  int column = kNoColumn;
  int value = 0;
};

// The rows of one dab's probe: what they share (the dab, the grain columns
// every row walks, how a sample is scaled), worked out once, and the look
// at one row.
class CGrainProbeRows {
 public:
  CGrainProbeRows(const SStrokeTarget& target, tCPointF centre, float radius, const tCRect& rect,
                  int scale)
      : m_grain(*target.grain), m_strength(target.grainStrength), m_step(target.grainStep),
        m_centre(centre), m_k(100.0f / radius), m_perK(radius / 100.0f),
        m_scaling{m_strength < 0 ? 255 : 0, m_strength, scale ? 8 : 0},
        m_extremes(GrainExtremesOf(m_strength, scale)) {
    // Only the columns within the dab's circle can count: a squared term of
    // 10000.5 or more already rounds outside it.
    const float reach = std::sqrt(10000.5f) / m_k + 1.0f;
    m_columnFirst = std::max(rect.left, static_cast<int>(std::floor(centre.x - reach)));
    m_columnEnd = std::min(rect.right, static_cast<int>(std::ceil(centre.x + reach)) + 1);
    m_oneRun = m_columnEnd - m_columnFirst <= kGrainRun;
    CGrainPhase column(m_columnFirst, m_step, m_grain.GetWidth());
    m_firstIndex = column.Index();
    m_directOneRun = Direct() && m_oneRun;
    if (m_directOneRun) {
      m_runLook.emplace(m_grain.GetWidth(), m_firstIndex, m_columnEnd - m_columnFirst);
      for (int x = m_columnFirst; x < m_columnEnd; ++x) {
        const float dx = (static_cast<float>(x) - centre.x) * m_k;
        m_runDx2[static_cast<size_t>(x - m_columnFirst)] = dx * dx;
      }
    }
    if (Direct()) return;
    // Every row walks the same grain columns, and every sample is scaled
    // the same way: both are worked out once. One grain pixel a cell needs
    // neither: the columns follow the cells'.
    const size_t count = static_cast<size_t>(std::max(0, m_columnEnd - m_columnFirst));
    m_columns.resize(count);
    for (SGrainColumn& c : m_columns) {
      c.i0 = column.Index();
      c.i1 = c.i0 == m_grain.GetWidth() - 1 ? 0 : c.i0 + 1;
      c.fx = column.Fraction();
      column.Advance();
    }
    for (int v = 0; v < 256; ++v) m_scaled[static_cast<size_t>(v)] = Scaled(v);
    // A grain step of whole pixels has no fractions: each sample is one
    // grain pixel.
    m_whole = std::all_of(m_columns.begin(), m_columns.end(),
                          [](const SGrainColumn& c) { return c.fx == 0; });
    m_values.resize(count + 3);
    m_corners.emplace(count);
    // The share across of each column, the same for every row.
    m_shares.resize(count + 3);
    for (size_t x = 0; x < count; ++x) m_shares[x] = m_columns[x].fx;
  }

  const SGrainExtremes& Extremes() const { return m_extremes; }
  int Step() const { return m_step; }
  float CentreY() const { return m_centre.y; }
  float K() const { return m_k; }
  int GrainHeight() const { return m_grain.GetHeight(); }
  int ColumnFirst() const { return m_columnFirst; }

  // The samples of row y, from column from on, that can still move *r,
  // taken into it. Inlined where it is called: most rows move nothing, and
  // the look that tells so costs less than a call with its set-up.
  [[gnu::always_inline]] void Scan(int y, const CGrainPhase& row, int from, SGrainRange* r) {
    const float dy = (static_cast<float>(y) - m_centre.y) * m_k;
    const float dy2 = dy * dy;
    if (dy2 >= 10000.5f) return;
    // No sample of the row lies nearer the centre than dy2, nor weighs more
    // than the falloff there.
    const int nearest = _mm_cvtss_si32(_mm_set_ss(dy2));
    if (nearest >= kStrokeFalloffEntries) return;
    if (!m_directOneRun || r->high == 0) {
      ScanAnyRow(row, from, dy2, nearest, r);
      return;
    }
    // Only samples near enough the centre can still move the range; a row
    // whose nearest sample lies beyond them is left by its index.
    const int end = EndToMove(*r);
    if (nearest >= end) return;
    ScanWithinOneRun(m_grain.GetRow(row.Index()), dy2, end, StrokeFalloffWeights[nearest],
                     RunChord(dy2, end, from), r);
  }

  // Whether a sample of rows first to last could move an end of the set
  // range r at all: as an end moved toward a sample lands the higher the
  // higher it starts, a range within r that no sample moves r past stays
  // within it.
  bool AnyRowMoves(int first, int last, const SGrainRange& r) {
    const int end = GrainIndexEndToMove(r, m_extremes.lowest, m_extremes.highest);
    if (end == 0) return false;
    // Only the rows near enough the centre for their heaviest sample to
    // move r can (as the rows' own test, with a row to spare).
    const float near = std::sqrt(static_cast<float>(end - 1) + 0.5f) * m_perK + 1.0f;
    const int top = std::max(first, static_cast<int>(std::floor(m_centre.y - near)));
    const int bottom = std::min(last, static_cast<int>(std::ceil(m_centre.y + near)));
    if (bottom < top) return false;
    CGrainPhase row(top, m_step, m_grain.GetHeight());
    if (!m_directOneRun) {
      for (int y = top; y <= bottom; ++y, row.Advance()) {
        SGrainRange passing = r;
        Scan(y, row, m_columnFirst, &passing);
        if (passing.low != r.low || passing.high != r.high) return true;
      }
      return false;
    }
    // One look at the pixels too near r to move it at the heaviest weight
    // of these rows serves them all; the few others are tried on r.
    const float nearest = NearestOfBand(m_centre.y, m_k, top, bottom);
    const int heaviest = StrokeFalloffWeights[std::min(RoundCellValue(nearest), end - 1)];
    const SGrainQuietBytes quiet = GrainQuietBytes(m_strength, m_scaling.shift,
                                                   GrainStillBounds(r.low, r.high, heaviest));
    for (int y = top; y <= bottom; ++y, row.Advance()) {
      const float dy = (static_cast<float>(y) - m_centre.y) * m_k;
      const uint64_t loud = m_runLook->Loud(m_grain.GetRow(row.Index()), quiet) &
                            RunChord(dy * dy, end, m_columnFirst);
      if (loud == 0) continue;
      SGrainRange passing = r;
      WalkOneRun(m_grain.GetRow(row.Index()),
                 {m_runDx2.data(), dy * dy, static_cast<unsigned>(end)}, quiet.anyBelow, loud,
                 &passing);
      if (passing.low != r.low || passing.high != r.high) return true;
    }
    return false;
  }

  // Row y's first sample inside the dab's circle.
  SFirstSample First(int y, const CGrainPhase& row) const {
    const float dy = (static_cast<float>(y) - m_centre.y) * m_k;
    const float dy2 = dy * dy;
    SFirstSample first;
    if (dy2 >= 10000.5f) return first;
    // From a column before the row's chord, as the scan's.
    const float half =
        std::sqrt(static_cast<float>(kStrokeFalloffEntries) + 0.5f - dy2) * m_perK + 1.0f;
    const int x0 = std::max(m_columnFirst, static_cast<int>(std::floor(m_centre.x - half)));
    const SGrainRowScan scan{nullptr, 0, 0, m_centre.x, m_k, dy2};
    const int x = FirstInside(scan, kStrokeFalloffEntries, x0, m_columnEnd);
    if (x == m_columnEnd) return first;
    first.column = x;
    const uint8_t* r0 = m_grain.GetRow(row.Index());
    if (Direct()) {
      first.value =
          Scaled(r0[WrapBelow(m_firstIndex + (x - m_columnFirst), m_grain.GetWidth())]);
      return first;
    }
    const SGrainColumn& c = m_columns[static_cast<size_t>(x - m_columnFirst)];
    const uint8_t* r1 = LowerRow(row);
    first.value = Scaled(GrainStep(GrainStep(r0[c.i0], r0[c.i1], c.fx),
                                   GrainStep(r1[c.i0], r1[c.i1], c.fx), row.Fraction()));
    return first;
  }

 private:
  bool Direct() const { return m_step == 65536; }
  // The grain row below the row's phase, wrapping to the first.
  const uint8_t* LowerRow(const CGrainPhase& row) const {
    return m_grain.GetRow(row.Index() == m_grain.GetHeight() - 1 ? 0 : row.Index() + 1);
  }

  // The scan of any other row: one whose range is still unset, or of a
  // dab wider than a run, or of blended samples.
  [[gnu::noinline]] void ScanAnyRow(const CGrainPhase& row, int from, float dy2, int nearest,
                                    SGrainRange* r) {
    int end = kStrokeFalloffEntries;
    if (r->high != 0) {
      end = GrainIndexEndToMove(*r, m_extremes.lowest, m_extremes.highest);
      if (nearest >= end) return;
    }
    // The row's chord of the circle of those samples, a column wider on each
    // side than the rounding can reach; the scan leaves out the columns at
    // its ends whose index is end or more. Where the dab's columns fit one
    // run of the scan, the chord of the whole circle, which is known before
    // the range the rows before leave, costs no more to scan.
    const float spare = m_oneRun ? 10000.5f : static_cast<float>(end) + 0.5f;
    const float half = std::sqrt(spare - dy2) * m_perK + 1.0f;
    const int x0 = std::max(from, static_cast<int>(std::floor(m_centre.x - half)));
    const int x1 = std::min(m_columnEnd, static_cast<int>(std::ceil(m_centre.x + half)) + 1);
    if (x1 <= x0) return;
    SGrainRowScan scan{m_values.data(), x1 - x0, x0, m_centre.x, m_k, dy2,
                       StrokeFalloffWeights[nearest], end};
    if (Direct()) {
      // One grain pixel a cell: the scan reads the grain row as it lies.
      scan.pixels = m_grain.GetRow(row.Index());
      scan.width = m_grain.GetWidth();
      scan.from = WrapBelow(m_firstIndex + (x0 - m_columnFirst), scan.width);
      scan.scaling = m_scaling;
      ScanGrainRow(scan, r);
      return;
    }
    ScanBlended(scan, row, r);
  }

  // The scan of a row whose samples are blended from the grain pixels
  // around them, on its own, so that the rows of one grain pixel a cell
  // keep less code to themselves.
  void ScanBlended(SGrainRowScan& scan, const CGrainPhase& row, SGrainRange* r) {
    const int count = scan.count;
    const SGrainColumn* c = m_columns.data() + (scan.firstColumn - m_columnFirst);
    const uint8_t* r0 = m_grain.GetRow(row.Index());
    const uint8_t* r1 = LowerRow(row);
    const int fy = row.Fraction();
    if (m_whole && fy == 0) {
      for (int x = 0; x < count; ++x) m_values[static_cast<size_t>(x)] = m_scaled[r0[c[x].i0]];
    } else {
      // The four grain pixels around each sample are read one by one, then
      // blended and scaled four samples at a time.
      SGrainCorners& around = *m_corners;
      for (int x = 0; x < count; ++x) {
        around.upperLeft[x] = r0[c[x].i0];
        around.upperRight[x] = r0[c[x].i1];
      }
      around.shares = m_shares.data() + (scan.firstColumn - m_columnFirst);
      if (fy != 0) {
        for (int x = 0; x < count; ++x) {
          around.lowerLeft[x] = r1[c[x].i0];
          around.lowerRight[x] = r1[c[x].i1];
        }
      }
      BlendGrainRowSse42(around, count, fy, m_scaling, m_values.data());
    }
    ScanGrainRow(scan, r);
  }
  int Scaled(int v) const { return ((v - m_scaling.bias) * m_strength) >> m_scaling.shift; }

  // The pixels that move neither end of a range between still's bounds,
  // kept for the next rows, which mostly ask for the same.
  const SGrainQuietBytes& QuietWithin(const SGrainStillBounds& still) {
    if (still.under != m_still.under || still.over != m_still.over) {
      m_still = still;
      m_quiet = GrainQuietBytes(m_strength, m_scaling.shift, still);
    }
    return m_quiet;
  }

  // The first falloff index whose samples can no longer move the set
  // range r, kept for the next rows, which mostly ask for the same range.
  int EndToMove(const SGrainRange& r) {
    if (r.low != m_endRange.low || r.high != m_endRange.high) {
      m_endRange = r;
      m_end = GrainIndexEndToMove(r, m_extremes.lowest, m_extremes.highest);
    }
    return m_end;
  }

  // Of the run of a dab whose columns fit one, the columns from column from
  // on whose samples, on a row of squared scaled distance dy2, can have a
  // falloff index below end (the chord of those samples, a column wider on
  // each side than the rounding can reach), bit i for column
  // m_columnFirst + i: the others weigh nothing and move no end, and on the
  // rows far from the centre they are much of the run.
  uint64_t RunChord(float dy2, int end, int from) const {
    const float spare = static_cast<float>(end) + 0.5f - dy2;
    if (!(spare > 0.0f)) return 0;
    const float half = std::sqrt(spare) * m_perK + 1.0f;
    const int x0 = std::max(from, static_cast<int>(std::floor(m_centre.x - half)));
    const int x1 = std::min(m_columnEnd, static_cast<int>(std::ceil(m_centre.x + half)) + 1);
    if (x1 <= x0) return 0;
    const int count = x1 - x0;
    const uint64_t bits = count >= kGrainRun ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    return bits << (x0 - m_columnFirst);
  }

  // Row scan of a set range for one grain pixel a cell, the dab's columns
  // within one run, on a row of squared scaled distance dy2: the grain
  // under all of them is looked at as for every row, and the samples of
  // the columns marked in chord that are not quiet walked.
  [[gnu::always_inline]] void ScanWithinOneRun(const uint8_t* pixels, float dy2, int end,
                                               int weightLimit, uint64_t chord, SGrainRange* r) {
    if (chord == 0) return;
    const SGrainQuietBytes& quiet = QuietWithin(GrainStillBounds(r->low, r->high, weightLimit));
    const uint64_t loud = m_runLook->Loud(pixels, quiet) & chord;
    if (loud != 0) {
      WalkOneRun(pixels, {m_runDx2.data(), dy2, static_cast<unsigned>(end)}, quiet.anyBelow, loud,
                 r);
    }
  }

  // The samples marked in loud of a row of one grain pixel a cell, the
  // dab's columns within one run, taken into the set range *r.
  [[gnu::noinline]] void WalkOneRun(const uint8_t* pixels, const SGrainRunWeights& weights,
                                    bool anyBelow, uint64_t loud, SGrainRange* r) const {
    const int from = m_firstIndex;
    if (!m_runLook->Wraps()) {
      const uint8_t* run = pixels + from;
      auto pixelAt = [&](int k) __attribute__((always_inline)) { return Scaled(run[k]); };
      WalkGrainMovers(loud, anyBelow, weights, 0, pixelAt, &r->low, &r->high);
      return;
    }
    const int width = m_grain.GetWidth();
    if (width >= kGrainRun) {
      // The run wraps once: its samples up to the row's end, then those
      // from the row's start, in order, each part read from its own place
      // without a test of the wrap for every sample.
      const int toEnd = width - from;
      const uint64_t beforeEnd = (uint64_t{1} << toEnd) - 1;
      auto beforeAt = [&](int k) __attribute__((always_inline)) { return Scaled(pixels[from + k]); };
      auto afterAt = [&](int k) __attribute__((always_inline)) { return Scaled(pixels[k - toEnd]); };
      WalkGrainMovers(loud & beforeEnd, anyBelow, weights, 0, beforeAt, &r->low, &r->high);
      WalkGrainMovers(loud & ~beforeEnd, anyBelow, weights, 0, afterAt, &r->low, &r->high);
      return;
    }
    auto pixelAt = [&](int k) __attribute__((always_inline)) {
      int at = from + k;
      while (at >= width) at -= width;
      return Scaled(pixels[at]);
    };
    WalkGrainMovers(loud, anyBelow, weights, 0, pixelAt, &r->low, &r->high);
  }

  const CImNav8& m_grain;
  const int m_strength;
  const int m_step;
  const tCPointF m_centre;
  const float m_k;
  // The chords only need a column to spare: multiplied, not divided.
  const float m_perK;
  const SGrainScaling m_scaling;
  // Once the range spans every value a sample can take, no later sample
  // moves it.
  const SGrainExtremes m_extremes;
  int m_columnFirst = 0;
  int m_columnEnd = 0;
  int m_firstIndex = 0;
  bool m_oneRun = false;
  bool m_directOneRun = false;
  // Where those columns lie in every grain row, and their squared scaled
  // distances across.
  std::optional<CGrainRunLook> m_runLook;
  std::array<float, kGrainRun> m_runDx2{};
  SGrainRange m_endRange{1, 0};
  int m_end = 0;
  SGrainStillBounds m_still{1, 0};
  SGrainQuietBytes m_quiet;
  // The steps other than one grain pixel a cell: the columns, the scaled
  // pixels, and room for a row's samples and the pixels around them.
  std::vector<SGrainColumn> m_columns;
  std::array<int, 256> m_scaled;
  bool m_whole = false;
  std::vector<int> m_values;
  std::optional<SGrainCorners> m_corners;
  std::vector<int> m_shares;
};

// The range merged from the bands probed before, when known.
struct SMergedRange {
  bool known = false;
  int low = 0;
  int high = 0;
};

// The range of the rowCount rows from row bandFirst of a dab, which has a
// row inside the circle, probed knowing the range merged before, as it is
// merged: an end of the band's range that provably cannot pass the merged
// one's is held at its extreme once the range is set, so that no sample
// moves it, and left out of the merge (the int range's far end).
SGrainRange ProbeBand(CGrainProbeRows& rows, int bandFirst, int rowCount,
                      const SMergedRange& merged) {
  const float centreY = rows.CentreY(), k = rows.K();
  const int bandLast = bandFirst + rowCount - 1;
  const float nearestOfBand = NearestOfBand(centreY, k, bandFirst, bandLast);
  const int d = rows.Step(), gh = rows.GrainHeight();
  const int lowest = rows.Extremes().lowest, highest = rows.Extremes().highest;
  auto scanRow = [&](int i, const CGrainPhase& row, int from, SGrainRange* r) {
    rows.Scan(bandFirst + i, row, from, r);
  };

  // Once the range is set, each end moves on its own, only ever toward
  // the samples beyond it and never past them, by a step that grows with
  // the sample's distance and weight. Where the band's end provably stays
  // within the merged range it is held at its extreme, which no sample
  // moves, and left out of the merge:
  // - an end the merged range already has at its extreme, from the start;
  // - from row i on, when no sample can take the end past the most that
  //   samples of the falloff at the row nearest the centre, and within the
  //   extremes, could take it to (see GrainHeldFrom).
  SGrainRange range;
  bool heldLow = false, heldHigh = false;
  // The falloff index at a squared scaled distance: as the rows' own test,
  // a squared term of 10000.5 or more lies outside, past every entry. The
  // nearest a sample from row i on lies is the same for every row up to the
  // centre's; past them the rows only draw away, and it lies on row i.
  auto indexAt = [&](float nearest) {
    return nearest < 10000.5f ? RoundCellValue(nearest) : kStrokeFalloffEntries;
  };
  const int steadyRows = static_cast<int>(std::floor(centreY)) - bandFirst;
  const int steadyIndex = indexAt(nearestOfBand);
  auto indexFrom = [&](int i) {
    if (i <= steadyRows) return steadyIndex;
    const float dy = (static_cast<float>(bandFirst + i) - centreY) * k;
    return indexAt(dy * dy);
  };
  // The falloff indexes from which on no sample can take an end of the
  // band's range, from within the merged range, past the merged end.
  const SGrainHeldFrom heldFrom = GrainHeldFrom({merged.low, merged.high}, lowest, highest);
  heldHigh = merged.known && merged.high >= highest;
  heldLow = merged.known && merged.low <= lowest;
  auto hold = [&](int i) __attribute__((always_inline)) {
    if (!merged.known || (heldLow && heldHigh) || range.high == 0) return;
    const int index = indexFrom(i);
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
  CGrainPhase row(bandFirst, d, gh);
  for (int i = 0; i < rowCount && !spansAll(i); ++i, row.Advance()) {
    // The band's first sample sets its range, whatever it weighs, after
    // which the ends it cannot take past the merged range may be held
    // before the rest of its row is scanned (a sample of 0 leaves the
    // range unset, for the rest of the row to set). With no merged range
    // the row is scanned whole.
    int from = rows.ColumnFirst();
    if (merged.known && range.high == 0) {
      const SFirstSample first = rows.First(bandFirst + i, row);
      if (first.column == kNoColumn) continue;
      range = {first.value, first.value};
      from = first.column + 1;
      if (spansAll(i)) break;
    }
    scanRow(i, row, from, &range);
  }
  return {heldLow ? std::numeric_limits<int>::max() : range.low,
          heldHigh ? std::numeric_limits<int>::min() : range.high};
}

// Whether the range of the rowCount rows from row bandFirst, as the plain
// rule leaves it, provably lies within the merged range, which samples
// set: the band's first sample does, and no later one could move the
// merged range's ends. Every step of the band's range then lands within
// them, as the merged ends, moved by the same samples, stay.
bool BandStaysWithin(CGrainProbeRows& rows, int bandFirst, int rowCount,
                     const SMergedRange& merged) {
  if (!merged.known || merged.high <= 0 || merged.low > merged.high) return false;
  CGrainPhase row(bandFirst, rows.Step(), rows.GrainHeight());
  for (int i = 0; i < rowCount; ++i, row.Advance()) {
    const SFirstSample first = rows.First(bandFirst + i, row);
    if (first.column == kNoColumn) continue;
    // A sample of 0 leaves the band's range unset, for a later one to set.
    if (first.value == 0 || first.value < merged.low || first.value > merged.high) return false;
    return !rows.AnyRowMoves(bandFirst + i, bandFirst + rowCount - 1, {merged.low, merged.high});
  }
  return false;
}

}  // namespace

void CToolBase::ProbeGrain(const SStrokeTarget& target, const tCRect& rect, float nibSize,
                           int firstRow, int rowCount, int scale) {
  if (target.grainStrength == 0 || !IsUsableGrain(target.grain)) return;
  const float radius = std::max(1.0f, nibSize / 2.0f);
  const int first = rect.top + firstRow;
  SGrainRange band;
  // A band with no row inside the dab's circle finds no sample: its range
  // ends at 0, the least a sample can be, without a look at the grain.
  if (NearestOfBand(NewHd.point.y, 100.0f / radius, first, first + rowCount - 1) < 10000.5f) {
    CGrainProbeRows rows(target, {NewHd.point.x, NewHd.point.y}, radius, rect, scale);
    band = ProbeBand(rows, first, rowCount, {});
  }
  const auto guard = LockWhileBanded();
  NewHd.grainMax = std::max(NewHd.grainMax, band.high);
  NewHd.grainMin = std::min(NewHd.grainMin, band.low);
}

void CToolBase::ProbeGrainBandsHere(const SStrokeTarget& target, const tCRect& rect,
                                    float nibSize, int scale, const int* starts, int bands) {
  if (target.grainStrength == 0 || !IsUsableGrain(target.grain)) return;
  const float radius = std::max(1.0f, nibSize / 2.0f), k = 100.0f / radius;
  // The bands come in any order, as the merge of their ranges does not
  // depend on it, and each band is probed knowing the range merged from
  // those before. First the bands beyond the dab's circle, which find no
  // sample and end at 0, the least a sample can be; then from the centre
  // outward, nearest first, where the samples weigh most and the range
  // widens soonest, and the bands farther out, whose samples weigh less,
  // can seldom pass it.
  std::array<float, kProbeBands> nearest;
  auto nearestOf = [&](int b) { return nearest[static_cast<size_t>(b)]; };
  auto inside = [&](int b) { return b >= 0 && b < bands && nearestOf(b) < 10000.5f; };
  int centre = 0;
  for (int b = 0; b < bands; ++b) {
    nearest[static_cast<size_t>(b)] =
        NearestOfBand(NewHd.point.y, k, rect.top + starts[b], rect.top + starts[b + 1] - 1);
    if (!inside(b)) {
      NewHd.grainMax = std::max(NewHd.grainMax, 0);
      NewHd.grainMin = std::min(NewHd.grainMin, 0);
    } else if (nearestOf(b) < nearestOf(centre)) {
      centre = b;
    }
  }
  if (!inside(centre)) return;
  const SGrainExtremes extremes = GrainExtremesOf(target.grainStrength, scale);
  CGrainProbeRows rows(target, {NewHd.point.x, NewHd.point.y}, radius, rect, scale);
  // The bands inside, from the centre's outward: the nearer of the next
  // below and the next above, each while inside.
  for (int above = centre - 1, below = centre + 1, b = centre; b >= 0;) {
    if (NewHd.grainMin == extremes.lowest && NewHd.grainMax == extremes.highest) return;
    const SMergedRange merged{true, NewHd.grainMin, NewHd.grainMax};
    const int first = rect.top + starts[b], count = starts[b + 1] - starts[b];
    if (!BandStaysWithin(rows, first, count, merged)) {
      const SGrainRange band = ProbeBand(rows, first, count, merged);
      NewHd.grainMax = std::max(NewHd.grainMax, band.high);
      NewHd.grainMin = std::min(NewHd.grainMin, band.low);
    }
    const bool up = inside(above), down = inside(below);
    if (up && (!down || nearestOf(above) < nearestOf(below))) {
      b = above--;
    } else {
      b = down ? below++ : -1;
    }
  }
}
