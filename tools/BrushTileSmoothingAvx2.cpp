// The brush tile's smoothing four cells to a register: compiled with AVX2
// (see CMakeLists.txt). A cell's eight bytes stay bytes, and the [1 2 1] / 4
// steps are made of byte averages, which round up: with
// floor(a, c) = avg(a, c) less the low bit of a ^ c,
//   (a + 2b + c + 2) >> 2 = avg(floor(a, c), b),
//   (a + 2b + c + 1) >> 2 = the same, less 1 where a + c is even and
//                           floor(a, c) + b is odd,
// and a line's ends are floor(a, b). Lines too short for four cells, and a
// line's last cells, are worked one cell at a time, the last four again
// where they overlap: a step gives the same bytes when it is repeated.
#include <immintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/BrushTileSmoothing.h"
#include "tools/BrushTileSmoothingWalk.h"

namespace {

// One row of the box smoothed along itself, a cell's eight bytes each.
struct alignas(32) SRowBytes {
  uint64_t cells[80];
};
// Colour and metallic come from the smoothing; the depth (and along rows
// the wet and shine byte) stays as the cell had it.
constexpr int64_t kSmoothedBytes = static_cast<int64_t>(0xFF000000FFFFFFFFull);
constexpr int64_t kDepthBytes = 0x0000FFFF00000000ll;
constexpr int64_t kDepthAndShineBytes = 0x00FFFFFF00000000ll;
// The low bit of the metallic byte, whose step along rows rounds with + 1.
constexpr int64_t kMetallicLowBit = 0x0100000000000000ll;

// The byte steps on one cell (the low half of a 128-bit register) or four
// (a 256-bit one).
__m128i Avg(__m128i a, __m128i b) { return _mm_avg_epu8(a, b); }
__m256i Avg(__m256i a, __m256i b) { return _mm256_avg_epu8(a, b); }
__m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
__m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
__m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
__m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
__m128i AndNot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
__m256i AndNot(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }
__m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
__m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
__m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
__m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi8(a, b); }
template <class V>
V Each(int64_t cell);
template <>
__m128i Each<__m128i>(int64_t cell) {
  return _mm_set1_epi64x(cell);
}
template <>
__m256i Each<__m256i>(int64_t cell) {
  return _mm256_set1_epi64x(cell);
}

struct SOne {
  using V = __m128i;
  static constexpr int kCells = 1;
  static V Load(const void* at) { return _mm_loadl_epi64(static_cast<const __m128i*>(at)); }
  static void Store(void* at, V v) { _mm_storel_epi64(static_cast<__m128i*>(at), v); }
};
struct SFour {
  using V = __m256i;
  static constexpr int kCells = 4;
  static V Load(const void* at) { return _mm256_loadu_si256(static_cast<const __m256i*>(at)); }
  static void Store(void* at, V v) { _mm256_storeu_si256(static_cast<__m256i*>(at), v); }
};

// (a + b) >> 1 on each byte. This and the steps below are inlined into
// the walk's loops, whose constants then stay in registers.
template <class V>
[[gnu::always_inline]] inline V Floor(V a, V b) {
  return Sub(Avg(a, b), And(Xor(a, b), Each<V>(0x0101010101010101ll)));
}

// Along a row: + 2 for the colour, + 1 for the metallic.
template <class V>
[[gnu::always_inline]] inline V SmoothAlong(V before, V own, V after) {
  const V half = Floor(before, after);
  const V rounded = Avg(half, own);
  const V evenSum = AndNot(Xor(before, after), Xor(half, own));
  return Sub(rounded, And(evenSum, Each<V>(kMetallicLowBit)));
}

// The smoothed bytes into the cells at `at`, with the kept bytes from the
// cells as they are.
template <class Width>
[[gnu::always_inline]] inline void StoreKept(typename Width::V smoothed, int64_t kept,
                                             CPaintCell* at) {
  using V = typename Width::V;
  Width::Store(at, Or(And(smoothed, Each<V>(kSmoothedBytes)), And(Width::Load(at), Each<V>(kept))));
}

// The cells from x on, Width's count of them, of a row smoothed along.
template <class Width>
[[gnu::always_inline]] inline void AlongAt(const CPaintCell* row, int x, uint64_t* out) {
  Width::Store(out + x, SmoothAlong(Width::Load(row + x - 1), Width::Load(row + x),
                                    Width::Load(row + x + 1)));
}

// four(x) over the cells first .. first + count - 1 in fours, the last
// four again where count is not a multiple of four; one(x) for each cell
// where count is below 4.
template <class Four, class One>
void InFours(int first, int count, Four&& four, One&& one) {
  if (count < 4) {
    for (int x = first; x < first + count; ++x) one(x);
    return;
  }
  int x = first;
  for (; x + 4 <= first + count; x += 4) four(x);
  if (x < first + count) four(first + count - 4);
}

void SmoothedRow(const CPaintCell* row, int count, uint64_t* out) {
  if (count < 3) {
    for (int x = 0; x < count; ++x) SOne::Store(out + x, SOne::Load(row + x));
    return;
  }
  SOne::Store(out, Floor(SOne::Load(row), SOne::Load(row + 1)));
  InFours(
      1, count - 2, [&](int x) { AlongAt<SFour>(row, x, out); },
      [&](int x) { AlongAt<SOne>(row, x, out); });
  SOne::Store(out + count - 1, Floor(SOne::Load(row + count - 2), SOne::Load(row + count - 1)));
}

// A row's cells from the row-smoothed bytes of it and of the rows around
// it, smoothed across with + 2 (above null in the first row, below null in
// the last); the wet and shine byte becomes 0.
template <class Width>
[[gnu::always_inline]] inline void AcrossAt(const uint64_t* above, const uint64_t* own,
                                            const uint64_t* below, int x, CPaintCell* row) {
  const auto o = Width::Load(own + x);
  const auto smoothed = !above   ? Floor(o, Width::Load(below + x))
                        : !below ? Floor(Width::Load(above + x), o)
                                 : Avg(Floor(Width::Load(above + x), Width::Load(below + x)), o);
  StoreKept<Width>(smoothed, kDepthBytes, row + x);
}

}  // namespace

void SmoothBrushCellsAvx2(CPaintCell* top, ptrdiff_t stride, int side, int rows) {
  WalkBrushRows<SRowBytes>(
      top, stride, side, rows,
      [](const CPaintCell* row, int count, SRowBytes* bytes) {
        SmoothedRow(row, count, bytes->cells);
      },
      [](SRowBytes* above, SRowBytes* own, SRowBytes* below, int count, CPaintCell* row) {
        const uint64_t* a = above ? above->cells : nullptr;
        const uint64_t* b = below ? below->cells : nullptr;
        InFours(
            0, count, [&](int x) { AcrossAt<SFour>(a, own->cells, b, x, row); },
            [&](int x) { AcrossAt<SOne>(a, own->cells, b, x, row); });
      },
      [](SRowBytes* own, int count, CPaintCell* row) {
        for (int x = 0; x < count; ++x) {
          StoreKept<SOne>(SOne::Load(own->cells + x), kDepthAndShineBytes, row + x);
        }
      });
}
