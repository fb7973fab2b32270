// Built for AVX2; reached only through TracingVeilRows.cpp once the
// processor has been asked.
#include <immintrin.h>

#include <cstddef>

#include "content/tracing/TracingVeil.h"
#include "content/tracing/TracingVeilRows.h"
#include "framework/imaging/BilinearPixel.h"

namespace {

constexpr int kLanes = 8;

// Every 16-bit lane of p moved toward q by ((|q - p| x t + 127) >> 8), for
// products below 65536: the channel step of the veil and of the bilinear
// blend alike.
inline __attribute__((always_inline)) __m256i Toward(__m256i p, __m256i q, __m256i t) {
  const __m256i difference = _mm256_sub_epi16(q, p);
  const __m256i magnitude = _mm256_abs_epi16(difference);
  const __m256i step = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(magnitude, t), _mm256_set1_epi16(127)), 8);
  return _mm256_add_epi16(p, _mm256_sign_epi16(step, difference));
}

// A weight per pixel (32-bit lanes, below 65536) spread over its four
// 16-bit channels, in the order the byte unpacking gives.
__m256i SpreadLow(__m256i weights) {
  const __m256i both = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
  return _mm256_unpacklo_epi32(both, both);
}
__m256i SpreadHigh(__m256i weights) {
  const __m256i both = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
  return _mm256_unpackhi_epi32(both, both);
}

// Eight pixels moved toward eight others by a weight per pixel, each byte.
inline __attribute__((always_inline)) __m256i TowardBytes(__m256i p, __m256i q, __m256i weights) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = Toward(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero),
                             SpreadLow(weights));
  const __m256i high = Toward(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero),
                              SpreadHigh(weights));
  return _mm256_packus_epi16(low, high);
}

__m256i WidenedLanes(__m256i v) {
  return _mm256_srli_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(0x40807F)), 22);
}

// BilinearPixel on eight pixels. The plain step serves every pixel whose
// four alphas are equal and not 0; the others take the per-pixel path.
inline __attribute__((always_inline)) __m256i Bilinear(__m256i tl, __m256i tr, __m256i bl, __m256i br, __m256i fx, __m256i fy) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i alpha = _mm256_and_si256(tl, alphaMask);
  const __m256i same = _mm256_and_si256(
      _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_and_si256(tr, alphaMask), alpha),
                       _mm256_cmpeq_epi32(_mm256_and_si256(bl, alphaMask), alpha)),
      _mm256_cmpeq_epi32(_mm256_and_si256(br, alphaMask), alpha));
  const __m256i plain =
      _mm256_andnot_si256(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256()), same);
  __m256i result = TowardBytes(TowardBytes(tl, tr, fx), TowardBytes(bl, br, fx), fy);
  const int others = ~_mm256_movemask_ps(_mm256_castsi256_ps(plain)) & 0xFF;
  if (others) {
    alignas(32) PixelARGB q[4][kLanes];
    alignas(32) uint32_t w[2][kLanes];
    alignas(32) PixelARGB out[kLanes];
    _mm256_store_si256(reinterpret_cast<__m256i*>(q[0]), tl);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q[1]), tr);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q[2]), bl);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q[3]), br);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w[0]), fx);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w[1]), fy);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), result);
    for (int i = 0; i < kLanes; ++i)
      if (others & (1 << i))
        out[i] = BilinearPixel(q[0][i], q[1][i], q[2][i], q[3][i], static_cast<int>(w[0][i]),
                               static_cast<int>(w[1][i]));
    result = _mm256_load_si256(reinterpret_cast<const __m256i*>(out));
  }
  return result;
}

__m256i Gather(const PixelARGB* base, __m256i index) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
}

// The pixel at each index and the one right of it, read as pairs with
// plain loads: on processors whose gathers are slow, sixteen loads and a
// few shuffles outrun four gathers.
inline __attribute__((always_inline)) void LoadPairs(const PixelARGB* base, __m256i index,
                                                     __m256i* left, __m256i* right) {
  alignas(32) int32_t at[kLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
  const auto pair = [&](int a, int b) {
    const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[a])));
    return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(base + at[b])));
  };
  // 0 1 | 4 5 and 2 3 | 6 7: the shuffle then gives pixel order in each lane.
  const __m256 first = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pair(0, 1)), pair(4, 5), 1));
  const __m256 second = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pair(2, 3)), pair(6, 7), 1));
  *left = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
  *right = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
}

}  // namespace

