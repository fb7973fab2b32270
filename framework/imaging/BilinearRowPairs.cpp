#include "framework/imaging/BilinearRowPairs.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/BilinearRowKernels.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/ProcessorFeatures.h"

// Sixteen pixels at a time in AVX-512 where the processor has it, eight in
// AVX2, otherwise four in SSE2; vertical runs too short for the widest
// register take the narrower ones, then one pixel at a time.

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
  static constexpr bool kBlendsBytes = false;
  // An alpha byte of 0 in either leaves one in their smaller bytes.
  static bool AnyTransparent(Register a, Register b) {
    const Register zeroBytes = _mm_cmpeq_epi8(_mm_min_epu8(a, b), Zero());
    return (_mm_movemask_epi8(zeroBytes) & 0x8888) != 0;
  }
  static Register MultiplyWords(Register a, Register b) { return _mm_mullo_epi16(a, b); }
  // SSE2 has no byte multiply-add.
  static constexpr bool kMultipliesBytes = false;
  static Register AddWords(Register a, Register b) { return _mm_add_epi16(a, b); }
  static Register ShiftRight8(Register a) { return _mm_srli_epi16(a, 8); }
  static Register EqualPixels(Register a, Register b) { return _mm_cmpeq_epi32(a, b); }
  static Register EqualBytes(Register a, Register b) { return _mm_cmpeq_epi8(a, b); }
  static constexpr bool kMasksBytes = false;
  static Register SubtractSaturated(Register a, Register b) { return _mm_subs_epu8(a, b); }
  static Register Subtract(Register a, Register b) { return _mm_sub_epi8(a, b); }
  static Register Max(Register a, Register b) { return _mm_max_epu8(a, b); }
  static Register Min(Register a, Register b) { return _mm_min_epu8(a, b); }
  static Register Average(Register a, Register b) { return _mm_avg_epu8(a, b); }
  // Bytes to words to both halves of each pixel.
  static Register LoadWeights(const bilinear_row_kernels::SourceRow& source, int i) {
    int32_t bytes;
    std::memcpy(&bytes, source.weights + i, sizeof bytes);
    const Register words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), Zero());
    return _mm_unpacklo_epi16(words, words);
  }

  // Each load takes a pixel and its right neighbour; the pairs are then
  // sorted into the four left pixels and the four right ones.
  static Two LoadPairs(const bilinear_row_kernels::SourceRow& source, int i) {
    const int32_t* columns = source.columns + i;
    _mm_prefetch(reinterpret_cast<const char*>(source.ahead + columns[0]), _MM_HINT_T0);
    const auto pair = [&](int k) {
      return _mm_loadl_epi64(reinterpret_cast<const Register*>(source.row + columns[k]));
    };
    const Register first = _mm_unpacklo_epi32(pair(0), pair(1));
    const Register second = _mm_unpacklo_epi32(pair(2), pair(3));
    return {_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second)};
  }
};

}  // namespace

CBilinearRowPairs::EForm CBilinearRowPairs::BestForm() {
  static const EForm best = ProcessorHasAvx512() ? EForm::kAvx512
                            : ProcessorHasAvx2()   ? EForm::kAvx2
                                                   : EForm::kSse2;
  return best;
}

bool CBilinearRowPairs::Begin(const CImNavBase* source, int count, bool keepTransparency,
                              bool stream, EForm form) {
  m_source = source;
  m_count = count;
  m_keepTransparency = keepTransparency;
  m_stream = stream;
  m_form = form;
  m_columnsStudied = false;
  m_lastMade = -2;
  // The horizontal step makes whole registers, past the run's end into the
  // kept rows' room, and loads columns ahead of them.
  using bilinear_row_kernels::SourceRow;
  m_madeCount = (count + SourceRow::kPlannedPixels - 1) / SourceRow::kPlannedPixels *
                SourceRow::kPlannedPixels;
  const int size = m_madeCount + SourceRow::kLoadedAhead;
  // The kept rows start on 64-byte lines, so that no register the steps
  // load or store there straddles two lines. Rows that the steps sweep
  // side by side lie a quarter page past whole 4096-byte pages apart: a
  // load whose address matches a pending store's in its low 12 bits waits
  // for it, and a sweep would match at every register.
  constexpr int kLinePixels = 16;
  constexpr int kPagePixels = 4096 / sizeof(PixelARGB);
  int stride = (std::max(m_madeCount, 1) + kLinePixels - 1) / kLinePixels * kLinePixels;
  if (stride >= kPagePixels) {
    stride += (kPagePixels / 4 - stride % kPagePixels + kPagePixels) % kPagePixels;
  }
  // Two bytes of plans per pixel, in the layout of either form.
  const int plans = size / bilinear_row_kernels::PairPlan::kPixels;
  // A page more than the rows take, for PlaceKeptRowsFor to move them in.
  if (!m_columns.Resize(size, 0) || !m_weights.Resize(size, 0) || !m_plans.Resize(plans, 0) ||
      !m_spreadWeights.Resize(size + kPagePixels, 0) ||
      !m_keptRows.Resize(4 * stride + kLinePixels + kPagePixels, 0)) {
    return false;
  }
  m_keptStride = stride;
  PlaceKeptRows(0);
  return true;
}

