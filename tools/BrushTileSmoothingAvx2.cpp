// The brush tile's smoothing two cells to a register: compiled with AVX2
// (see CMakeLists.txt). A cell's eight bytes are eight 16-bit lanes, as in
// the plain form; a register holds two neighbouring cells, and a line's
// ends and a cell left over from the pairs take the plain form's steps.
#include <immintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/BrushTileSmoothing.h"
#include "tools/BrushTileSmoothingWalk.h"

namespace {

// One row of the box as lanes, eight values a cell.
struct alignas(32) SRowLanes {
  uint16_t values[8 * 80];
};
// Colour and metallic come from the lanes; the depth (and along rows the
// wet and shine byte) stays as the cell had it.
constexpr int64_t kSmoothedBytes = static_cast<int64_t>(0xFF000000FFFFFFFFull);
constexpr int64_t kDepthBytes = 0x0000FFFF00000000ll;
constexpr int64_t kDepthAndShineBytes = 0x00FFFFFF00000000ll;

// One cell's lanes, in the low half of a 128-bit register.
__m128i Lanes1(const CPaintCell* cell) {
  return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell)));
}
// Two neighbouring cells' lanes.
__m256i Lanes2(const CPaintCell* cells) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)));
}

__m128i Halve1(__m128i a, __m128i b) { return _mm_srli_epi16(_mm_add_epi16(a, b), 1); }
__m256i Halve2(__m256i a, __m256i b) { return _mm256_srli_epi16(_mm256_add_epi16(a, b), 1); }
__m128i Smooth1(__m128i p, __m128i o, __m128i n, __m128i round) {
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(p, n), _mm_add_epi16(_mm_slli_epi16(o, 1), round)), 2);
}
__m256i Smooth2(__m256i p, __m256i o, __m256i n, __m256i round) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(p, n), _mm256_add_epi16(_mm256_slli_epi16(o, 1), round)),
      2);
}

// The lanes into the cells, with the kept bytes from the cells as they are.
void Store1(__m128i lanes, int64_t kept, CPaintCell* out) {
  auto* at = reinterpret_cast<__m128i*>(out);
  const __m128i bytes =
      _mm_and_si128(_mm_packus_epi16(lanes, lanes), _mm_set1_epi64x(kSmoothedBytes));
  const __m128i old = _mm_and_si128(_mm_loadl_epi64(at), _mm_set1_epi64x(kept));
  _mm_storel_epi64(at, _mm_or_si128(bytes, old));
}
void Store2(__m256i lanes, int64_t kept, CPaintCell* out) {
  auto* at = reinterpret_cast<__m128i*>(out);
  // Packing keeps each cell in its own half; the two cells' bytes are then
  // brought together.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lanes, lanes), 0xD8);
  const __m128i bytes =
      _mm_and_si128(_mm256_castsi256_si128(packed), _mm_set1_epi64x(kSmoothedBytes));
  const __m128i old = _mm_and_si128(_mm_loadu_si128(at), _mm_set1_epi64x(kept));
  _mm_storeu_si128(at, _mm_or_si128(bytes, old));
}

// Lanes of cell x in a row buffer of 8 values a cell.
__m128i* At1(uint16_t* lanes, int x) { return reinterpret_cast<__m128i*>(lanes + 8 * x); }
__m256i* At2(uint16_t* lanes, int x) { return reinterpret_cast<__m256i*>(lanes + 8 * x); }

// A row's cells as lanes, smoothed along the row where it has 3 or more.
void SmoothedRow(const CPaintCell* row, int count, uint16_t* lanes) {
  if (count < 3) {
    for (int x = 0; x < count; ++x) _mm_storeu_si128(At1(lanes, x), Lanes1(row + x));
    return;
  }
  const __m128i round1 = _mm_setr_epi16(2, 2, 2, 2, 0, 0, 0, 1);
  const __m256i round2 = _mm256_setr_epi16(2, 2, 2, 2, 0, 0, 0, 1, 2, 2, 2, 2, 0, 0, 0, 1);
  _mm_storeu_si128(At1(lanes, 0), Halve1(Lanes1(row), Lanes1(row + 1)));
  int x = 1;
  for (; x + 2 < count; x += 2) {
    _mm256_storeu_si256(At2(lanes, x),
                        Smooth2(Lanes2(row + x - 1), Lanes2(row + x), Lanes2(row + x + 1), round2));
  }
  for (; x + 1 < count; ++x) {
    _mm_storeu_si128(At1(lanes, x),
                     Smooth1(Lanes1(row + x - 1), Lanes1(row + x), Lanes1(row + x + 1), round1));
  }
  _mm_storeu_si128(At1(lanes, count - 1), Halve1(Lanes1(row + count - 2), Lanes1(row + count - 1)));
}

// A row's cells from the row-smoothed lanes of it and of the rows around
// it, smoothed across (above null in the first row, below null in the
// last); the wet and shine byte becomes 0.
void SmoothAcross(uint16_t* above, uint16_t* own, uint16_t* below, int count, CPaintCell* row) {
  const __m128i round1 = _mm_setr_epi16(2, 2, 2, 2, 0, 0, 0, 2);
  const __m256i round2 = _mm256_setr_epi16(2, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 2);
  const auto two = [&](int x) {
    const __m256i o = _mm256_loadu_si256(At2(own, x));
    if (!above) return Halve2(o, _mm256_loadu_si256(At2(below, x)));
    if (!below) return Halve2(_mm256_loadu_si256(At2(above, x)), o);
    return Smooth2(_mm256_loadu_si256(At2(above, x)), o, _mm256_loadu_si256(At2(below, x)), round2);
  };
  const auto one = [&](int x) {
    const __m128i o = _mm_loadu_si128(At1(own, x));
    if (!above) return Halve1(o, _mm_loadu_si128(At1(below, x)));
    if (!below) return Halve1(_mm_loadu_si128(At1(above, x)), o);
    return Smooth1(_mm_loadu_si128(At1(above, x)), o, _mm_loadu_si128(At1(below, x)), round1);
  };
  int x = 0;
  for (; x + 2 <= count; x += 2) Store2(two(x), kDepthBytes, row + x);
  for (; x < count; ++x) Store1(one(x), kDepthBytes, row + x);
}

}  // namespace

void SmoothBrushCellsAvx2(CPaintCell* top, ptrdiff_t stride, int side, int rows) {
  WalkBrushRows<SRowLanes>(
      top, stride, side, rows,
      [](const CPaintCell* row, int count, SRowLanes* lanes) {
        SmoothedRow(row, count, lanes->values);
      },
      [](SRowLanes* above, SRowLanes* own, SRowLanes* below, int count, CPaintCell* row) {
        SmoothAcross(above ? above->values : nullptr, own->values, below ? below->values : nullptr,
                     count, row);
      },
      [](SRowLanes* own, int count, CPaintCell* row) {
        for (int x = 0; x < count; ++x) {
          Store1(_mm_loadu_si128(At1(own->values, x)), kDepthAndShineBytes, row + x);
        }
      });
}
