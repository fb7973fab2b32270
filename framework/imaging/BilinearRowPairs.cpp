#include "framework/imaging/BilinearRowPairs.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/BilinearRowKernels.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/ProcessorFeatures.h"

// Eight pixels at a time in AVX2 where the processor has it, then four in
// SSE2, which every x86-64 processor has, then one by one.

namespace {

using bilinear_pixel_detail::BorrowColours;
using bilinear_pixel_detail::IsTransparent;
using bilinear_pixel_detail::LerpChannels;

struct Sse2 {
  using Register = __m128i;
  // Two registers, as the pair loads give them.
  struct Two {
    Register first;
    Register second;
  };
  static constexpr int kPixels = 4;

  static Register Load(const void* at) { return _mm_loadu_si128(static_cast<const Register*>(at)); }
  static void Store(void* at, Register value) {
    _mm_storeu_si128(static_cast<Register*>(at), value);
  }
  static void Stream(void* at, Register value) {
    _mm_stream_si128(static_cast<Register*>(at), value);
  }
  static Register Zero() { return _mm_setzero_si128(); }
  static Register Words(int value) { return _mm_set1_epi16(static_cast<short>(value)); }
  static Register Pixels(int value) { return _mm_set1_epi32(value); }
  static Register And(Register a, Register b) { return _mm_and_si128(a, b); }
  static Register AndNot(Register mask, Register b) { return _mm_andnot_si128(mask, b); }
  static Register Or(Register a, Register b) { return _mm_or_si128(a, b); }
  static Register Xor(Register a, Register b) { return _mm_xor_si128(a, b); }
  static Register Select(Register mask, Register a, Register b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }
  // An alpha byte of 0 in either leaves one in their smaller bytes.
  static bool AnyTransparent(Register a, Register b) {
    const Register zeroBytes = _mm_cmpeq_epi8(_mm_min_epu8(a, b), Zero());
    return (_mm_movemask_epi8(zeroBytes) & 0x8888) != 0;
  }
  static Register MultiplyWords(Register a, Register b) { return _mm_mullo_epi16(a, b); }
  static Register AddWords(Register a, Register b) { return _mm_add_epi16(a, b); }
  static Register ShiftRight8(Register a) { return _mm_srli_epi16(a, 8); }
  static Register EqualPixels(Register a, Register b) { return _mm_cmpeq_epi32(a, b); }
  static Register EqualBytes(Register a, Register b) { return _mm_cmpeq_epi8(a, b); }
  static Register SubtractSaturated(Register a, Register b) { return _mm_subs_epu8(a, b); }
  static Register Subtract(Register a, Register b) { return _mm_sub_epi8(a, b); }
  static Register Average(Register a, Register b) { return _mm_avg_epu8(a, b); }

  // Each load takes a pixel and its right neighbour; the pairs are then
  // sorted into the four left pixels and the four right ones.
  static Two LoadPairs(const PixelARGB* row, const int32_t* columns, const uint8_t*, int) {
    const auto pair = [&](int k) {
      return _mm_loadl_epi64(reinterpret_cast<const Register*>(row + columns[k]));
    };
    const Register first = _mm_unpacklo_epi32(pair(0), pair(1));
    const Register second = _mm_unpacklo_epi32(pair(2), pair(3));
    return {_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second)};
  }
};

}  // namespace

bool CBilinearRowPairs::Begin(const CImNavBase* source, int count, bool keepTransparency,
                              bool stream) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  m_source = source;
  m_count = count;
  m_keepTransparency = keepTransparency;
  m_stream = stream;
  m_avx2 = hasAvx2;
  m_columnsStudied = false;
  m_lastMade = -2;
  // Blocks of 0 elements hold no buffer: size them at least 1.
  const int size = count > 0 ? count : 1;
  bool ready =
      m_columns.Resize(size, 0) && m_weights.Resize(size, 0) && m_plans.Resize(size / 8 + 1, 0);
  for (KeptRow& kept : m_kept) {
    kept.index = -1;
    ready = ready && kept.pixels.Resize(size, 0) && kept.bothClear.Resize(size, 0);
  }
  return ready;
}