void CBilinearRowPairs::PlaceKeptRows(uintptr_t pageOffset) {
  const auto address = reinterpret_cast<uintptr_t>(m_keptRows.GetBuffer());
  uint32_t* rows =
      m_keptRows.GetBuffer() + ((64 - address % 64) % 64 + pageOffset) / sizeof(uint32_t);
  for (int k = 0; k < 2; ++k) {
    m_kept[k].index = -1;
    m_kept[k].pixels = rows + k * m_keptStride;
    m_kept[k].bothClear = rows + (2 + k) * m_keptStride;
  }
  // The horizontal step loads the weights as it stores the kept pixels:
  // they start 2560 bytes on from the first kept row within a page, away
  // from both rows.
  constexpr uintptr_t kWeightsApart = 2560;
  const auto weightsAddress = reinterpret_cast<uintptr_t>(m_spreadWeights.GetBuffer());
  const uintptr_t rowsAddress = reinterpret_cast<uintptr_t>(rows);
  m_spread = m_spreadWeights.GetBuffer() +
             (kWeightsApart + rowsAddress - weightsAddress) % 4096 / sizeof(uint32_t);
}

void CBilinearRowPairs::PlaceKeptRowsFor(const PixelARGB* out) {
  // The kept pixel rows lie 512 and (a quarter page on) 1536 bytes past
  // out within a page: ahead of the stores the vertical step has pending
  // behind its loads, by more than they reach back.
  constexpr uintptr_t kAheadOfOut = 512;
  const auto address = reinterpret_cast<uintptr_t>(m_keptRows.GetBuffer());
  const uintptr_t aligned = address + (64 - address % 64) % 64;
  const uintptr_t wanted = (reinterpret_cast<uintptr_t>(out) + kAheadOfOut) / 64 * 64;
  PlaceKeptRows((wanted - aligned) % 4096);
}

void CBilinearRowPairs::SetColumn(int pixel, int index, uint32_t weight) {
  m_columns.GetBuffer()[pixel] = index;
  m_weights.GetBuffer()[pixel] = static_cast<uint8_t>(weight);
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
  m_columnsStudied = true;
  // An empty run makes and reads no pixel.
  if (m_count == 0) return;
  int32_t* columns = m_columns.GetBuffer();
  uint8_t* weights = m_weights.GetBuffer();
  // The pixels past the run repeat its last one.
  const int size = m_madeCount + bilinear_row_kernels::SourceRow::kLoadedAhead;
  std::fill(columns + m_count, columns + size, columns[m_count - 1]);
  std::fill(weights + m_count, weights + size, weights[m_count - 1]);
  m_halfway = std::all_of(weights, weights + m_count, [](uint8_t w) { return w == 128; });
  if (m_form == EForm::kAvx512) {
    bilinear_row_kernels::PlanPairs(
        reinterpret_cast<bilinear_row_kernels::WidePairPlan*>(m_plans.GetBuffer()), columns, size);
  } else if (m_form == EForm::kAvx2) {
    bilinear_row_kernels::PlanPairs(m_plans.GetBuffer(), columns, size);
  }
  if (m_form != EForm::kSse2) {
    uint32_t* spread = m_spread;
    for (int i = 0; i < size; ++i) spread[i] = weights[i] * 0x00010001u;
  }
}

bilinear_row_kernels::SourceRow CBilinearRowPairs::ReadRow(int index) {
  if (!m_columnsStudied) StudyColumns();
  // Rows asked for one after another (enlarging or moving): the next one is
  // read into the cache along with this one, ready for its own step.
  const bool readAhead = index == m_lastMade + 1 && index + 1 < m_source->GetHeight();
  m_lastMade = index;
  const auto rowAt = [&](int y) {
    return reinterpret_cast<const PixelARGB*>(m_source->GetRowBytesAt(y));
  };
  return {rowAt(index),        rowAt(readAhead ? index + 1 : index),
          m_columns.GetBuffer(), m_plans.GetBuffer(), m_weights.GetBuffer(),
          m_spread};
}

namespace {

// One pixel of the vertical step; the both-clear words count only where
// the kept pixels are transparent, as in RowStep.
PixelARGB RowPixel(PixelARGB first, PixelARGB second, uint32_t topClear, uint32_t bottomClear,
                   uint32_t weight, bool keepTransparency) {
  if (keepTransparency) {
    if (IsTransparent(first) && IsTransparent(second) && (topClear & bottomClear)) return 0;
    BorrowColours(first, second);
  }
  return LerpChannels(first, second, weight);
}

}  // namespace

