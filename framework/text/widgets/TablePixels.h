#pragma once
// Pixel helpers of the table's drawing and of the fields drawn on it.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "framework/imaging/Image.h"

inline uint32_t* PixelRow(uint8_t* pixels, const CImage& image, int y) {
  return reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * image.GetPitchElements();
}

// The colour with its alpha scaled by an opacity of 0 to 255.
inline uint32_t ScaledAlpha(uint32_t colour, int opacity) {
  return (colour & 0x00FFFFFFu) |
         ((((colour >> 8) * static_cast<uint32_t>(opacity + 1)) >> 24) << 24);
}

// The source laid over an opaque background: each channel is
// b + ((s - b) * a + 127) >> 8 with a of 0..256, which never leaves 0..255,
// written as (b * (256 - a) + s * a + 127) >> 8 to take red and blue at once.
inline uint32_t OverOpaque(uint32_t background, uint32_t source) {
  const uint32_t a = ((source >> 24) * 4227199u) >> 22;
  const uint32_t keep = 256u - a;
  const uint32_t redBlue =
      (((background & 0x00FF00FFu) * keep + (source & 0x00FF00FFu) * a + 0x007F007Fu) >> 8) &
      0x00FF00FFu;
  const uint32_t green =
      (((background & 0x0000FF00u) * keep + (source & 0x0000FF00u) * a + 0x00007F00u) >> 8) &
      0x0000FF00u;
  return 0xFF000000u | redBlue | green;
}

// count pixels of the colour's red, green and blue, each under its alpha
// from alphas.
inline void PixelsOfAlphas(uint32_t* out, const uint8_t* alphas, int count, uint32_t colour) {
  const uint32_t rgb = colour & 0x00FFFFFFu;
  for (int x = 0; x < count; ++x) out[x] = rgb | static_cast<uint32_t>(alphas[x]) << 24;
}

// count pixels of one value from out on. The C library's fill of wide
// characters, where they are pixel-sized, fills a window's lines in less
// than half the time of four-pixel stores; else four at a time.
inline void FillPixels(uint32_t* out, int count, uint32_t value) {
  if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
    if (count > 0)
      std::wmemset(reinterpret_cast<wchar_t*>(out), static_cast<wchar_t>(value),
                   static_cast<size_t>(count));
    return;
  }
  const __m128i four = _mm_set1_epi32(static_cast<int>(value));
  int x = 0;
  for (; x + 4 <= count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
  for (; x < count; ++x) out[x] = value;
}

// Whether any of the four pixels from p has some alpha.
inline bool AnyAlphaInFour(const uint32_t* p) {
  const __m128i alpha = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 24);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) != 0xFFFF;
}

// Whether any of the sixteen pixels from p has some alpha.
inline bool AnyAlphaInSixteen(const uint32_t* p) {
  const auto at = [p](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)); };
  const __m128i any = _mm_or_si128(_mm_or_si128(at(0), at(4)), _mm_or_si128(at(8), at(12)));
  const __m128i alpha = _mm_srli_epi32(any, 24);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) != 0xFFFF;
}
