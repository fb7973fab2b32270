// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. The same arithmetic as OverOpaque of ScaledAlpha and as
// PlotPixelInline, in eight 32-bit lanes.
#include <immintrin.h>

#include <initializer_list>

#include "framework/text/widgets/TableLineCompose.h"

int ComposeLineOverOpaqueAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                              int opacity) {
  const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i greenMask = _mm256_set1_epi32(0x0000FF00);
  // The background's red and blue, and its green and alpha, each in a
  // 16-bit half.
  const __m256i backRedBlue = _mm256_set1_epi32(static_cast<int>(background & 0x00FF00FFu));
  const __m256i backGreen = _mm256_set1_epi32(static_cast<int>((background >> 8) & 0x00FF00FFu));
  const __m256i scale = _mm256_set1_epi32(opacity + 1);
  const __m256i full = _mm256_set1_epi32(256);
  const __m256i round = _mm256_set1_epi32(0x007F007F);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i ground = _mm256_or_si256(opaque, _mm256_set1_epi32(static_cast<int>(background)));
  const auto compose = [&](int at) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
    // Content without alpha leaves the background, as the sums below do.
    if (_mm256_testz_si256(s, opaque)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), ground);
      return;
    }
    // The alpha scaled by the opacity (at 255 the alpha itself), then
    // 0..255 taken to 0..256: alpha x 4227199 >> 22 is alpha + alpha >> 7
    // for every alpha.
    const __m256i alpha =
        opacity == 255 ? _mm256_srli_epi32(s, 24)
                       : _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s, 8), scale), 24);
    const __m256i a = _mm256_add_epi32(alpha, _mm256_srli_epi32(alpha, 7));
    // Both weights in both 16-bit halves: every product below is at most
    // 255 x 256 and each half's sum with its rounding at most 65407, so
    // the halves never carry into each other, as in the 32-bit sums of
    // OverOpaque.
    const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i keep = _mm256_sub_epi32(full, a);
    const __m256i keep2 = _mm256_or_si256(keep, _mm256_slli_epi32(keep, 16));
    const __m256i redBlue = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(backRedBlue, keep2),
                                          _mm256_mullo_epi16(_mm256_and_si256(s, pairMask), a2)),
                         round),
        8);
    const __m256i green = _mm256_and_si256(
        _mm256_add_epi16(
            _mm256_add_epi16(
                _mm256_mullo_epi16(backGreen, keep2),
                _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(s, 8), pairMask), a2)),
            round),
        greenMask);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at),
                        _mm256_or_si256(opaque, _mm256_or_si256(redBlue, green)));
  };
  int x = 0;
  for (; x + 8 <= count; x += 8) compose(x);
  // Each pixel depends on its content alone, so the last eight may overlap
  // those done.
  if (x < count && count >= 8) {
    compose(count - 8);
    x = count;
  }
  return x;
}

namespace {

// ScaledAlpha of eight colours.
inline __attribute__((always_inline)) __m256i ScaledAlpha8(__m256i colour, __m256i scale) {
  const __m256i alpha = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(colour, 8), scale), 24);
  return _mm256_or_si256(_mm256_and_si256(colour, _mm256_set1_epi32(0x00FFFFFF)),
                         _mm256_slli_epi32(alpha, 24));
}

// PlotPixelInline of eight colours onto eight pixels: each channel moves
// towards the colour's by the weight of its alpha, rounded on the colour's
// side; the pixel's alpha stays.
inline __attribute__((always_inline)) __m256i Plot8(__m256i pixel, __m256i colour) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i sa = _mm256_srli_epi32(colour, 24);
  const __m256i t = _mm256_srli_epi32(_mm256_mullo_epi32(sa, _mm256_set1_epi32(4227199)), 22);
  __m256i moved = _mm256_and_si256(pixel, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  for (const int shift : {16, 8, 0}) {
    const __m128i bits = _mm_cvtsi32_si128(shift);
    const __m256i d = _mm256_and_si256(_mm256_srl_epi32(pixel, bits), byte);
    const __m256i s = _mm256_and_si256(_mm256_srl_epi32(colour, bits), byte);
    const __m256i step = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(_mm256_sub_epi32(s, d)), t),
                         _mm256_set1_epi32(127)),
        8);
    const __m256i channel = _mm256_blendv_epi8(_mm256_add_epi32(d, step), _mm256_sub_epi32(d, step),
                                               _mm256_cmpgt_epi32(d, s));
    moved = _mm256_or_si256(moved, _mm256_sll_epi32(channel, bits));
  }
  moved = _mm256_blendv_epi8(moved, colour, _mm256_cmpeq_epi32(sa, byte));
  return _mm256_blendv_epi8(moved, pixel, _mm256_cmpeq_epi32(sa, _mm256_setzero_si256()));
}

}  // namespace

int PlotLineOverGroundAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                           int opacity) {
  const __m256i ground = _mm256_set1_epi32(static_cast<int>(background));
  const __m256i scale = _mm256_set1_epi32(opacity + 1);
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    __m256i pixel = Plot8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x)), ground);
    const __m256i content = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    // Content without alpha plots nothing.
    if (!_mm256_testz_si256(content, alphaMask)) pixel = Plot8(pixel, ScaledAlpha8(content, scale));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixel);
  }
  return x;
}

int PlotGroundLineAvx2(uint32_t* out, int count, uint32_t background) {
  const uint32_t sa = background >> 24;
  // The weight of the ground's alpha, as PlotPixelInline takes it.
  const __m256i t = _mm256_set1_epi16(static_cast<int16_t>((sa * 4227199u) >> 22));
  const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i groundRedBlue = _mm256_set1_epi32(static_cast<int>(background & 0x00FF00FFu));
  const __m256i groundGreen = _mm256_set1_epi32(static_cast<int>((background >> 8) & 0x00FF00FFu));
  const __m256i round = _mm256_set1_epi16(127);
  // Each channel moved towards the ground's by its distance times the
  // weight, rounded on the ground's side: the distance is at most 255 and
  // the weight 256, so a 16-bit half holds each channel's sum.
  const auto towards = [&](__m256i d, __m256i s) {
    const auto step = [&](__m256i distance) {
      return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(distance, t), round), 8);
    };
    return _mm256_add_epi16(_mm256_sub_epi16(d, step(_mm256_subs_epu16(d, s))),
                            step(_mm256_subs_epu16(s, d)));
  };
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x));
    const __m256i redBlue = towards(_mm256_and_si256(d, pairMask), groundRedBlue);
    const __m256i green = towards(_mm256_and_si256(_mm256_srli_epi32(d, 8), pairMask), groundGreen);
    const __m256i pixel = _mm256_or_si256(
        _mm256_or_si256(
            redBlue, _mm256_and_si256(_mm256_slli_epi32(green, 8), _mm256_set1_epi32(0x0000FF00))),
        _mm256_and_si256(d, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixel);
  }
  return x;
}