namespace tracing_veil::avx2 {

void VeilRow(PixelARGB* line, const PixelARGB* samples, const uint8_t* tints, int count,
             uint32_t o) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i white = _mm256_set1_epi32(-1);
  const __m256i strength = _mm256_set1_epi32(static_cast<int>(tracing_veil::Widened(o)));
  const bool whole = o >= 255;
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const __m256i display = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i));
    const __m256i m =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(tints + i)));
    // The tint: a transparent sample, a weight of 0 or a white sample
    // leave the veil white, as the step toward white does by itself.
    const __m256i a = _mm256_and_si256(
        _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(p, 8), m), 24),
        _mm256_set1_epi32(0xFF));
    const __m256i veil = _mm256_or_si256(TowardBytes(white, p, WidenedLanes(a)), alphaMask);
    __m256i result;
    if (whole) {
      result = veil;
    } else {
      // Where the veil's colour is the display's the step is 0 anyway.
      const __m256i moved = TowardBytes(display, veil, strength);
      result = _mm256_or_si256(_mm256_andnot_si256(alphaMask, moved),
                               _mm256_and_si256(alphaMask, display));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), result);
  }
  for (; i < count; ++i) line[i] = Veiled(line[i], samples[i], tints[i], o);
}

void SampleBetweenRows(const PixelARGB* top, const PixelARGB* bottom, const int32_t* left,
                       const int32_t* right, const uint8_t* weights, uint32_t fy,
                       PixelARGB* out, int count) {
  const __m256i down = _mm256_set1_epi32(static_cast<int>(fy));
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i));
    const __m256i fx =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        Bilinear(Gather(top, l), Gather(top, r), Gather(bottom, l),
                                 Gather(bottom, r), fx, down));
  }
  for (; i < count; ++i)
    out[i] = BilinearPixel(top[left[i]], top[right[i]], bottom[left[i]], bottom[right[i]],
                           weights[i], static_cast<int>(fy));
}

void SampleAlong(const PixelARGB* pixels, int rowPixels, const SPictureRun& run, PixelARGB* out,
                 int count) {
  const __m256i stride = _mm256_set1_epi32(rowPixels);
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i ou = _mm256_set1_epi32(static_cast<int32_t>(run.ou));
  const __m256i ov = _mm256_set1_epi32(static_cast<int32_t>(run.ov));
  const auto lanes = [](int64_t start, int64_t step, int64_t from) {
    return _mm256_set_epi64x(start + (from + 3) * step, start + (from + 2) * step,
                             start + (from + 1) * step, start + from * step);
  };
  __m256i u0 = lanes(run.su, run.du, 0);
  __m256i u1 = lanes(run.su, run.du, 4);
  __m256i v0 = lanes(run.sv, run.dv, 0);
  __m256i v1 = lanes(run.sv, run.dv, 4);
  const __m256i du = _mm256_set1_epi64x(run.du * kLanes);
  const __m256i dv = _mm256_set1_epi64x(run.dv * kLanes);
  // The low words of the shifted products of pixels 0..3 and 4..7, in
  // pixel order: the low word of a shift by 16 is the same signed or not,
  // and an inside position fits it.
  const auto positions = [](__m256i first, __m256i second, __m256i offset) {
    const __m256 words = _mm256_shuffle_ps(_mm256_castsi256_ps(_mm256_srli_epi64(first, 16)),
                                           _mm256_castsi256_ps(_mm256_srli_epi64(second, 16)),
                                           _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_add_epi32(
        _mm256_permute4x64_epi64(_mm256_castps_si256(words), _MM_SHUFFLE(3, 1, 2, 0)), offset);
  };
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const __m256i x = positions(u0, u1, ou);
    const __m256i y = positions(v0, v1, ov);
    u0 = _mm256_add_epi64(u0, du);
    u1 = _mm256_add_epi64(u1, du);
    v0 = _mm256_add_epi64(v0, dv);
    v1 = _mm256_add_epi64(v1, dv);
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(y, 16), stride),
                                           _mm256_srai_epi32(x, 16));
    const __m256i below = _mm256_add_epi32(index, stride);
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(x, 8), byteMask);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(y, 8), byteMask);
    __m256i tl, tr, bl, br;
    LoadPairs(pixels, index, &tl, &tr);
    LoadPairs(pixels, below, &bl, &br);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Bilinear(tl, tr, bl, br, fx, fy));
  }
  int64_t su = run.su + i * run.du;
  int64_t sv = run.sv + i * run.dv;
  for (; i < count; ++i, su += run.du, sv += run.dv) {
    const int64_t u = (su >> 16) + run.ou;
    const int64_t v = (sv >> 16) + run.ov;
    const PixelARGB* t = pixels + static_cast<std::ptrdiff_t>(v >> 16) * rowPixels + (u >> 16);
    const PixelARGB* b = t + rowPixels;
    out[i] = BilinearPixel(t[0], t[1], b[0], b[1], static_cast<int>((u >> 8) & 255),
                           static_cast<int>((v >> 8) & 255));
  }
}

}  // namespace tracing_veil::avx2
