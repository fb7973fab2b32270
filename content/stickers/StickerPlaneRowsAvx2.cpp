// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include <immintrin.h>

#include "content/stickers/StickerPlaneRows.h"
#include "framework/imaging/BilinearPixel.h"

namespace {

// LerpByWeight of every 16-bit lane of bytes: p toward q by t (0..255),
// sixteen at once; |q - p| x t + 127 stays below 65536.
__m256i Lerp16(__m256i p, __m256i q, __m256i t) {
  const __m256i difference = _mm256_sub_epi16(q, p);
  const __m256i step = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_abs_epi16(difference), t), _mm256_set1_epi16(127)),
      8);
  return _mm256_add_epi16(p, _mm256_sign_epi16(step, difference));
}

// The channels of four pixels (the low or high half of eight) as 16-bit
// lanes: pixels 0 and 1 of the four in the low lane, 2 and 3 in the high.
__m256i Channels(__m256i pixels, bool high) {
  return _mm256_cvtepu8_epi16(high ? _mm256_extracti128_si256(pixels, 1)
                                   : _mm256_castsi256_si128(pixels));
}

// The eight byte offsets of a register, laid out for plain reads.
struct SOffsets {
  explicit SOffsets(__m256i offsets) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), offsets);
  }
  // The four bytes at each offset plus extra, read one by one rather than
  // gathered: on some processors a gather takes longer than eight plain
  // reads.
  __m256i Read(const uint8_t* base, ptrdiff_t extra) const {
    const auto word = [&](int i) {
      int32_t value;
      __builtin_memcpy(&value, base + at[i] + extra, 4);
      return value;
    };
    return _mm256_setr_epi32(word(0), word(1), word(2), word(3), word(4), word(5), word(6),
                             word(7));
  }

  alignas(32) int32_t at[8];
};

// Eight samples of a run at a time: their byte offsets, for pixels of
// 1 << pixelShift bytes, and the weights of their right and lower
// neighbours (0..255). Every position of the run fits 32 bits, and so do
// the lanes' steps.
struct SRunGroup {
  __m256i offset, fx, fy;
};

class CRunWalk {
 public:
  CRunWalk(ptrdiff_t rowBytes, int64_t u, int64_t v, int64_t stepU, int64_t stepV)
      : m_u(u),
        m_v(v),
        m_stepU(stepU),
        m_stepV(stepV),
        m_laneU(_mm256_mullo_epi32(Lanes(), _mm256_set1_epi32(static_cast<int>(stepU)))),
        m_laneV(_mm256_mullo_epi32(Lanes(), _mm256_set1_epi32(static_cast<int>(stepV)))),
        m_pitch(_mm256_set1_epi32(static_cast<int>(rowBytes))) {}

  // The group whose first sample is sample `made` of the run.
  SRunGroup At(int made, int pixelShift) const {
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i pu =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(m_u + made * m_stepU)), m_laneU);
    const __m256i pv =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(m_v + made * m_stepV)), m_laneV);
    const __m256i column = _mm256_slli_epi32(_mm256_srai_epi32(pu, 16), pixelShift);
    return {_mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(pv, 16), m_pitch), column),
            _mm256_and_si256(_mm256_srli_epi32(pu, 8), byteMask),
            _mm256_and_si256(_mm256_srli_epi32(pv, 8), byteMask)};
  }

 private:
  static __m256i Lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

  int64_t m_u, m_v, m_stepU, m_stepV;
  __m256i m_laneU, m_laneV, m_pitch;
};

}  // namespace

