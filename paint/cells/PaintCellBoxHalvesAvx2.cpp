// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.

#include <immintrin.h>

#include "paint/cells/PaintCellBoxHalves.h"

namespace {

// Two boxes, one in each half: a half holds the box's upper pair of cells
// in top and its lower pair in bottom. Each box comes out in the low eight
// bytes of its half, or the high eight with `high`, as
// HalvedBoxOfOneAlpha makes it from the sums of each byte over the four
// cells in 16-bit lanes: colour (nothing where the alpha is 0) in lanes 0
// to 3, depth in 4 and 5, the wet and shine byte in 6, metallic in 7.
template <bool high>
[[gnu::always_inline]] inline __m256i HalvedPair(__m256i top, __m256i bottom) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sums = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_unpacklo_epi8(top, zero), _mm256_unpackhi_epi8(top, zero)),
      _mm256_add_epi16(_mm256_unpacklo_epi8(bottom, zero), _mm256_unpackhi_epi8(bottom, zero)));
  const __m256i quarters = _mm256_srli_epi16(sums, 2);
  // The wet bits (bit 0 of bytes 6 and 14) counted into the low byte of
  // lane 6, the shine's lane.
  const __m256i wetBit = _mm256_set1_epi64x(int64_t{1} << 48);
  const __m256i wetBytes =
      _mm256_add_epi8(_mm256_and_si256(top, wetBit), _mm256_and_si256(bottom, wetBit));
  const __m256i wet =
      _mm256_add_epi8(_mm256_bsrli_epi128(wetBytes, 2), _mm256_bslli_epi128(wetBytes, 6));
  const __m256i shine =
      _mm256_and_si256(_mm256_srli_epi16(_mm256_sub_epi16(sums, wet), 2), _mm256_set1_epi16(0xFE));
  const __m256i wetShine = _mm256_or_si256(
      shine, _mm256_and_si256(_mm256_cmpgt_epi16(wet, _mm256_set1_epi16(2)), _mm256_set1_epi16(1)));
  // The depth's two bytes were summed apart: its sum is high x 256 + low,
  // of which a quarter is high x 64 + low / 4.
  const __m256i depth =
      _mm256_add_epi16(_mm256_slli_epi16(_mm256_bsrli_epi128(sums, 2), 6), quarters);
  // A box of alpha 0 has no colour; metallic in lane 7 keeps its quarter
  // either way, as the test of lane 7 against 0 leaves it.
  const __m256i clear = _mm256_cmpeq_epi16(_mm256_shufflelo_epi16(quarters, 0xFF), zero);
  const __m256i colour = _mm256_andnot_si256(clear, quarters);
  const __m256i lanes = _mm256_blend_epi16(_mm256_blend_epi16(colour, depth, 0x10), wetShine, 0x40);
  constexpr char kOut = -1;
  const __m256i toBytes = high ? _mm256_setr_epi8(kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut, 0,
                                                  2, 4, 6, 8, 9, 12, 14, kOut, kOut, kOut, kOut,
                                                  kOut, kOut, kOut, kOut, 0, 2, 4, 6, 8, 9, 12, 14)
                               : _mm256_setr_epi8(0, 2, 4, 6, 8, 9, 12, 14, kOut, kOut, kOut, kOut,
                                                  kOut, kOut, kOut, kOut, 0, 2, 4, 6, 8, 9, 12, 14,
                                                  kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut);
  return _mm256_shuffle_epi8(lanes, toBytes);
}

}  // namespace

int HalveBoxesOfOneAlphaAvx2(const CPaintCell* upper, const CPaintCell* lower, int from, int count,
                             CPaintCell* out) {
  // The alpha bytes of a half's two cells.
  const __m256i alphas = _mm256_set1_epi64x(int64_t{0xFF} << 24);
  const __m256i firstAlphaByte = _mm256_set1_epi8(3);
  const auto load = [](const CPaintCell* cells) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
  };
  int j = from;
  for (; j + 4 <= count; j += 4) {
    const __m256i top01 = load(upper + 2 * j), top23 = load(upper + 2 * j + 4);
    const __m256i bottom01 = load(lower + 2 * j), bottom23 = load(lower + 2 * j + 4);
    // Every cell's alpha against that of its box's first cell.
    const __m256i first01 = _mm256_shuffle_epi8(top01, firstAlphaByte);
    const __m256i first23 = _mm256_shuffle_epi8(top23, firstAlphaByte);
    const __m256i others = _mm256_or_si256(
        _mm256_or_si256(_mm256_xor_si256(top01, first01), _mm256_xor_si256(bottom01, first01)),
        _mm256_or_si256(_mm256_xor_si256(top23, first23), _mm256_xor_si256(bottom23, first23)));
    if (!_mm256_testz_si256(others, alphas)) break;
    // Boxes 0 and 2 in the low half, 1 and 3 in the high one, put in order.
    const __m256i halved =
        _mm256_or_si256(HalvedPair<false>(top01, bottom01), HalvedPair<true>(top23, bottom23));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                        _mm256_permute4x64_epi64(halved, _MM_SHUFFLE(3, 1, 2, 0)));
  }
  return j;
}
