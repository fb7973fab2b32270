/*
 * Maps the canvas cells around a stroke point into the nib image and wetness mask, and prepares
 * that mask for painting. MeasureWetNibBox comes first; CWetNibPlaces and CMaskPositions turn its
 * sizes into tables by offset, with reverse tables telling where a nib column or mask position is
 * first reached. NormaliseWetnessMask rewrites the mask in place, while CWetMaskSpans keeps a
 * snapshot of the columns that reach a threshold, so a later change to the mask needs new spans.
 */
#include "tools/WetNibBox.h"

#include <smmintrin.h>

#include <algorithm>

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "tools/base/CellRounding.h"

// Column V lands on (O + 2) / 2, the middle of the nib box. Multiplying before dividing keeps the
// position whole where O equals N.
float SWetNibBox::NibX(int cx) const {
  return static_cast<float>(O) * static_cast<float>(cx - V) / static_cast<float>(N) +
         static_cast<float>(kCentre - nibBox.left);
}

float SWetNibBox::NibY(int cy) const {
  return static_cast<float>(O) * static_cast<float>(cy - U) / static_cast<float>(N) +
         static_cast<float>(kCentre - nibBox.top);
}

SWetNibBox MeasureWetNibBox(float nibSize, float x, float y, int width, int height) {
  SWetNibBox g;
  g.x = x;
  g.y = y;
  g.nibSize = nibSize;
  g.half = nibSize / 2.0f;
  // A nib of 76 gives N = O = 78, one to one; a nib of 100 gives N = 102, O = 78 and a ratio of
  // about 0.76.
  g.N = std::max(10, RoundCellValue(nibSize) + 2);
  g.O = std::min(SWetNibBox::kMostScaled, g.N);
  g.ratio = static_cast<float>(g.O) / static_cast<float>(g.N);
  g.V = RoundCellValue(x);
  g.U = RoundCellValue(y);
  g.l = g.N / 2;
  const int left = g.V - (g.N >> 1), top = g.U - (g.N >> 1);
  g.box = {std::max(left, 0), std::max(top, 0), std::min(left + g.N, width),
           std::min(top + g.N, height)};
  const int corner = SWetNibBox::kCentre - (g.NibSide() >> 1);
  g.nibBox = {corner, corner, corner + g.NibSide(), corner + g.NibSide()};
  return g;
}

void CWetNibPlaces::Measure(const SWetNibBox& g) {
  // The tables hold for any stroke point: left + k - V is k - (N >> 1) whatever V is.
  if (g.N == m_N && g.O == m_O) return;
  m_N = g.N;
  m_O = g.O;
  m_places.resize(static_cast<size_t>(g.N));
  const int side = g.NibSide();
  const int left = g.V - (g.N >> 1);
  for (int k = 0; k < g.N; ++k) {
    const float position = g.NibX(left + k);
    m_places[static_cast<size_t>(k)] = {
        std::clamp(RoundCellValue(position), 0, side - 1),
        std::clamp(RoundCellValue(position * 65536.0f), 0, (side - 1) << 16)};
  }
  // Both nib columns grow with the place.
  const bool scaled = g.O != g.N;
  const auto column = [&](int k) {
    const SNibPlace& p = m_places[static_cast<size_t>(k)];
    return scaled ? FixedIndex(p.fixed) : p.index;
  };
  m_firstReaching.resize(static_cast<size_t>(side + 1));
  // k carries on from one v to the next, so this is a single pass over the places. The entry for v
  // = side lies past every column and holds N, meaning none.
  for (int v = 0, k = 0; v <= side; ++v) {
    while (k < g.N && column(k) < v) ++k;
    m_firstReaching[static_cast<size_t>(v)] = k;
  }
}

CMaskPositions::CMaskPositions(const SWetNibBox& g) : m_positions(static_cast<size_t>(g.N)) {
  for (int offset = 0; offset < g.N; ++offset) {
    // Integer division truncates toward zero, so the centre gathers extra offsets: with N = 102
    // and O = 78, offsets 50, 51 and 52 give 40, while 49 gives 39 and 53 gives 41.
    m_positions[static_cast<size_t>(offset)] = SWetNibBox::kCentre + ((offset - g.l) * g.O) / g.N;
  }
  for (int position = 0, offset = 0; position <= SWetNibBox::kImageSide; ++position) {
    while (offset < g.N && m_positions[static_cast<size_t>(offset)] < position) ++offset;
    m_firstReaching[position] = offset;
  }
}

namespace {

// The largest value of a row, eight values at a time.
uint32_t RowTop(const uint16_t* row, int width) {
  __m128i top8 = _mm_setzero_si128();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    top8 = _mm_max_epu16(top8, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
  }
  // The largest of the eight lanes: the least of their complements.
  const uint32_t lanes =
      0xFFFFu -
      static_cast<uint32_t>(
          _mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(top8, _mm_set1_epi16(-1)))) & 0xFFFFu);
  uint32_t top = lanes;
  for (; x < width; ++x) top = std::max<uint32_t>(top, row[x]);
  return top;
}

// value * 65535 / top by a multiply with the reciprocal, set right by one
// where its rounding missed: a division per cell costs more.
uint32_t Stretched(uint32_t value, uint32_t top, uint64_t reciprocal) {
  // Fits 32 bits, being at most 65535 * 65535; (q + 1) * top fits too as long as value is at most
  // top.
  const uint32_t scaled = value * 65535u;
  // The reciprocal is rounded down, so q is right or one short: value 3 with top 3 gives 65534
  // here, and since 65535 * 3 <= 196605 the next line lifts it to 65535.
  uint32_t q = static_cast<uint32_t>((scaled * reciprocal) >> 32);
  if ((q + 1) * top <= scaled) ++q;
  return q;
}

