// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.

#include <immintrin.h>

#include "paint/blend/VectorLanesAvx2.h"
#include "paint/cells/PaintCellBilerpPasses.h"
#include "paint/cells/PaintCellBilerpSteps.h"

namespace {

// The byte operations bilinear_row_kernels::LerpBytes takes, on AVX2.
struct SByteOps {
  using Register = __m256i;
  static Register Words(int value) { return _mm256_set1_epi16(static_cast<short>(value)); }
  static Register And(Register a, Register b) { return _mm256_and_si256(a, b); }
  static Register AndNot(Register mask, Register b) { return _mm256_andnot_si256(mask, b); }
  static Register Xor(Register a, Register b) { return _mm256_xor_si256(a, b); }
  static Register Select(Register mask, Register a, Register b) {
    // The intrinsic takes its second operand where the mask byte's top bit is set, so a and b go
    // in swapped to give a under the mask.
    return _mm256_blendv_epi8(b, a, mask);
  }
  static constexpr bool kBlendsBytes = true;
  static Register MultiplyWords(Register a, Register b) { return _mm256_mullo_epi16(a, b); }
  static Register AddWords(Register a, Register b) { return _mm256_add_epi16(a, b); }
  // The shift fills with zeros, not the sign: a product of two byte values reaches 65025, which
  // fits a word only when read as unsigned.
  static Register ShiftRight8(Register a) { return _mm256_srli_epi16(a, 8); }
  static Register EqualBytes(Register a, Register b) { return _mm256_cmpeq_epi8(a, b); }
  static constexpr bool kMasksBytes = false;
  static Register Subtract(Register a, Register b) { return _mm256_sub_epi8(a, b); }
  static Register Max(Register a, Register b) { return _mm256_max_epu8(a, b); }
  static Register Min(Register a, Register b) { return _mm256_min_epu8(a, b); }
};

// Being in the unnamed namespace, this type gives the shared step templates instantiations private
// to this unit, so their AVX2 code cannot be merged with the four-lane ones at link time.
struct SBilerpLanes : SAvx2Lanes {
  struct SColumnPairs {
    Register leftColours, leftWords, rightColours, rightWords;
  };
  // LerpSteps rounds the size of a difference and then restores its sign, so 10 to 20 and 20 to 10
  // at weight 128 both move by 5.
  static Register Abs(Register a) { return _mm256_abs_epi32(a); }
  // Each lane loads its left cell and the one after it at once, lanes 0 to
  // 3 into the low half and 4 to 7 into the high one; each half is then
  // turned as the four-lane form turns its register.
  static SColumnPairs LoadColumnPairs(const CPaintCell* cells, const int32_t* left,
                                      const int32_t* right) {
    const auto pairs = [&](int k) {
      const auto pairAt = [cells](int32_t column) {
        // Reads 16 bytes, two whole cells, even where right equals left; hence the spare cell the
        // row must hold past its last column.
        return _mm_loadu_ps(reinterpret_cast<const float*>(cells + column));
      };
      return _mm256_set_m128(pairAt(left[k + 4]), pairAt(left[k]));
    };
    const __m256 a = pairs(0), b = pairs(1), c = pairs(2), d = pairs(3);
    // Per half, ab holds left colours 0 1 then left words 0 1, and cd the same for 2 and 3. The
    // shuffles join their lower or upper pairs, giving lanes 0 to 7 in order without crossing
    // halves.
    const __m256 ab = _mm256_unpacklo_ps(a, b), cd = _mm256_unpacklo_ps(c, d);
    const __m256 abHigh = _mm256_unpackhi_ps(a, b), cdHigh = _mm256_unpackhi_ps(c, d);
    const __m256 leftColours = _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 leftWords = _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 rightColours = _mm256_shuffle_ps(abHigh, cdHigh, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 rightWords = _mm256_shuffle_ps(abHigh, cdHigh, _MM_SHUFFLE(3, 2, 3, 2));
    // A column whose right is itself, at the row's end or before its start.
    const __m256 itself = _mm256_castsi256_ps(Equal(Load(left), Load(right)));
    return {_mm256_castps_si256(leftColours), _mm256_castps_si256(leftWords),
            _mm256_castps_si256(_mm256_blendv_ps(rightColours, leftColours, itself)),
            _mm256_castps_si256(_mm256_blendv_ps(rightWords, leftWords, itself))};
  }
  static Register LerpBytes(Register a, Register b, Register w) {
    // The multiplication copies the weight into both 16-bit halves of its lane, 200 becoming
    // 0x00C800C8, so that all four bytes step by it.
    return bilinear_row_kernels::LerpBytes<SByteOps>(a, b, Multiply(w, Set(0x10001)));
  }
  // Interleaved within halves (cells 0 1 4 5 and 2 3 6 7), then the halves
  // put back in turn.
  static void StoreCells(CPaintCell* out, Register colours, Register words) {
    const Register low = _mm256_unpacklo_epi32(colours, words);
    const Register high = _mm256_unpackhi_epi32(colours, words);
    // 0x20 joins the two low halves into cells 0 to 3, 0x31 the two high ones into cells 4 to 7.
    Store(out, _mm256_permute2x128_si256(low, high, 0x20));
    Store(out + 4, _mm256_permute2x128_si256(low, high, 0x31));
  }
};

}  // namespace

int StepAlongRowAvx2(const CPaintCell* cells, const int32_t* left, const int32_t* right,
                     const int32_t* weight, int count, PixelARGB* colours, uint32_t* words,
                     uint32_t* marks) {
  // Returns the first column not stepped: a count of 12 gives 8, and StepAlongRow does the last
  // four in fours.
  return paint_cell_bilerp_steps::StepAlongRow<SBilerpLanes>(cells, left, right, weight, 0, count,
                                                             colours, words, marks);
}

template <class Weights>
int StepBetweenRowsAvx2(const PixelARGB* upperColours, const uint32_t* upperWords,
                        const uint32_t* upperMarks, const PixelARGB* lowerColours,
                        const uint32_t* lowerWords, const uint32_t* lowerMarks, Weights wy,
                        int from, int count, CPaintCell* out, int& mixedLanes) {
  // With count 20 and only cell 11 to be mixed, a call from 0 returns 16 with mixedLanes 8; the
  // caller mixes cell 16 - 8 + 3 and resumes at 16.
  return paint_cell_bilerp_steps::StepBetweenRows<SBilerpLanes>(
      upperColours, upperWords, upperMarks, lowerColours, lowerWords, lowerMarks, wy, from, count,
      out, mixedLanes);
}
// The template's body is visible only in this unit, so each type used for Weights needs its own
// instantiation here.
template int StepBetweenRowsAvx2(const PixelARGB*, const uint32_t*, const uint32_t*,
                                 const PixelARGB*, const uint32_t*, const uint32_t*, int, int, int,
                                 CPaintCell*, int&);
// This form loads eight weights at wy + from before comparing with count, so callers must have a
// full register left.
template int StepBetweenRowsAvx2(const PixelARGB*, const uint32_t*, const uint32_t*,
                                 const PixelARGB*, const uint32_t*, const uint32_t*, const int32_t*,
                                 int, int, CPaintCell*, int&);
