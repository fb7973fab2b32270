#pragma once
// For files compiled with AVX2 enabled only: the blur's lane passes over
// eight 32-bit lanes a row, shared by the half-lane and paired-half forms.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

namespace blur_lanes {

inline __m256i Load(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void Store(uint32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The first lines (1 to 8) elements of a row of lanes, to or from it, in a
// few plain moves, four-element ones overlapping: a call to copy so few
// takes longer than the copy.
inline void CopyLanes(const uint32_t* from, uint32_t* to, int lines) {
  if (lines == 8) {
    Store(to, Load(from));
  } else if (lines >= 4) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + lines - 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + lines - 4), high);
  } else {
    to[0] = from[0];
    if (lines > 1) to[1] = from[1];
    if (lines > 2) to[2] = from[2];
  }
}

// One pass at the spacing over count rows of lanes stride elements apart:
// each chain i, i + spacing, ... walked in order, the left neighbour taken
// from before the pass; the ends stand for the neighbours beyond them.
template <class Tap>
void ChainPass(uint32_t* lanes, std::ptrdiff_t stride, int count, int spacing, __m256i before,
               __m256i after, Tap tap) {
  const int chains = std::min(spacing, count);
  const std::ptrdiff_t jump = spacing * stride;
  for (int chain = 0; chain < chains; ++chain) {
    // Each value is loaded once: as the right neighbour, then as itself.
    uint32_t* here = lanes + chain * stride;
    __m256i previous = before;
    __m256i value = Load(here);
    for (int i = chain; i + spacing < count; i += spacing, here += jump) {
      const __m256i right = Load(here + jump);
      Store(here, tap(previous, value, right));
      previous = value;
      value = right;
    }
    Store(here, tap(previous, value, after));
  }
}

// A pass at spacing 2 with the tap first, then one at spacing 1 with the
// tap second, in one walk down the rows of lanes: each row of the second
// pass is made as soon as the first pass has made the row below it, so the
// first pass's rows stay in registers instead of going to memory and back.
// The values are those of the two ChainPass calls, the same ends standing
// for the neighbours beyond them in both. count is at least 2.
template <class FirstTap, class SecondTap>
void ChainPassesTwoThenOne(uint32_t* lanes, std::ptrdiff_t stride, int count, __m256i before,
                           __m256i after, FirstTap first, SecondTap second) {
  const auto at = [&](int i) { return Load(lanes + i * stride); };
  // The input rows i - 1 .. i + 2 and the first pass's rows i - 1 and i.
  __m256i x0 = before, x1 = at(0), x2 = at(1), x3 = count > 2 ? at(2) : after;
  __m256i y0 = before, y1 = first(before, x1, x3);
  // Row i of the second pass from the input rows i - 1 and i + 1 (up and
  // down), the first pass's rows i - 1 and i (above, here) and its row
  // i + 1, made from up, down and below (the input row i + 3). below then
  // takes up's place among the input rows, the row i + 1 above's.
  const auto turn = [&](int i, __m256i& up, __m256i down, __m256i& above, __m256i here,
                        __m256i below) {
    const __m256i next = first(up, down, below);
    Store(lanes + i * stride, second(above, here, next));
    up = below;
    above = next;
  };
  int i = 0;
  // Four turns a round, each row in the register it was loaded into: the
  // rows take their places in turn instead of being moved.
  for (; i + 6 < count; i += 4) {
    turn(i, x0, x2, y0, y1, at(i + 3));
    turn(i + 1, x1, x3, y1, y0, at(i + 4));
    turn(i + 2, x2, x0, y0, y1, at(i + 5));
    turn(i + 3, x3, x1, y1, y0, at(i + 6));
  }
  // The rows left, moved into the first places after each turn; past the
  // input's end its last row stands for those beyond it, and past the
  // first pass's end likewise.
  for (; i < count; ++i) {
    const __m256i below = i + 3 < count ? at(i + 3) : after;
    const __m256i next = i + 1 < count ? first(x0, x2, below) : after;
    Store(lanes + i * stride, second(y0, y1, next));
    std::tie(x0, x1, x2, x3) = std::make_tuple(x1, x2, x3, below);
    std::tie(y0, y1) = std::make_pair(y1, next);
  }
}

}  // namespace blur_lanes
