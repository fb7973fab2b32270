// Compiled with AVX-512 F and BW enabled (see CMakeLists.txt): only called
// where the processor has them.
#include <cstddef>

#include "framework/imaging/Avx512Intrinsics.h"
#include "framework/imaging/BilinearRowKernels.h"

namespace {

struct Avx512 {
  using Register = __m512i;
  // Two registers, as the pair loads give them.
  struct Two {
    Register first;
    Register second;
  };
  static constexpr int kPixels = bilinear_row_kernels::WidePairPlan::kPixels;

  static Register Load(const void* at) { return _mm512_loadu_si512(at); }
  static void Store(void* at, Register value) { _mm512_storeu_si512(at, value); }
  static void Stream(void* at, Register value) {
    _mm512_stream_si512(static_cast<Register*>(at), value);
  }
  static Register Zero() { return _mm512_setzero_si512(); }
  static Register Words(int value) { return _mm512_set1_epi16(static_cast<short>(value)); }
  static Register Pixels(int value) { return _mm512_set1_epi32(value); }
  static Register And(Register a, Register b) { return _mm512_and_si512(a, b); }
  // ~mask & b, as a three-way logic operation.
  static Register AndNot(Register mask, Register b) {
    return _mm512_ternarylogic_epi32(mask, b, b, 0x0C);
  }
  static Register Or(Register a, Register b) { return _mm512_or_si512(a, b); }
  static Register Xor(Register a, Register b) { return _mm512_xor_si512(a, b); }
  // mask ? a : b, bit by bit.
  static Register Select(Register mask, Register a, Register b) {
    return _mm512_ternarylogic_epi32(mask, a, b, 0xCA);
  }
  // Select is a single instruction.
  static constexpr bool kBlendsBytes = true;
  // An alpha byte of 0 in either leaves one in their smaller bytes.
  static bool AnyTransparent(Register a, Register b) {
    return _mm512_testn_epi32_mask(_mm512_min_epu8(a, b), Pixels(static_cast<int>(0xFF000000u))) !=
           0;
  }
  static Register MultiplyWords(Register a, Register b) { return _mm512_mullo_epi16(a, b); }
  static constexpr bool kMultipliesBytes = true;
  static Register MultiplyAddBytes(Register a, Register b) { return _mm512_maddubs_epi16(a, b); }
  static Register AddWords(Register a, Register b) { return _mm512_add_epi16(a, b); }
  static Register ShiftRight8(Register a) { return _mm512_srli_epi16(a, 8); }
  static Register EqualPixels(Register a, Register b) {
    return _mm512_maskz_set1_epi32(_mm512_cmpeq_epi32_mask(a, b), -1);
  }
  static Register EqualBytes(Register a, Register b) {
    return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a, b));
  }
  // The comparison's mask register picks the sum or the difference itself.
  static constexpr bool kMasksBytes = true;
  static Register AddWhereEqual(Register base, Register step, Register a, Register b) {
    return _mm512_mask_add_epi8(_mm512_sub_epi8(base, step), _mm512_cmpeq_epi8_mask(a, b), base,
                                step);
  }
  static Register SubtractSaturated(Register a, Register b) { return _mm512_subs_epu8(a, b); }
  static Register Subtract(Register a, Register b) { return _mm512_sub_epi8(a, b); }
  static Register Max(Register a, Register b) { return _mm512_max_epu8(a, b); }
  static Register Min(Register a, Register b) { return _mm512_min_epu8(a, b); }
  static Register Average(Register a, Register b) { return _mm512_avg_epu8(a, b); }
  static Register LoadWeights(const bilinear_row_kernels::SourceRow& source, int i) {
    return Load(source.spreadWeights + i);
  }

  // How sixteen columns are loaded: sixteen that lie within fifteen source
  // pixels take one load of sixteen from the first of them (the plan) and
  // two permutes by the planned offsets of the left and right pixels, which
  // never read past the last right neighbour; sixteen that follow each
  // other take two whole loads. Otherwise four pairs per 128-bit quarter,
  // each load a pixel and its right neighbour.
  [[gnu::always_inline]] static Two LoadPairs(const bilinear_row_kernels::SourceRow& source,
                                              int i) {
    // i is a multiple of kPixels: its plan lies 2 i bytes on.
    const auto& planned = *reinterpret_cast<const bilinear_row_kernels::WidePairPlan*>(
        reinterpret_cast<const char*>(source.plans) + 2 * static_cast<std::ptrdiff_t>(i));
    const int32_t plan = planned.first;
    const int32_t* columns = source.columns + i;
    const PixelARGB* row = source.row;
    if (plan >= 0) {
      _mm_prefetch(reinterpret_cast<const char*>(source.ahead + plan), _MM_HINT_T0);
      const Register left =
          _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(planned.offsets)));
      const Register span = Load(row + plan);
      return {_mm512_permutexvar_epi32(left, span),
              _mm512_permutexvar_epi32(_mm512_add_epi32(left, Pixels(1)), span)};
    }
    _mm_prefetch(reinterpret_cast<const char*>(source.ahead + columns[0]), _MM_HINT_T0);
    if (plan == bilinear_row_kernels::kFollowingPairs) return {Load(row + columns[0]), Load(row + columns[0] + 1)};
    const auto pair = [&](int k) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[k]));
    };
    __m128i left[4], right[4];
    for (int k = 0; k < 4; ++k) {
      const __m128i firstPairs = _mm_unpacklo_epi32(pair(4 * k), pair(4 * k + 1));
      const __m128i secondPairs = _mm_unpacklo_epi32(pair(4 * k + 2), pair(4 * k + 3));
      left[k] = _mm_unpacklo_epi64(firstPairs, secondPairs);
      right[k] = _mm_unpackhi_epi64(firstPairs, secondPairs);
    }
    const auto join = [](const __m128i(&quarters)[4]) {
      const __m256i low = _mm256_set_m128i(quarters[1], quarters[0]);
      const __m256i high = _mm256_set_m128i(quarters[3], quarters[2]);
      return _mm512_inserti64x4(_mm512_zextsi256_si512(low), high, 1);
    };
    return {join(left), join(right)};
  }
};

}  // namespace

int HorizontalStepAvx512(PixelARGB* made, uint32_t* bothClear, bool& anyClear,
                         const bilinear_row_kernels::SourceRow& source, int count,
                         bool keepTransparency, bool halfway) {
  return bilinear_row_kernels::HorizontalStep<Avx512>(made, bothClear, anyClear, source, count,
                                                      keepTransparency, halfway);
}

int VerticalStepAvx512(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                       const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight,
                       int count, bool keepTransparency, bool stream) {
  return bilinear_row_kernels::VerticalStep<Avx512>(out, top, bottom, topClear, bottomClear, weight,
                                                    count, keepTransparency, stream);
}

int VerticalStepPairAvx512(PixelARGB* out, PixelARGB* nextOut, const PixelARGB* top,
                           const PixelARGB* bottom, const uint32_t* topClear,
                           const uint32_t* bottomClear, uint32_t weight, uint32_t nextWeight,
                           int count, bool keepTransparency, bool stream) {
  return bilinear_row_kernels::VerticalStepPair<Avx512>(out, nextOut, top, bottom, topClear,
                                                        bottomClear, weight, nextWeight, count,
                                                        keepTransparency, stream);
}
