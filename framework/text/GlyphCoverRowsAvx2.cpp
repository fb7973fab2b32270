// Compiled with AVX2 enabled (see CMakeLists.txt).
#include <immintrin.h>

#include <cstring>

#include "framework/text/GlyphCoverRows.h"

namespace {

void CoverRow(uint8_t* pixels, const uint8_t* coverage, int count, int room,
              const uint32_t* gamma, uint32_t colour) {
  const __m256i rgb = _mm256_set1_epi32(static_cast<int>(colour & 0x00FFFFFFu));
  const __m256i scale = _mm256_set1_epi32(static_cast<int>(colour >> 8));
  const __m256i one = _mm256_set1_epi32(1);
  // Eight bytes widened to 32-bit lanes.
  const auto widen = [](uint64_t eight) {
    return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight)));
  };
  const auto cover = [&](__m256i value, __m256i pixel, __m256i lanesTaken) {
    const __m256i covered = _mm256_or_si256(
        rgb, _mm256_slli_epi32(
                 _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_add_epi32(value, one), scale), 24), 24));
    // Alphas and values are 0..255, so the signed comparison holds.
    const __m256i take =
        _mm256_and_si256(lanesTaken, _mm256_cmpgt_epi32(value, _mm256_srli_epi32(pixel, 24)));
    return _mm256_blendv_epi8(pixel, covered, take);
  };
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    uint64_t eight;
    std::memcpy(&eight, coverage + x, 8);
    auto* at = reinterpret_cast<__m256i*>(pixels + 4 * x);
    const __m256i value =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(gamma), widen(eight), 4);
    _mm256_storeu_si256(at, cover(value, _mm256_loadu_si256(at), _mm256_set1_epi32(-1)));
  }
  if (x < count) {
    // The few values through the gamma table one by one, which the loop
    // that gathers them into a word does at once: a gather takes longer.
    uint64_t eight = 0;
    for (int i = count - x - 1; i >= 0; --i) eight = eight << 8 | gamma[coverage[x + i]];
    const __m256i value = widen(eight);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - x), lanes);
    // The last few: where the image's row has room, eight pixels are read
    // and those past them written back as they were; else through a mask,
    // which reads and writes nothing past the row but takes far longer.
    if (room - x >= 8) {
      auto* at = reinterpret_cast<__m256i*>(pixels + 4 * x);
      _mm256_storeu_si256(at, cover(value, _mm256_loadu_si256(at), mask));
    } else {
      auto* at = reinterpret_cast<int*>(pixels + 4 * x);
      _mm256_maskstore_epi32(at, mask, cover(value, _mm256_maskload_epi32(at, mask), mask));
    }
  }
}

}  // namespace

void CoverGlyphRowsAvx2(uint8_t* pixels, int pitch, const uint8_t* coverage, size_t rowBytes,
                        int count, int room, int rows, const uint32_t* gamma, uint32_t colour) {
  for (int r = 0; r < rows; ++r)
    CoverRow(pixels + static_cast<size_t>(r) * pitch, coverage + r * rowBytes, count, room, gamma,
             colour);
}
