// Compiled with AVX2 enabled (see CMakeLists.txt). Sixteen halves go
// through each pass per register: a row along itself between two copies
// padded with its end values, eight columns down the image or gathered
// into lanes[y * 8 + column] as whole elements. One half alone is joined
// with itself, two lines to an element, so that it fills the same lanes.
#include <immintrin.h>

#include <algorithm>
#include <utility>

#include "framework/imaging/BlurPairedHalves.h"
#include "framework/imaging/BlurChainPassAvx2.h"

namespace {

using blur_lanes::ChainPass;
using blur_lanes::ChainPassesTwoThenOne;
using blur_lanes::CopyLanes;
using blur_lanes::Load;
using blur_lanes::Store;

// (quarter (left + right) + (65536 - 2 quarter) value) >> 16 of sixteen
// halves, written as value + (quarter (left + right - 2 value) >> 16): the
// same number, whose product fits a signed 32 bits. The halves less 32768
// leave that difference as it is and fit signed 16 bits, so the products
// are taken in pairs and summed in 32 bits, and the shifted sums fit
// signed 16 bits again.
struct SWeighted {
  __m256i quarters;
  __m256i minusQuarters;
  explicit SWeighted(int weight) {
    const auto quarter = static_cast<short>(static_cast<uint32_t>(weight) >> 2);
    quarters = _mm256_set1_epi16(quarter);
    minusQuarters = _mm256_set1_epi16(static_cast<short>(-quarter));
  }
  __m256i operator()(__m256i left, __m256i value, __m256i right) const {
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i l = _mm256_xor_si256(left, bias), r = _mm256_xor_si256(right, bias),
                  v = _mm256_xor_si256(value, bias);
    const __m256i low =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(l, r), quarters),
                         _mm256_madd_epi16(_mm256_unpacklo_epi16(v, v), minusQuarters));
    const __m256i high =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(l, r), quarters),
                         _mm256_madd_epi16(_mm256_unpackhi_epi16(v, v), minusQuarters));
    return _mm256_add_epi16(
        value, _mm256_packs_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16)));
  }
};

// (a + b) >> 1 of 16-bit values without their carry.
__m256i FloorAverage(__m256i a, __m256i b) {
  return _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srli_epi16(_mm256_xor_si256(a, b), 1));
}

// (left + 2 value + right + 2) >> 2 is the rounded average of value and
// the floored average of the sides, and without the 2 the floored one:
// the bit the sides' average drops never reaches the result.
struct SRoundedBinomial {
  __m256i operator()(__m256i left, __m256i value, __m256i right) const {
    return _mm256_avg_epu16(FloorAverage(left, right), value);
  }
};
struct STruncatedBinomial {
  __m256i operator()(__m256i left, __m256i value, __m256i right) const {
    return FloorAverage(FloorAverage(left, right), value);
  }
};

// The line filters' passes over a line of count elements: the weighted
// one at the first spacing, then the binomial ones down to 1, spacings
// beyond the line halved to it with full weight.
struct SLinePasses {
  int step;
  int weight;
  SLinePasses(int count, int firstStep, int firstWeight) : step(firstStep), weight(firstWeight) {
    while (count < step) {
      step >>= 1;
      weight = 65536;
    }
  }
  int Count() const {
    int passes = weight != 0 ? 1 : 0;
    for (int spacing = step / 2; spacing >= 1; spacing /= 2) ++passes;
    return passes;
  }
  // Each pass in order, told its spacing, its tap and whether it is the
  // last.
  template <class PassAt, class Binomial>
  void Run(PassAt pass, Binomial binomial) const {
    const int last = Count() - 1;
    int index = 0;
    if (weight != 0) pass(step, SWeighted(weight), index++ == last);
    for (int spacing = step / 2; spacing >= 1; spacing /= 2) pass(spacing, binomial, index++ == last);
  }
};

// count (8 or more) copies of value from first, eight at a time, the last
// eight overlapping the ones before.
void FillPad(uint32_t* first, int count, uint32_t value) {
  const __m256i eight = _mm256_set1_epi32(static_cast<int>(value));
  for (int i = 0; i + 8 < count; i += 8) Store(first + i, eight);
  Store(first + count - 8, eight);
}

// Rows whose pitch is a multiple of this many elements fall on a few cache
// sets, so that a column would be fetched again for every pass.
constexpr ptrdiff_t kCrowdedPitch = 128;

