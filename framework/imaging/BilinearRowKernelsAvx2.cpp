// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.

#include <immintrin.h>

#include <cstddef>

#include "framework/imaging/BilinearRowKernels.h"

namespace {

struct Avx2 {
  using Register = __m256i;
  // Two registers, as the pair loads give them.
  struct Two {
    Register first;
    Register second;
  };
  static constexpr int kPixels = bilinear_row_kernels::PairPlan::kPixels;

  static Register Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const Register*>(at));
  }
  static void Store(void* at, Register value) {
    _mm256_storeu_si256(static_cast<Register*>(at), value);
  }
  static void Stream(void* at, Register value) {
    _mm256_stream_si256(static_cast<Register*>(at), value);
  }
  static Register Zero() { return _mm256_setzero_si256(); }
  static Register Words(int value) { return _mm256_set1_epi16(static_cast<short>(value)); }
  static Register Pixels(int value) { return _mm256_set1_epi32(value); }
  static Register And(Register a, Register b) { return _mm256_and_si256(a, b); }
  static Register AndNot(Register mask, Register b) { return _mm256_andnot_si256(mask, b); }
  static Register Or(Register a, Register b) { return _mm256_or_si256(a, b); }
  static Register Xor(Register a, Register b) { return _mm256_xor_si256(a, b); }
  static Register Select(Register mask, Register a, Register b) {
    return _mm256_blendv_epi8(b, a, mask);
  }
  // Select is a single instruction.
  static constexpr bool kBlendsBytes = true;
  // An alpha byte of 0 in either leaves one in their smaller bytes.
  static bool AnyTransparent(Register a, Register b) {
    const Register zeroBytes = _mm256_cmpeq_epi8(_mm256_min_epu8(a, b), Zero());
    return (static_cast<uint32_t>(_mm256_movemask_epi8(zeroBytes)) & 0x88888888u) != 0;
  }
  static Register MultiplyWords(Register a, Register b) { return _mm256_mullo_epi16(a, b); }
  static constexpr bool kMultipliesBytes = true;
  static Register MultiplyAddBytes(Register a, Register b) { return _mm256_maddubs_epi16(a, b); }
  static Register AddWords(Register a, Register b) { return _mm256_add_epi16(a, b); }
  static Register ShiftRight8(Register a) { return _mm256_srli_epi16(a, 8); }
  static Register EqualPixels(Register a, Register b) { return _mm256_cmpeq_epi32(a, b); }
  static Register EqualBytes(Register a, Register b) { return _mm256_cmpeq_epi8(a, b); }
  static constexpr bool kMasksBytes = false;
  static Register SubtractSaturated(Register a, Register b) { return _mm256_subs_epu8(a, b); }
  static Register Subtract(Register a, Register b) { return _mm256_sub_epi8(a, b); }
  static Register Max(Register a, Register b) { return _mm256_max_epu8(a, b); }
  static Register Min(Register a, Register b) { return _mm256_min_epu8(a, b); }
  static Register Average(Register a, Register b) { return _mm256_avg_epu8(a, b); }
  static Register LoadWeights(const bilinear_row_kernels::SourceRow& source, int i) {
    return Load(source.spreadWeights + i);
  }

  // How eight columns are loaded: eight that lie within seven source
  // pixels take one load of eight from the first of them (the plan) and
  // two permutes by the planned offsets of the left and right pixels, which
  // never read past the last right neighbour; eight that follow each other
  // take two whole loads. Otherwise four pairs per 128-bit half, each load
  // a pixel and its right neighbour.
  [[gnu::always_inline]] static Two LoadPairs(const bilinear_row_kernels::SourceRow& source,
                                              int i) {
    // i is a multiple of kPixels: its plan lies 2 i bytes on.
    const auto& planned = *reinterpret_cast<const bilinear_row_kernels::PairPlan*>(
        reinterpret_cast<const char*>(source.plans) + 2 * static_cast<std::ptrdiff_t>(i));
    const int32_t plan = planned.first;
    const int32_t* columns = source.columns + i;
    const PixelARGB* row = source.row;
    if (plan >= 0) {
      _mm_prefetch(reinterpret_cast<const char*>(source.ahead + plan), _MM_HINT_T0);
      const Register left = _mm256_cvtepu8_epi32(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(planned.offsets)));
      const Register span = Load(row + plan);
      return {_mm256_permutevar8x32_epi32(span, left),
              _mm256_permutevar8x32_epi32(span, _mm256_add_epi32(left, Pixels(1)))};
    }
    _mm_prefetch(reinterpret_cast<const char*>(source.ahead + columns[0]), _MM_HINT_T0);
    if (plan == bilinear_row_kernels::kFollowingPairs) return {Load(row + columns[0]), Load(row + columns[0] + 1)};
    const auto pair = [&](int k) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[k]));
    };
    const auto half = [&](int k, __m128i& left, __m128i& right) {
      const __m128i firstPairs = _mm_unpacklo_epi32(pair(k), pair(k + 1));
      const __m128i secondPairs = _mm_unpacklo_epi32(pair(k + 2), pair(k + 3));
      left = _mm_unpacklo_epi64(firstPairs, secondPairs);
      right = _mm_unpackhi_epi64(firstPairs, secondPairs);
    };
    __m128i left0, right0, left1, right1;
    half(0, left0, right0);
    half(4, left1, right1);
    return {_mm256_set_m128i(left1, left0), _mm256_set_m128i(right1, right0)};
  }
};

}  // namespace

int HorizontalStepAvx2(PixelARGB* made, uint32_t* bothClear, bool& anyClear,
                       const bilinear_row_kernels::SourceRow& source, int count,
                       bool keepTransparency, bool halfway) {
  return bilinear_row_kernels::HorizontalStep<Avx2>(made, bothClear, anyClear, source, count,
                                                    keepTransparency, halfway);
}

int VerticalStepAvx2(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                     const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight,
                     int count, bool keepTransparency, bool stream) {
  return bilinear_row_kernels::VerticalStep<Avx2>(out, top, bottom, topClear, bottomClear, weight,
                                                  count, keepTransparency, stream);
}

int VerticalStepPairAvx2(PixelARGB* out, PixelARGB* nextOut, const PixelARGB* top,
                         const PixelARGB* bottom, const uint32_t* topClear,
                         const uint32_t* bottomClear, uint32_t weight, uint32_t nextWeight,
                         int count, bool keepTransparency, bool stream) {
  return bilinear_row_kernels::VerticalStepPair<Avx2>(out, nextOut, top, bottom, topClear,
                                                      bottomClear, weight, nextWeight, count,
                                                      keepTransparency, stream);
}
