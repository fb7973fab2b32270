#pragma once
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "paint/cells/PaintCell.h"
#include "paint/layers/FilterPixels.h"

// Whole rows of the pixel steps between a layer's cells and a filter's
// images, four pixels at a time: the images of a large layer are copied
// several times in a run, and the rows are where that time goes.
namespace filter_pixel_rows {

// Red and blue trade places in each pixel of a register.
inline __m128i SwapRedBlue4(__m128i pixels) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i kept = _mm_and_si128(pixels, _mm_set1_epi32(static_cast<int>(0xFF00FF00u)));
  const __m128i low = _mm_and_si128(_mm_srli_epi32(pixels, 16), byte);
  const __m128i high = _mm_slli_epi32(_mm_and_si128(pixels, byte), 16);
  return _mm_or_si128(kept, _mm_or_si128(low, high));
}

// Whether the address takes whole 16-byte stores.
inline bool Aligned16(const void* at) { return (reinterpret_cast<uintptr_t>(at) & 15) == 0; }

// Four pixels stored past the caches where the row allows: the images of a
// large layer are far larger than the caches and are read again only after
// the whole pass, so reading their old bytes in first would only add
// traffic. A pass that streams ends with StreamsDone.
inline void Store4(uint32_t* at, __m128i pixels, bool stream) {
  if (stream)
    _mm_stream_si128(reinterpret_cast<__m128i*>(at), pixels);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
}

// Streamed stores are seen by other threads from here on.
inline void StreamsDone() { _mm_sfence(); }

// The colours of count cells as pixels with red and blue traded, into out
// and copy alike; the OR of the cells' second words (depth, wet, shine,
// metallic) is returned.
inline uint32_t CellColoursSwapped(const CPaintCell* cells, uint32_t* out, uint32_t* copy,
                                   int count) {
  __m128i second = _mm_setzero_si128();
  const bool stream = Aligned16(out) && Aligned16(copy);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128 low =
        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x)));
    const __m128 high =
        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x + 2)));
    const __m128i colours = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    second =
        _mm_or_si128(second, _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))));
    const __m128i pixels = SwapRedBlue4(colours);
    Store4(out + x, pixels, stream);
    Store4(copy + x, pixels, stream);
  }
  second = _mm_or_si128(second, _mm_srli_si128(second, 8));
  second = _mm_or_si128(second, _mm_srli_si128(second, 4));
  uint32_t any = static_cast<uint32_t>(_mm_cvtsi128_si32(second));
  for (; x < count; ++x) {
    out[x] = copy[x] = filter_pixels::SwapRedBlue(cells[x].colour);
    any |= cells[x].GetSecondWord();
  }
  return any;
}

// Pixels with red and blue traded.
inline void SwapRedBlueRow(const uint32_t* in, uint32_t* out, int count) {
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), SwapRedBlue4(pixels));
  }
  for (; x < count; ++x) out[x] = filter_pixels::SwapRedBlue(in[x]);
}

// Pixels as they are, but 0 where the alpha is 0. Rows need not be aligned.
inline void KeepVisibleRow(const uint8_t* in, uint8_t* out, int count) {
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_andnot_si128(clear, pixels));
  }
  for (; x < count; ++x) {
    uint32_t p;
    std::memcpy(&p, in + 4 * x, 4);
    p = (p >> 24) != 0 ? p : 0;
    std::memcpy(out + 4 * x, &p, 4);
  }
}

// Each pixel becomes a cell of its colour alone; streamed where the cells
// allow (see Store4).
inline void PixelsToCells(const uint32_t* in, CPaintCell* out, int count) {
  const __m128i zero = _mm_setzero_si128();
  const bool stream = Aligned16(out);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    Store4(reinterpret_cast<uint32_t*>(out + x), _mm_unpacklo_epi32(pixels, zero), stream);
    Store4(reinterpret_cast<uint32_t*>(out + x + 2), _mm_unpackhi_epi32(pixels, zero), stream);
  }
  for (; x < count; ++x) out[x] = CPaintCell{in[x], 0, 0, 0};
}

}  // namespace filter_pixel_rows