int SampleInteriorRun8Avx2(const uint8_t* pixels, ptrdiff_t rowBytes, int64_t u, int64_t v,
                           int64_t stepU, int64_t stepV, uint8_t* out, int count) {
  const CRunWalk walk(rowBytes, u, v, stepU, stepV);
  const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i firstBytes =
      _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  int made = 0;
  for (; made + 8 <= count; made += 8) {
    const SRunGroup group = walk.At(made, 0);
    const __m256i fx = group.fx;
    const __m256i fy = group.fy;
    const SOffsets at(group.offset);
    const __m256i upper = at.Read(pixels, 0);
    const __m256i lower = at.Read(pixels, rowBytes);
    // The upper pair in the low 16 bits of each lane and the lower pair in
    // the high: one step across makes the top and the bottom value at once.
    const __m256i left =
        _mm256_and_si256(_mm256_blend_epi16(upper, _mm256_slli_epi32(lower, 16), 0xAA), pairMask);
    const __m256i right = _mm256_and_si256(
        _mm256_blend_epi16(_mm256_srli_epi32(upper, 8), _mm256_slli_epi32(lower, 8), 0xAA),
        pairMask);
    const __m256i across = Lerp16(left, right, _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16)));
    // The high halves step toward 0 by a weight of 0; only the low bytes
    // are kept.
    const __m256i value = Lerp16(across, _mm256_srli_epi32(across, 16), fy);
    const __m256i bytes = _mm256_shuffle_epi8(value, firstBytes);
    const int low = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
    const int high = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
    __builtin_memcpy(out + made, &low, 4);
    __builtin_memcpy(out + made + 4, &high, 4);
  }
  return made;
}

int SampleInteriorRun32Avx2(const PixelARGB* pixels, ptrdiff_t rowBytes, int64_t u, int64_t v,
                            int64_t stepU, int64_t stepV, PixelARGB* out, int count) {
  const CRunWalk walk(rowBytes, u, v, stepU, stepV);
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i spreadLow = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i spreadHigh = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  int made = 0;
  for (; made + 8 <= count; made += 8) {
    const SRunGroup group = walk.At(made, 2);
    const __m256i fx = group.fx;
    const __m256i fy = group.fy;
    const SOffsets at(group.offset);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    const __m256i tl = at.Read(bytes, 0);
    const __m256i tr = at.Read(bytes, 4);
    const __m256i bl = at.Read(bytes, rowBytes);
    const __m256i br = at.Read(bytes, rowBytes + 4);
    // Each weight on the four channels of its pixel, as Channels lays them.
    const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    const __m256i fy2 = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
    const auto half = [&](bool high) {
      const __m256i spread = high ? spreadHigh : spreadLow;
      const __m256i wx = _mm256_permutevar8x32_epi32(fx2, spread);
      const __m256i wy = _mm256_permutevar8x32_epi32(fy2, spread);
      const __m256i top = Lerp16(Channels(tl, high), Channels(tr, high), wx);
      const __m256i bottom = Lerp16(Channels(bl, high), Channels(br, high), wx);
      return Lerp16(top, bottom, wy);
    };
    // The packed halves' quarters come as pixels 0-1, 4-5, 2-3, 6-7.
    const __m256i result =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(half(false), half(true)), 0xD8);
    // Four equal alphas that show take the plain step on every byte; the
    // rest borrow colours as the pixel form does.
    const __m256i alpha = _mm256_and_si256(tl, alphaMask);
    const __m256i plain = _mm256_andnot_si256(
        _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256()),
        _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi32(alpha, _mm256_and_si256(tr, alphaMask)),
                             _mm256_cmpeq_epi32(alpha, _mm256_and_si256(bl, alphaMask))),
            _mm256_cmpeq_epi32(alpha, _mm256_and_si256(br, alphaMask))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + made), result);
    const int others = ~_mm256_movemask_ps(_mm256_castsi256_ps(plain)) & 0xFF;
    if (!others) continue;
    alignas(32) PixelARGB corners[4][8];
    alignas(32) int32_t weights[2][8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(corners[0]), tl);
    _mm256_store_si256(reinterpret_cast<__m256i*>(corners[1]), tr);
    _mm256_store_si256(reinterpret_cast<__m256i*>(corners[2]), bl);
    _mm256_store_si256(reinterpret_cast<__m256i*>(corners[3]), br);
    _mm256_store_si256(reinterpret_cast<__m256i*>(weights[0]), fx);
    _mm256_store_si256(reinterpret_cast<__m256i*>(weights[1]), fy);
    for (int lane = 0; lane < 8; ++lane)
      if (others & (1 << lane))
        out[made + lane] = BilinearPixel(corners[0][lane], corners[1][lane], corners[2][lane],
                                         corners[3][lane], weights[0][lane], weights[1][lane]);
  }
  return made;
}