// One row through the passes. The row is copied into room, padded on both
// sides by more than the first spacing with its end values as they were
// before the first pass; each pass reads that copy and writes the next,
// padded alike, eight elements at a time, and the last writes the row.
void FilterRow(uint32_t* row, int count, const SLinePasses& passes, uint32_t* room) {
  const int total = passes.Count();
  if (total == 0) return;
  const uint32_t firstValue = row[0], lastValue = row[count - 1];
  const int pad = passes.step + 8;
  uint32_t* in = room + pad;
  uint32_t* out = in + count + 2 * pad;
  // The second copy is read from the second pass on.
  for (uint32_t* copy : {in, out}) {
    if (copy == out && total < 2) break;
    FillPad(copy - pad, pad, firstValue);
    FillPad(copy + count, pad, lastValue);
  }
  std::copy_n(row, count, in);
  // A row of eight or more ends with eight elements that overlap the ones
  // before: each pass reads one copy and writes another, so the overlap
  // is written twice with the same values. A mask, which takes far longer
  // here, is left for shorter rows, so that no pass writes past the row or
  // over a copy's padding.
  const int whole = count / 8 * 8;
  const __m256i tail =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(count - whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  passes.Run([&](int spacing, auto tap, bool last) {
    uint32_t* to = last ? row : out;
    const auto at = [&](int i) {
      return tap(Load(in + i - spacing), Load(in + i), Load(in + i + spacing));
    };
    for (int i = 0; i < whole; i += 8) Store(to + i, at(i));
    if (whole < count) {
      if (whole > 0)
        Store(to + count - 8, at(count - 8));
      else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(to), tail, at(0));
    }
    std::swap(in, out);
  }, SRoundedBinomial());
}

}  // namespace

void BlurPairedHalvesRowsAvx2(uint32_t* first, ptrdiff_t stride, int lines, int count, int step,
                              int weight, uint32_t* room) {
  if (count <= 0 || step <= 0) return;
  const SLinePasses passes(count, step, weight);
  for (int line = 0; line < lines; ++line) FilterRow(first + line * stride, count, passes, room);
}

void BlurPairedHalvesColumnsAvx2(uint32_t* first, ptrdiff_t stride, int lines, int count, int step,
                                 int weight, uint32_t* room) {
  if (count <= 0 || step <= 0) return;
  const auto row = [&](int y) { return first + y * stride; };
  // Eight columns are filtered where they lie unless their rows crowd the
  // cache; others go through lanes[y * 8 + column], fewer than eight
  // leaving their lanes at 0, which the passes keep apart from the others.
  const bool inPlace = lines == 8 && stride % kCrowdedPitch != 0;
  uint32_t* lanes = inPlace ? first : room;
  const ptrdiff_t pitch = inPlace ? stride : 8;
  if (!inPlace) {
    if (lines < 8) std::fill_n(room, 8 * count, 0u);
    for (int y = 0; y < count; ++y) CopyLanes(row(y), room + y * 8, lines);
  }
  // The ends as they were before the first pass, for every pass.
  const __m256i before = Load(lanes);
  const __m256i after = Load(lanes + (count - 1) * pitch);
  const SLinePasses passes(count, step, weight);
  const STruncatedBinomial binomial;
  // Passes that end at spacings 2 and 1 take those two in one walk.
  const bool lastTwoTogether = passes.step > 2 || (passes.step == 2 && passes.weight != 0);
  passes.Run([&](int spacing, auto tap, bool) {
    if (!lastTwoTogether || spacing > 2) {
      ChainPass(lanes, pitch, count, spacing, before, after, tap);
    } else if (spacing == 2) {
      ChainPassesTwoThenOne(lanes, pitch, count, before, after, tap, binomial);
    }
  }, binomial);
  if (!inPlace) {
    for (int y = 0; y < count; ++y) CopyLanes(room + y * 8, row(y), lines);
  }
}

