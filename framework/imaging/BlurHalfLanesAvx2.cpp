// Compiled with AVX2 enabled (see CMakeLists.txt). The lines are gathered
// into lanes[i * 8 + line] as 32-bit values, filtered there with the line
// filters' passes eight lines per register, and put back.
#include <immintrin.h>

#include <algorithm>

#include "framework/imaging/BlurHalfLanes.h"
#include "framework/imaging/BlurChainPassAvx2.h"

namespace {

using blur_lanes::ChainPass;
using blur_lanes::CopyLanes;
using blur_lanes::Load;
using blur_lanes::Store;

// Eight lines side by side, their values stride elements apart along the
// line.
void Filter(uint32_t* lanes, ptrdiff_t stride, int count, int step, int weight,
            bool roundBinomial) {
  if (count <= 0 || step <= 0) return;
  // The ends as they were before the first pass, for every pass.
  const __m256i before = Load(lanes);
  const __m256i after = Load(lanes + (count - 1) * stride);
  while (count < step) {
    step >>= 1;
    weight = 65536;
  }
  if (weight != 0) {
    const uint32_t quarter = static_cast<uint32_t>(weight) >> 2;
    const __m256i q = _mm256_set1_epi32(static_cast<int>(quarter));
    const __m256i c = _mm256_set1_epi32(static_cast<int>(65536u - 2u * quarter));
    // No product or sum passes 65535 * 65536, so 32-bit lanes hold them.
    const auto weighted = [&](__m256i left, __m256i value, __m256i right) {
      return _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(q, _mm256_add_epi32(left, right)),
                                                _mm256_mullo_epi32(c, value)),
                               16);
    };
    ChainPass(lanes, stride, count, step, before, after, weighted);
  }
  const __m256i rounding = _mm256_set1_epi32(roundBinomial ? 2 : 0);
  for (int spacing = step / 2; spacing >= 1; spacing /= 2) {
    const auto binomial = [&](__m256i left, __m256i value, __m256i right) {
      const __m256i sides = _mm256_add_epi32(left, right);
      return _mm256_srli_epi32(
          _mm256_add_epi32(_mm256_add_epi32(sides, _mm256_slli_epi32(value, 1)), rounding), 2);
    };
    ChainPass(lanes, stride, count, spacing, before, after, binomial);
  }
}