void CBilinearRowPairs::HorizontalStep(KeptRow& kept) {
  const bilinear_row_kernels::SourceRow source = ReadRow(kept.index);
  PixelARGB* made = kept.pixels;
  uint32_t* bothClear = kept.bothClear;
  bool& anyClear = kept.anyClear;
  anyClear = false;
  // Whole registers of any width make the padded run.
  if (m_form == EForm::kAvx512) {
    HorizontalStepAvx512(made, bothClear, anyClear, source, m_madeCount, m_keepTransparency,
                         m_halfway);
  } else if (m_form == EForm::kAvx2) {
    HorizontalStepAvx2(made, bothClear, anyClear, source, m_madeCount, m_keepTransparency,
                       m_halfway);
  } else {
    bilinear_row_kernels::HorizontalStep<Sse2>(made, bothClear, anyClear, source, m_madeCount,
                                               m_keepTransparency, m_halfway);
  }
}

void CBilinearRowPairs::BlendRows(PixelARGB* out, int top, int bottom, uint32_t weight) {
  const KeptRow& upper = Kept(top, bottom);
  const KeptRow& lower = Kept(bottom, top);
  OverRuns(out, [&](int from, int to, bool stream) {
    VerticalRun(out, nullptr, upper, lower, weight, 0, from, to, stream);
  });
}

void CBilinearRowPairs::BlendRowPair(PixelARGB* out, PixelARGB* nextOut, int top, int bottom,
                                     uint32_t weight, uint32_t nextWeight) {
  // Both rows are split into streamed lines where out is: the same pixels
  // only when nextOut lies the same way on its lines.
  const auto apart = reinterpret_cast<uintptr_t>(nextOut) - reinterpret_cast<uintptr_t>(out);
  if (m_stream && apart % 64 != 0) {
    BlendRows(out, top, bottom, weight);
    BlendRows(nextOut, top, bottom, nextWeight);
    return;
  }
  const KeptRow& upper = Kept(top, bottom);
  const KeptRow& lower = Kept(bottom, top);
  OverRuns(out, [&](int from, int to, bool stream) {
    VerticalRun(out, nextOut, upper, lower, weight, nextWeight, from, to, stream);
  });
}

template <class Run>
void CBilinearRowPairs::OverRuns(PixelARGB* out, Run run) {
  // Streamed stores fill whole 64-byte lines, from where out is aligned on
  // one: a line written partly streamed and partly stored goes out to memory
  // in pieces.
  constexpr int kLineBytes = 64;
  constexpr int kPixelBytes = static_cast<int>(sizeof(PixelARGB));
  constexpr int kLinePixels = kLineBytes / kPixelBytes;
  const auto misalignment = static_cast<int>(reinterpret_cast<uintptr_t>(out) % kLineBytes);
  if (!m_stream || misalignment % kPixelBytes != 0) {
    run(0, m_count, false);
    return;
  }
  const int head = std::min(m_count, (kLineBytes - misalignment) % kLineBytes / kPixelBytes);
  const int lines = head + (m_count - head) / kLinePixels * kLinePixels;
  run(0, head, false);
  run(head, lines, true);
  run(lines, m_count, false);
}

void CBilinearRowPairs::EndRows() {
  if (m_stream) _mm_sfence();
}

void CBilinearRowPairs::VerticalRun(PixelARGB* out, PixelARGB* nextOut, const KeptRow& upper,
                                    const KeptRow& lower, uint32_t weight, uint32_t nextWeight,
                                    int from, int to, bool stream) {
  const PixelARGB* t = upper.pixels;
  const PixelARGB* b = lower.pixels;
  const uint32_t* tClear = upper.bothClear;
  const uint32_t* bClear = lower.bothClear;
  const bool keep = m_keepTransparency && (upper.anyClear || lower.anyClear);
  int i = from;
  if (nextOut == nullptr) {
    if (m_form == EForm::kAvx512) {
      i += VerticalStepAvx512(out + i, t + i, b + i, tClear + i, bClear + i, weight, to - i, keep,
                              stream);
    }
    if (m_form != EForm::kSse2) {
      i += VerticalStepAvx2(out + i, t + i, b + i, tClear + i, bClear + i, weight, to - i, keep,
                            stream);
    }
    i += bilinear_row_kernels::VerticalStep<Sse2>(out + i, t + i, b + i, tClear + i, bClear + i,
                                                  weight, to - i, keep, stream);
    for (; i < to; ++i) out[i] = RowPixel(t[i], b[i], tClear[i], bClear[i], weight, keep);
    return;
  }
  if (m_form == EForm::kAvx512) {
    i += VerticalStepPairAvx512(out + i, nextOut + i, t + i, b + i, tClear + i, bClear + i,
                                weight, nextWeight, to - i, keep, stream);
  }
  if (m_form != EForm::kSse2) {
    i += VerticalStepPairAvx2(out + i, nextOut + i, t + i, b + i, tClear + i, bClear + i, weight,
                              nextWeight, to - i, keep, stream);
  }
  i += bilinear_row_kernels::VerticalStepPair<Sse2>(out + i, nextOut + i, t + i, b + i,
                                                    tClear + i, bClear + i, weight, nextWeight,
                                                    to - i, keep, stream);
  for (; i < to; ++i) {
    out[i] = RowPixel(t[i], b[i], tClear[i], bClear[i], weight, keep);
    nextOut[i] = RowPixel(t[i], b[i], tClear[i], bClear[i], nextWeight, keep);
  }
}
