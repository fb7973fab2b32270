// The deposit's mixing eight cells at a time: compiled with AVX2 and FMA
// (see CMakeLists.txt). Few of a piece's cells change, scattered along it,
// so the changed ones are gathered eight to a move and put back after it.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "paint/blend/PaintCellLerpLanesAvx2.h"
#include "tools/WaterColourMixLanes.h"

namespace {

namespace lanes8 = paint_cell_lerp::lanes8;

// The cells at the eight places, in the lanes LoadEight would give them.
[[gnu::always_inline]] inline lanes8::SEightCells Gather(const CPaintCell* cells, const int* at) {
  static_assert(sizeof(CPaintCell) == sizeof(long long));
  const auto cell = [&](int k) {
    long long whole;
    std::memcpy(&whole, cells + at[k], sizeof whole);
    return whole;
  };
  return lanes8::Unpacked(_mm256_setr_epi64x(cell(0), cell(1), cell(2), cell(3)),
                          _mm256_setr_epi64x(cell(4), cell(5), cell(6), cell(7)));
}

}  // namespace

void MixWetDepositAvx2(CPaintCell* cells, const SWetLaid& laid, const SWetShapes& shapes,
                       int count) {
  // The changed cells' places, the last eight filled up with the first's.
  int at[kWetPieceCells + 8];
  int changed = 0;
  for (int word = 0; word * 64 < count; ++word) {
    for (uint64_t bits = laid.changed[word]; bits != 0; bits &= bits - 1) {
      at[changed++] = word * 64 + __builtin_ctzll(bits);
    }
  }
  if (changed == 0) return;
  std::fill(at + changed, at + changed + 8, at[0]);
  const __m256i wet = _mm256_set1_epi32(0x00010000);
  for (int k = 0; k < changed; k += 8) {
    const int* eight = at + k;
    const auto share = [&](int lane) {
      const float mix = shapes.mix[eight[lanes8::kEightLaneCell[lane]]];
      return mix * mix;
    };
    const __m256 x = lanes8::Clamped(_mm256_setr_ps(share(0), share(1), share(2), share(3),
                                                    share(4), share(5), share(6), share(7)));
    lanes8::SEightCells moved =
        lanes8::PlainLerpEightAnyAlpha(Gather(cells, eight), Gather(laid.laid, eight), x);
    moved.seconds = _mm256_or_si256(moved.seconds, wet);
    alignas(32) CPaintCell mixed[8];
    lanes8::StoreFirst(mixed, moved, 8);
    const int n = std::min(8, changed - k);
    for (int j = 0; j < n; ++j) cells[eight[j]] = mixed[j];
  }
}