// Eight rows of eight elements turned into eight columns, in place: its
// own inverse.
inline __attribute__((always_inline)) void Transpose8(__m256i* v) {
  __m256i t[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_epi32(v[i], v[i + 1]);
    t[i + 1] = _mm256_unpackhi_epi32(v[i], v[i + 1]);
  }
  __m256i u[8];
  for (int i = 0; i < 8; i += 4) {
    u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
    u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
    u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
    u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
  }
  for (int i = 0; i < 4; ++i) {
    v[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
    v[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
  }
}

// The half of eight rows into lanes[x * 8 + line]: blocks of eight columns
// turned over whole, the rest one by one.
void GatherRows8(const uint32_t* first, ptrdiff_t stride, int count, int shift, uint32_t* lanes) {
  const __m128i bits = _mm_cvtsi32_si128(shift);
  const __m256i half = _mm256_set1_epi32(0xFFFF);
  const int blocks = count / 8 * 8;
  __m256i v[8];
  for (int x = 0; x < blocks; x += 8) {
    for (int line = 0; line < 8; ++line)
      v[line] = _mm256_and_si256(_mm256_srl_epi32(Load(first + line * stride + x), bits), half);
    Transpose8(v);
    for (int i = 0; i < 8; ++i) Store(lanes + (x + i) * 8, v[i]);
  }
  for (int x = blocks; x < count; ++x)
    for (int line = 0; line < 8; ++line)
      lanes[x * 8 + line] = (first[line * stride + x] >> shift) & 0xFFFFu;
}

}  // namespace

void BlurHalfRows8Avx2(uint32_t* first, ptrdiff_t stride, int count, int shift, int step,
                       int weight, uint32_t* lanes) {
  const uint32_t keep = ~(0xFFFFu << shift);
  const __m128i bits = _mm_cvtsi32_si128(shift);
  const __m256i half = _mm256_set1_epi32(0xFFFF);
  const __m256i place = _mm256_sll_epi32(half, bits);
  GatherRows8(first, stride, count, shift, lanes);
  Filter(lanes, 8, count, step, weight, true);
  const int blocks = count / 8 * 8;
  __m256i v[8];
  for (int x = 0; x < blocks; x += 8) {
    for (int i = 0; i < 8; ++i) v[i] = Load(lanes + (x + i) * 8);
    Transpose8(v);
    for (int line = 0; line < 8; ++line) {
      uint32_t* row = first + line * stride + x;
      Store(row, _mm256_or_si256(_mm256_andnot_si256(place, Load(row)), _mm256_sll_epi32(v[line], bits)));
    }
  }
  for (int x = blocks; x < count; ++x)
    for (int line = 0; line < 8; ++line) {
      uint32_t& element = first[line * stride + x];
      element = (element & keep) | (lanes[x * 8 + line] << shift);
    }
}

void BlurHalfColumns8Avx2(uint32_t* first, ptrdiff_t stride, int count, int shift, int step,
                          int weight, uint32_t* lanes) {
  const __m128i bits = _mm_cvtsi32_si128(shift);
  const __m256i half = _mm256_set1_epi32(0xFFFF);
  const __m256i place = _mm256_sll_epi32(half, bits);
  for (int y = 0; y < count; ++y)
    Store(lanes + y * 8, _mm256_and_si256(_mm256_srl_epi32(Load(first + y * stride), bits), half));
  Filter(lanes, 8, count, step, weight, false);
  for (int y = 0; y < count; ++y) {
    uint32_t* row = first + y * stride;
    Store(row, _mm256_or_si256(_mm256_andnot_si256(place, Load(row)),
                               _mm256_sll_epi32(Load(lanes + y * 8), bits)));
  }
}

void BlurHalfTileAvx2(uint32_t* top, ptrdiff_t stride, int width, int height, int shift, int step,
                      int weight, uint32_t* tile, uint32_t* lanes) {
  const int blocks = width / 8 * 8;
  // Rows: eight at a time through the lanes into the tile, the rest by the
  // line filter there.
  int y = 0;
  for (; y + 8 <= height; y += 8) {
    GatherRows8(top + y * stride, stride, width, shift, lanes);
    Filter(lanes, 8, width, step, weight, true);
    __m256i v[8];
    for (int x = 0; x < blocks; x += 8) {
      for (int i = 0; i < 8; ++i) v[i] = Load(lanes + (x + i) * 8);
      Transpose8(v);
      for (int line = 0; line < 8; ++line) Store(tile + (y + line) * width + x, v[line]);
    }
    for (int x = blocks; x < width; ++x)
      for (int line = 0; line < 8; ++line) tile[(y + line) * width + x] = lanes[x * 8 + line];
  }
  // The rows left over fill the first lanes of one more set; the lanes
  // are filtered apart from each other, so the unused ones change nothing.
  if (const int left = height - y; left > 0) {
    std::fill_n(lanes, 8 * width, 0u);
    for (int line = 0; line < left; ++line)
      for (int x = 0; x < width; ++x)
        lanes[x * 8 + line] = (top[(y + line) * stride + x] >> shift) & 0xFFFFu;
    Filter(lanes, 8, width, step, weight, true);
    for (int line = 0; line < left; ++line)
      for (int x = 0; x < width; ++x) tile[(y + line) * width + x] = lanes[x * 8 + line];
  }
  // Columns: in place in the tile, those left over through lanes likewise.
  int x = 0;
  for (; x + 8 <= width; x += 8) Filter(tile + x, width, height, step, weight, false);
  if (const int left = width - x; left > 0) {
    std::fill_n(lanes, 8 * height, 0u);
    for (int row = 0; row < height; ++row) CopyLanes(tile + row * width + x, lanes + row * 8, left);
    Filter(lanes, 8, height, step, weight, false);
    for (int row = 0; row < height; ++row) CopyLanes(lanes + row * 8, tile + row * width + x, left);
  }
  // The half put back, the other kept.
  const __m128i bits = _mm_cvtsi32_si128(shift);
  const __m256i place = _mm256_sll_epi32(_mm256_set1_epi32(0xFFFF), bits);
  const uint32_t keep = ~(0xFFFFu << shift);
  for (y = 0; y < height; ++y) {
    uint32_t* row = top + y * stride;
    const uint32_t* values = tile + y * width;
    for (x = 0; x < blocks; x += 8)
      Store(row + x, _mm256_or_si256(_mm256_andnot_si256(place, Load(row + x)),
                                     _mm256_sll_epi32(Load(values + x), bits)));
    for (; x < width; ++x) row[x] = (row[x] & keep) | (values[x] << shift);
  }
}