// The same for four values in 32-bit lanes; the reciprocal fits 32 bits
// from a top of 2 on.
__m128i Stretched4(__m128i values, __m128i top, __m128i reciprocal) {
  const __m128i scaled = _mm_sub_epi32(_mm_slli_epi32(values, 16), values);
  // _mm_mul_epu32 multiplies lanes 0 and 2 only. Lanes 1 and 3 are shifted down for a second
  // product, whose high halves already lie where the 0xCC blend takes them.
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(scaled, reciprocal), 32);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(scaled, 32), reciprocal);
  __m128i q = _mm_blend_epi16(even, odd, 0xCC);
  const __m128i next = _mm_mullo_epi32(_mm_add_epi32(q, _mm_set1_epi32(1)), top);
  // next <= scaled, unsigned: the larger of the two is scaled.
  const __m128i short_ = _mm_cmpeq_epi32(_mm_max_epu32(next, scaled), scaled);
  return _mm_sub_epi32(q, short_);
}

}  // namespace

void NormaliseWetnessMask(CImNav16& mask) {
  const int width = mask.GetWidth();
  if (width <= 0) return;
  uint32_t top = 0;
  for (int y = 0; y < mask.GetHeight(); ++y) top = std::max(top, RowTop(mask.GetRow(y), width));
  if (top == 0 || top >= 65535u) return;
  const uint64_t reciprocal = (uint64_t{1} << 32) / top;
  // A top of 1 makes the reciprocal 2^32, which the cast below cuts to 0, so the scalar loop then
  // does whole rows with the 64-bit value.
  const bool lanes = top >= 2;
  const __m128i top4 = _mm_set1_epi32(static_cast<int>(top));
  const __m128i reciprocal4 = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(reciprocal)));
  for (int y = 0; y < mask.GetHeight(); ++y) {
    uint16_t* row = mask.GetRow(y);
    int x = 0;
    for (; lanes && x + 8 <= width; x += 8) {
      auto* at = reinterpret_cast<__m128i*>(row + x);
      const __m128i values = _mm_loadu_si128(at);
      const __m128i low = Stretched4(_mm_cvtepu16_epi32(values), top4, reciprocal4);
      const __m128i high =
          Stretched4(_mm_cvtepu16_epi32(_mm_srli_si128(values, 8)), top4, reciprocal4);
      _mm_storeu_si128(at, _mm_packus_epi32(low, high));
    }
    for (; x < width; ++x) row[x] = static_cast<uint16_t>(Stretched(row[x], top, reciprocal));
  }
}

namespace {

// The lanes of eight values that reach least, two mask bits a lane.
int Reaching(const uint16_t* values, __m128i least) {
  // There is no unsigned 16-bit >= in SSE; the larger of v and least equals v exactly where v
  // reaches least.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_max_epu16(v, least), v));
}

// The first position of the row that reaches least, width where none does.
int FirstReaching(const uint16_t* row, int width, uint32_t least) {
  const __m128i least8 = _mm_set1_epi16(static_cast<int16_t>(least));
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    // If lane 3 is the first to reach, bits 6 and 7 are set, and 6 / 2 gives back 3.
    if (const int bits = Reaching(row + x, least8)) return x + __builtin_ctz(bits) / 2;
  }
  while (x < width && row[x] < least) ++x;
  return x;
}

// The last position from first on that reaches least; first where no later
// one does.
int LastReaching(const uint16_t* row, int first, int width, uint32_t least) {
  const __m128i least8 = _mm_set1_epi16(static_cast<int16_t>(least));
  int end = width;
  // Blocks stay wholly to the right of first, so none reads before the row. The last eight cells
  // or fewer go singly and stop at first at the latest.
  for (; end - 8 > first; end -= 8) {
    if (const int bits = Reaching(row + end - 8, least8)) {
      return end - 8 + (31 - __builtin_clz(static_cast<unsigned>(bits))) / 2;
    }
  }
  int last = end - 1;
  while (last > first && row[last] < least) --last;
  return last;
}

}  // namespace

CWetMaskSpans::CWetMaskSpans(const CImNav16& mask, uint32_t least)
    : m_rows(std::min(mask.GetHeight(), SWetNibBox::kImageSide)) {
  const int width = mask.GetWidth();
  for (int y = 0; y < m_rows; ++y) {
    // Cut to 16 bits for the lanes, 65536 would become 0 and every cell would match.
    if (least > 65535u) {
      m_first[y] = width;
      m_last[y] = -1;
      continue;
    }
    const uint16_t* row = mask.GetRow(y);
    const int first = FirstReaching(row, width, least);
    m_first[y] = first;
    m_last[y] = first < width ? LastReaching(row, first, width, least) : -1;
  }
}

void CWetMaskSpans::RowsSpan(int iy, bool withBelow, int* first, int* last) const {
  *first = m_first[iy];
  *last = m_last[iy];
  // The two spans become one range, gap included: 10..20 and 30..35 give 10..35.
  if (withBelow && iy + 1 < m_rows && m_first[iy + 1] <= m_last[iy + 1]) {
    if (*first > *last) {
      *first = m_first[iy + 1];
      *last = m_last[iy + 1];
    } else {
      *first = std::min(*first, m_first[iy + 1]);
      *last = std::max(*last, m_last[iy + 1]);
    }
  }
}
