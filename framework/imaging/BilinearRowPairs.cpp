#include "framework/imaging/BilinearRowPairs.h"

#include <emmintrin.h>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNavBase.h"

// Four pixels at a time in SSE2, which every x86-64 processor has.

namespace {

using bilinear_pixel_detail::BorrowColours;
using bilinear_pixel_detail::IsTransparent;
using bilinear_pixel_detail::LerpChannels;

__m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
void Store(void* at, __m128i value) { _mm_storeu_si128(static_cast<__m128i*>(at), value); }

// Lanes of mask from a, the others from b.
__m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// LerpByWeight on every byte, p toward q: the weights of pixels 0 and 1 in
// the 16-bit lanes of weightsLow, of pixels 2 and 3 in weightsHigh. The
// step is made on the distance, as the scalar form makes it, and then added
// or taken away.
__m128i LerpBytes(__m128i p, __m128i q, __m128i weightsLow, __m128i weightsHigh) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rounding = _mm_set1_epi16(127);
  const __m128i down = _mm_subs_epu8(p, q);
  const __m128i distance = _mm_or_si128(down, _mm_subs_epu8(q, p));
  const __m128i low = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(distance, zero), weightsLow), rounding), 8);
  const __m128i high = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(distance, zero), weightsHigh), rounding), 8);
  const __m128i step = _mm_packus_epi16(low, high);
  // All ones where q >= p: p - ((step ^ rising) - rising) is then p + step.
  const __m128i rising = _mm_cmpeq_epi8(down, zero);
  return _mm_sub_epi8(p, _mm_sub_epi8(_mm_xor_si128(step, rising), rising));
}

__m128i TransparentLanes(__m128i pixels) {
  return _mm_cmpeq_epi32(_mm_and_si128(pixels, _mm_set1_epi32(static_cast<int>(0xFF000000u))),
                         _mm_setzero_si128());
}

// BorrowColours on four pairs at once.
void BorrowColours4(__m128i& first, __m128i& second) {
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  first = Select(TransparentLanes(first), _mm_and_si128(second, colour), first);
  second = Select(TransparentLanes(second), _mm_and_si128(first, colour), second);
}

}  // namespace

bool CBilinearRowPairs::Begin(const CImNavBase* source, int count, bool keepTransparency) {
  m_source = source;
  m_count = count;
  m_keepTransparency = keepTransparency;
  // Blocks of 0 elements hold no buffer: size them at least 1.
  const int size = count > 0 ? count : 1;
  bool ready = m_columns.Resize(size, 0) && m_weights.Resize(size, 0);
  for (KeptRow& kept : m_kept) {
    kept.index = -1;
    ready = ready && kept.pixels.Resize(size, 0) && kept.bothClear.Resize(size, 0);
  }
  return ready;
}

void CBilinearRowPairs::SetColumn(int pixel, int index, uint32_t weight) {
  m_columns.GetBuffer()[pixel] = index;
  m_weights.GetBuffer()[pixel] = uint64_t{weight} * 0x0001000100010001u;
}

CBilinearRowPairs::KeptRow& CBilinearRowPairs::Kept(int index, int alsoNeeded) {
  for (KeptRow& kept : m_kept) {
    if (kept.index == index) return kept;
  }
  KeptRow& slot = m_kept[0].index == alsoNeeded ? m_kept[1] : m_kept[0];
  slot.index = index;
  HorizontalStep(slot);
  return slot;
}

void CBilinearRowPairs::HorizontalStep(KeptRow& kept) {
  const auto* row = reinterpret_cast<const PixelARGB*>(m_source->GetRowBytesAt(kept.index));
  const int32_t* columns = m_columns.GetBuffer();
  const uint64_t* weights = m_weights.GetBuffer();
  PixelARGB* out = kept.pixels.GetBuffer();
  uint32_t* bothClear = kept.bothClear.GetBuffer();
  int i = 0;
  for (; i + 4 <= m_count; i += 4) {
    // Each load takes a pixel and its right neighbour; the pairs are then
    // sorted into the four left pixels and the four right ones.
    const auto pair = [&](int k) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[i + k]));
    };
    const __m128i pairs01 = _mm_unpacklo_epi32(pair(0), pair(1));
    const __m128i pairs23 = _mm_unpacklo_epi32(pair(2), pair(3));
    __m128i left = _mm_unpacklo_epi64(pairs01, pairs23);
    __m128i right = _mm_unpackhi_epi64(pairs01, pairs23);
    if (m_keepTransparency) {
      Store(bothClear + i, _mm_and_si128(TransparentLanes(left), TransparentLanes(right)));
      BorrowColours4(left, right);
    }
    Store(out + i, LerpBytes(left, right, Load(weights + i), Load(weights + i + 2)));
  }
  for (; i < m_count; ++i) {
    PixelARGB p = row[columns[i]];
    PixelARGB q = row[columns[i] + 1];
    const auto weight = static_cast<uint32_t>(weights[i] & 0xFFu);
    if (m_keepTransparency) {
      bothClear[i] = IsTransparent(p) && IsTransparent(q) ? 0xFFFFFFFFu : 0u;
      BorrowColours(p, q);
    }
    out[i] = LerpChannels(p, q, weight);
  }
}

void CBilinearRowPairs::BlendRows(PixelARGB* out, int top, int bottom, uint32_t weight) {
  const KeptRow& upper = Kept(top, bottom);
  const KeptRow& lower = Kept(bottom, top);
  const PixelARGB* t = upper.pixels.GetBuffer();
  const PixelARGB* b = lower.pixels.GetBuffer();
  const uint32_t* tClear = upper.bothClear.GetBuffer();
  const uint32_t* bClear = lower.bothClear.GetBuffer();
  const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
  int i = 0;
  for (; i + 4 <= m_count; i += 4) {
    __m128i first = Load(t + i);
    __m128i second = Load(b + i);
    if (m_keepTransparency) BorrowColours4(first, second);
    __m128i result = LerpBytes(first, second, weights, weights);
    // Four transparent neighbours give 0.
    if (m_keepTransparency)
      result = _mm_andnot_si128(_mm_and_si128(Load(tClear + i), Load(bClear + i)), result);
    Store(out + i, result);
  }
  for (; i < m_count; ++i) {
    PixelARGB first = t[i];
    PixelARGB second = b[i];
    if (m_keepTransparency) {
      if (tClear[i] & bClear[i]) {
        out[i] = 0;
        continue;
      }
      BorrowColours(first, second);
    }
    out[i] = LerpChannels(first, second, weight);
  }
}