namespace {

// Eight elements' halves at bits, as 32-bit values.
__m256i HalfAt(__m256i elements, __m128i bits) {
  return _mm256_and_si256(_mm256_srl_epi32(elements, bits), _mm256_set1_epi32(0xFFFF));
}
// Two sets of eight values as the low and high halves of eight elements.
__m256i Paired(__m256i low, __m256i high) {
  return _mm256_or_si256(low, _mm256_slli_epi32(high, 16));
}

// count elements to each of whose half from shift (a value of a line)
// the element at the same place of partner (a value of another line of
// the same length), or 0 without a partner, is joined as the high half.
void JoinLines(const uint32_t* line, const uint32_t* partner, int count, int shift, uint32_t* to) {
  const __m128i bits = _mm_cvtsi32_si128(shift);
  int x = 0;
  if (partner) {
    for (; x + 8 <= count; x += 8)
      Store(to + x, Paired(HalfAt(Load(line + x), bits), HalfAt(Load(partner + x), bits)));
  }
  for (; x < count; ++x)
    to[x] = ((line[x] >> shift) & 0xFFFFu) | (partner ? ((partner[x] >> shift) & 0xFFFFu) << 16 : 0u);
}

}  // namespace

size_t BlurHalfInPairsRoom(int width, int height) {
  return static_cast<size_t>((height + 1) / 2) * width +
         static_cast<size_t>(height) * ((width + 1) / 2);
}

void BlurHalfInPairsAvx2(uint32_t* top, ptrdiff_t stride, int width, int height, int shift,
                         int step, int weight, uint32_t* pairs, uint32_t* room) {
  if (width <= 0 || height <= 0 || step <= 0) return;
  const int pairedRows = (height + 1) / 2;
  const int pairedColumns = (width + 1) / 2;
  uint32_t* rows = pairs;
  uint32_t* columns = pairs + static_cast<ptrdiff_t>(pairedRows) * width;
  const auto inImage = [&](int y) { return top + y * stride; };
  for (int y = 0; y < pairedRows; ++y) {
    const int partner = y + pairedRows;
    JoinLines(inImage(y), partner < height ? inImage(partner) : nullptr, width, shift,
              rows + y * width);
  }
  for (int y = 0; y < pairedRows; y += 8)
    BlurPairedHalvesRowsAvx2(rows + y * width, width, std::min(8, pairedRows - y), width, step,
                             weight, room);
  // Each row of the image, now blurred along, is the low or high half of a
  // row of pairs; its columns are joined as the rows were.
  const int partnered = width - pairedColumns;
  for (int y = 0; y < height; ++y) {
    const bool low = y < pairedRows;
    const uint32_t* blurred = rows + (low ? y : y - pairedRows) * width;
    const __m128i bits = _mm_cvtsi32_si128(low ? 0 : 16);
    uint32_t* to = columns + y * pairedColumns;
    int x = 0;
    for (; x + 8 <= partnered; x += 8)
      Store(to + x, Paired(HalfAt(Load(blurred + x), bits),
                           HalfAt(Load(blurred + pairedColumns + x), bits)));
    const int half = low ? 0 : 16;
    for (; x < pairedColumns; ++x) {
      const uint32_t right = x < partnered ? (blurred[pairedColumns + x] >> half) & 0xFFFFu : 0u;
      to[x] = ((blurred[x] >> half) & 0xFFFFu) | right << 16;
    }
  }
  for (int x = 0; x < pairedColumns; x += 8)
    BlurPairedHalvesColumnsAvx2(columns + x, pairedColumns, std::min(8, pairedColumns - x), height,
                                step, weight, room);
  // The half put back, the other kept.
  const __m128i bits = _mm_cvtsi32_si128(shift);
  const __m256i place = _mm256_sll_epi32(_mm256_set1_epi32(0xFFFF), bits);
  const uint32_t keep = ~(0xFFFFu << shift);
  const auto putBack = [&](uint32_t* row, const uint32_t* pairRow, int count, int half) {
    const __m128i from = _mm_cvtsi32_si128(half);
    int x = 0;
    for (; x + 8 <= count; x += 8)
      Store(row + x, _mm256_or_si256(_mm256_andnot_si256(place, Load(row + x)),
                                     _mm256_sll_epi32(HalfAt(Load(pairRow + x), from), bits)));
    for (; x < count; ++x) row[x] = (row[x] & keep) | ((pairRow[x] >> half) & 0xFFFFu) << shift;
  };
  for (int y = 0; y < height; ++y) {
    const uint32_t* pairRow = columns + y * pairedColumns;
    putBack(inImage(y), pairRow, pairedColumns, 0);
    putBack(inImage(y) + pairedColumns, pairRow, partnered, 16);
  }
}
