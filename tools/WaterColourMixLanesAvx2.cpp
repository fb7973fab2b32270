// The deposit's mixing eight cells at a time: compiled with AVX2 and FMA
// (see CMakeLists.txt). The cells lie anywhere in the canvas, so each is
// read and put back on its own; their laid cells and shares come in
// order.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "paint/blend/PaintCellLerpLanesAvx2.h"
#include "tools/WaterColourMixLanes.h"

namespace {

namespace lanes8 = paint_cell_lerp::lanes8;

// Cells of the list from first on, up to eight, in the lanes LoadEight
// would give them; lanes past the list read bare cells.
[[gnu::always_inline]] inline lanes8::SEightCells Gather(CPaintCell* const* cells, int count) {
  static_assert(sizeof(CPaintCell) == sizeof(long long));
  const auto cell = [&](int k) {
    long long whole = 0;
    if (k < count) std::memcpy(&whole, cells[k], sizeof whole);
    return whole;
  };
  return lanes8::Unpacked(_mm256_setr_epi64x(cell(0), cell(1), cell(2), cell(3)),
                          _mm256_setr_epi64x(cell(4), cell(5), cell(6), cell(7)));
}

}  // namespace

void MixWetCellsAvx2(const SWetMixes& mixes) {
  const __m256i laneCells = lanes8::LaneCells();
  const __m256i wet = _mm256_set1_epi32(0x00010000);
  for (int k = 0; k < mixes.count; k += 8) {
    const int n = std::min(8, mixes.count - k);
    const lanes8::SEightCells toward = lanes8::LoadRun(mixes.laid + k, n);
    alignas(32) float shares[8] = {};
    if (n < 8) std::copy(mixes.mix + k, mixes.mix + k + n, shares);
    const __m256 mix = _mm256_permutevar8x32_ps(
        n == 8 ? _mm256_loadu_ps(mixes.mix + k) : _mm256_load_ps(shares), laneCells);
    const __m256 x = lanes8::Clamped(_mm256_mul_ps(mix, mix));
    lanes8::SEightCells moved =
        lanes8::PlainLerpEightAnyAlpha(Gather(mixes.cells + k, n), toward, x);
    moved.seconds = _mm256_or_si256(moved.seconds, wet);
    alignas(32) CPaintCell mixed[8];
    lanes8::StoreFirst(mixed, moved, 8);
    for (int j = 0; j < n; ++j) *mixes.cells[k + j] = mixed[j];
  }
}