void CBilinearRowPairs::SetColumn(int pixel, int index, uint32_t weight) {
  m_columns.GetBuffer()[pixel] = index;
  m_weights.GetBuffer()[pixel] = weight * 0x00010001u;
  m_columnsStudied = false;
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

void CBilinearRowPairs::StudyColumns() {
  const int32_t* columns = m_columns.GetBuffer();
  const uint32_t* weights = m_weights.GetBuffer();
  m_halfway =
      std::all_of(weights, weights + m_count, [](uint32_t w) { return w == 128u * 0x00010001u; });
  if (m_avx2) PlanPairsAvx2(m_plans.GetBuffer(), columns, m_count);
  m_columnsStudied = true;
}

void CBilinearRowPairs::HorizontalStep(KeptRow& kept) {
  if (!m_columnsStudied) StudyColumns();
  // Rows asked for one after another (enlarging or moving): the next one is
  // read into the cache along with this one, ready for its own step.
  const bool readAhead = kept.index == m_lastMade + 1 && kept.index + 1 < m_source->GetHeight();
  m_lastMade = kept.index;
  const auto* row = reinterpret_cast<const PixelARGB*>(m_source->GetRowBytesAt(kept.index));
  const auto* ahead =
      readAhead ? reinterpret_cast<const PixelARGB*>(m_source->GetRowBytesAt(kept.index + 1))
                : nullptr;
  const int32_t* columns = m_columns.GetBuffer();
  const uint32_t* weights = m_weights.GetBuffer();
  PixelARGB* out = kept.pixels.GetBuffer();
  uint32_t* bothClear = kept.bothClear.GetBuffer();
  int i = m_avx2 ? HorizontalStepAvx2(out, bothClear, row, ahead, columns, m_plans.GetBuffer(),
                                      weights, m_count, m_keepTransparency, m_halfway)
                 : 0;
  i += bilinear_row_kernels::HorizontalStep<Sse2>(out + i, bothClear + i, row, ahead, columns + i,
                                                  nullptr, weights + i, m_count - i,
                                                  m_keepTransparency, m_halfway);
  for (; i < m_count; ++i) {
    PixelARGB p = row[columns[i]];
    PixelARGB q = row[columns[i] + 1];
    if (m_keepTransparency) {
      bothClear[i] = IsTransparent(p) && IsTransparent(q) ? 0xFFFFFFFFu : 0u;
      BorrowColours(p, q);
    }
    out[i] = LerpChannels(p, q, static_cast<uint32_t>(weights[i] & 0xFFu));
  }
}

void CBilinearRowPairs::BlendRows(PixelARGB* out, int top, int bottom, uint32_t weight) {
  const KeptRow& upper = Kept(top, bottom);
  const KeptRow& lower = Kept(bottom, top);
  // Streamed stores start where out is aligned on the widest register.
  const auto misalignment = static_cast<int>(reinterpret_cast<uintptr_t>(out) % 32);
  const bool stream = m_stream && misalignment % 4 == 0;
  const int head = stream ? std::min(m_count, (32 - misalignment) % 32 / 4) : 0;
  VerticalRun(out, upper, lower, weight, 0, head, false);
  VerticalRun(out, upper, lower, weight, head, m_count, stream);
  // Later readers (another thread among them) see the streamed pixels.
  if (stream) _mm_sfence();
}

void CBilinearRowPairs::VerticalRun(PixelARGB* out, const KeptRow& upper, const KeptRow& lower,
                                    uint32_t weight, int from, int to, bool stream) {
  const PixelARGB* t = upper.pixels.GetBuffer();
  const PixelARGB* b = lower.pixels.GetBuffer();
  const uint32_t* tClear = upper.bothClear.GetBuffer();
  const uint32_t* bClear = lower.bothClear.GetBuffer();
  int i = from;
  if (m_avx2) {
    i += VerticalStepAvx2(out + i, t + i, b + i, tClear + i, bClear + i, weight, to - i,
                          m_keepTransparency, stream);
  }
  i += bilinear_row_kernels::VerticalStep<Sse2>(out + i, t + i, b + i, tClear + i, bClear + i,
                                                weight, to - i, m_keepTransparency, stream);
  for (; i < to; ++i) {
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
