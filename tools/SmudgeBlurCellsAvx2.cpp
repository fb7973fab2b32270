// This file alone is built for AVX2, without contraction.
#include <immintrin.h>

#include <algorithm>

#include "paint/blend/PaintCellLerpLanesAvx2.h"
#include "tools/SmudgeBlurCells.h"
#include "tools/SmudgeKeptLanesAvx2.h"
#include "tools/SmudgeLaneMasksAvx2.h"

namespace smudge {

namespace {

// Unpremultiplied: min(255, floor((channel << 8) / alpha)) of 16-bit lanes
// over alphas from 1, by the processor's estimate of the alphas' reciprocals,
// taken once for the three channels instead of a division each. The estimate
// lies within 1.5 x 2^-12 of the reciprocal in proportion, so the product
// lies within a tenth of the quotient below 256, which the products then set
// to the floor, and from 256 on at 255 or more, which the clamp keeps at 255.
__m256i Unpremultiplied8(__m256i channel, __m256i alpha, __m256 inverse) {
  const __m256i n = _mm256_slli_epi32(channel, 8);
  __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), inverse));
  q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_mullo_epi32(q, alpha), n));
  const __m256i next = _mm256_add_epi32(q, _mm256_set1_epi32(1));
  q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(_mm256_add_epi32(n, _mm256_set1_epi32(1)),
                                             _mm256_mullo_epi32(next, alpha)));
  return _mm256_min_epi32(q, _mm256_set1_epi32(255));
}

// A seen value noted for eight lanes at a time: the first lane is the first
// value when none was seen yet, and any lane that differs varies. The
// differences gather in lanes and reach the seen value at the end.
class CLaneSeen {
 public:
  explicit CLaneSeen(SSeen* seen)
      : m_seen(seen), m_known(seen->value >= 0), m_first(_mm256_set1_epi32(seen->value)) {}
  CLaneSeen(const CLaneSeen&) = delete;
  CLaneSeen& operator=(const CLaneSeen&) = delete;
  ~CLaneSeen() {
    if (!_mm256_testz_si256(m_differ, m_differ)) m_seen->varies = 1;
  }
  void Note(__m256i values) {
    if (!m_known) {
      m_seen->value = _mm256_extract_epi32(values, 0);
      m_first = _mm256_set1_epi32(m_seen->value);
      m_known = true;
    }
    m_differ = _mm256_or_si256(m_differ, _mm256_xor_si256(values, m_first));
  }

 private:
  SSeen* m_seen;
  bool m_known;
  __m256i m_first;
  __m256i m_differ = _mm256_setzero_si256();
};

// Premultiplied of bytes: the product p of the two fits the low 16 bits of
// a lane and p x 66050 >> 16 is p + (p x 514 >> 16), so both go through
// 16-bit multiplies, whose upper halves of the lanes stay 0, instead of
// the slower 32-bit ones.
__m256i Premultiplied8(__m256i channel, __m256i alpha) {
  const __m256i p = _mm256_mullo_epi16(channel, alpha);
  return _mm256_add_epi32(p, _mm256_mulhi_epu16(p, _mm256_set1_epi32(514)));
}

// A byte x 257, its bits twice.
__m256i Twice(__m256i byte) { return _mm256_or_si256(_mm256_slli_epi32(byte, 8), byte); }

}  // namespace

int CaptureCellsAvx2(const CPaintCell* cells, const SCaptureRow& images, int first, int end,
                     SCaptureNotes* found) {
  // The rows are held here: the stores into the images might otherwise be
  // taken to change them, and they would be read again for every eight.
  const SCaptureRow row = images;
  SCaptureNotes* const notes = found;
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  __m256i anyUnder = _mm256_setzero_si256(), anyOver = _mm256_setzero_si256();
  CLaneSeen depths(&notes->depth), attributes(&notes->attribute), lasts(&notes->last);
  int i = first;
  for (; i + 8 <= end; i += 8) {
    const CPaintCell* at = cells + (i - first);
    const __m256i lo = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), order);
    const __m256i hi = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4)), order);
    const __m256i c = _mm256_permute2x128_si256(lo, hi, 0x20);
    const __m256i second = _mm256_permute2x128_si256(lo, hi, 0x31);
    const __m256i a = _mm256_srli_epi32(c, 24);
    anyUnder = _mm256_or_si256(anyUnder, _mm256_cmpgt_epi32(byte, a));
    anyOver = _mm256_or_si256(anyOver, _mm256_cmpgt_epi32(a, _mm256_setzero_si256()));
    const __m256i red = _mm256_and_si256(_mm256_srli_epi32(c, 16), byte);
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(c, 8), byte);
    const __m256i blue = _mm256_and_si256(c, byte);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(row.alphaRed + i),
        _mm256_or_si256(_mm256_slli_epi32(Twice(a), 16), Premultiplied8(red, a)));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(row.greenBlue + i),
        _mm256_or_si256(_mm256_slli_epi32(Premultiplied8(green, a), 16), Premultiplied8(blue, a)));
    const __m256i depth = _mm256_and_si256(second, _mm256_set1_epi32(0xFFFF));
    const __m256i wetShine = _mm256_and_si256(_mm256_srli_epi32(second, 16), byte);
    const __m256i metallic = _mm256_srli_epi32(second, 24);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(row.depthAttribute + i),
        _mm256_or_si256(_mm256_slli_epi32(depth, 16),
                        Twice(_mm256_and_si256(wetShine, _mm256_set1_epi32(0xFE)))));
    // metallic x 257 fits 16 bits: packed without saturating.
    const __m256i last = Twice(metallic);
    const __m128i packed =
        _mm_packus_epi32(_mm256_castsi256_si128(last), _mm256_extracti128_si256(last, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row.last + i), packed);
    depths.Note(depth);
    attributes.Note(wetShine);
    lasts.Note(metallic);
  }
  notes->notOpaque |= !_mm256_testz_si256(anyUnder, anyUnder);
  notes->coverage |= !_mm256_testz_si256(anyOver, anyOver);
  return i;
}

int BlurredCellsAvx2(const SBlurredRow& images, const CSmudgeNew::SBlurSummary& summary,
                     int first, int end, CPaintCell* cells) {
  // Held here, as the capture's rows are.
  const SBlurredRow row = images;
  const CSmudgeNew::SBlurSummary s = summary;
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  const __m256i depth = _mm256_set1_epi32(s.depth & 0xFFFF);
  const __m256i attribute = _mm256_set1_epi32(s.attribute & 0xFF);
  const __m256i last = _mm256_set1_epi32(s.last & 0xFF);
  int i = first;
  for (; i + 8 <= end; i += 8) {
    const __m256i ar = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.alphaRed + i));
    const __m256i gb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.greenBlue + i));
    const __m256i v = _mm256_srli_epi32(ar, 16);
    const __m256i red = _mm256_and_si256(ar, low16), green = _mm256_srli_epi32(gb, 16),
                  blue = _mm256_and_si256(gb, low16);
    __m256i r, g, b;
    if (s.notOpaque) {
      const __m256 inverse = _mm256_rcp_ps(_mm256_cvtepi32_ps(v));
      r = Unpremultiplied8(red, v, inverse);
      g = Unpremultiplied8(green, v, inverse);
      b = Unpremultiplied8(blue, v, inverse);
    } else {
      r = _mm256_srli_epi32(red, 8);
      g = _mm256_srli_epi32(green, 8);
      b = _mm256_srli_epi32(blue, 8);
    }
    const __m256i colour = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(v, 8), 24), _mm256_slli_epi32(r, 16)),
        _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
    __m256i d = depth, a = attribute, m = last;
    if (s.depthVaries || s.attributeVaries) {
      const __m256i da =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.depthAttribute + i));
      if (s.depthVaries) d = _mm256_srli_epi32(da, 16);
      if (s.attributeVaries) {
        a = _mm256_and_si256(_mm256_srli_epi32(_mm256_and_si256(da, low16), 8),
                             _mm256_set1_epi32(0xFE));
      }
    }
    if (s.lastVaries) {
      m = _mm256_srli_epi32(
          _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.last + i))),
          8);
    }
    const __m256i second =
        _mm256_or_si256(d, _mm256_or_si256(_mm256_slli_epi32(a, 16), _mm256_slli_epi32(m, 24)));
    // Where the blurred alpha is 0 the cell is all zero.
    const __m256i bare = _mm256_cmpeq_epi32(v, _mm256_setzero_si256());
    const __m256i c = _mm256_andnot_si256(bare, colour), w = _mm256_andnot_si256(bare, second);
    // Colour and second word side by side, cell after cell.
    const __m256i lo = _mm256_unpacklo_epi32(c, w), hi = _mm256_unpackhi_epi32(c, w);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i),
                        _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i + 4),
                        _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return i;
}

SChangedRun BlurLayDownRunAvx2(CPaintCell* cells, const CPaintCell* blurred, const float* falloffs,
                               const uint32_t* alphaRed, int count, const SKeptAlpha& kept) {
  namespace lanes8 = paint_cell_lerp::lanes8;
  SChangedRun run;
  const __m256i order = lanes8::LaneCells();
  const __m256i positions = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i zero = _mm256_setzero_si256();
  for (int i = 0; i < count; i += 8) {
    const int n = std::min(8, count - i);
    const __m256i inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), positions);
    const __m256 falloff = _mm256_permutevar8x32_ps(_mm256_maskload_ps(falloffs + i, inRun), order);
    // Outside the disc (NaN) and past the run nothing is reached.
    const __m256i reached =
        _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(falloff, falloff, _CMP_ORD_Q)),
                         _mm256_permutevar8x32_epi32(inRun, order));
    if (_mm256_testz_si256(reached, reached)) continue;
    const unsigned reachedCells = lanes8::CellBits(reached);
    if (run.first < 0) run.first = i + __builtin_ctz(reachedCells);
    run.last = i + 31 - __builtin_clz(reachedCells);
    const __m256i v = _mm256_srli_epi32(
        _mm256_permutevar8x32_epi32(
            _mm256_maskload_epi32(reinterpret_cast<const int*>(alphaRed + i), inRun), order),
        16);
    const lanes8::SEightCells c = lanes8::LoadRun(cells + i, n);
    const lanes8::SEightCells b = lanes8::LoadRun(blurred + i, n);
    const __m256i a0 = _mm256_srli_epi32(c.colours, 24);
    // Nothing to lay where neither holds paint, nor where it is the same.
    const __m256i still = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi32(v, zero), _mm256_cmpeq_epi32(a0, zero)),
        lanes8::Same(c, b));
    const __m256i change = _mm256_andnot_si256(still, reached);
    if (_mm256_testz_si256(change, change)) continue;
    const __m256 x = lanes8::Clamped(falloff);
    // Where every cell that changes moves by an amount strictly between 0
    // and 1, the ends need no steps, and where those cells and their
    // blurred ones all hold paint, nor do the bare cells, as in the drag's
    // lay-down; opaque ones need no division either.
    const __m256 between = _mm256_and_ps(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_GT_OQ),
                                         _mm256_cmp_ps(x, _mm256_set1_ps(1.0f), _CMP_LT_OQ));
    const bool within = _mm256_testc_si256(_mm256_castps_si256(between), change) != 0;
    const lanes8::SEightCells moved =
        within && OpaqueIn(change, c, b)      ? lanes8::PlainLerpEightOpaqueWithin(c, b, x)
        : within && HoldPaintIn(change, c, b) ? lanes8::PlainLerpEightWithin(c, b, x)
                                              : lanes8::PlainLerpEightAnyAlpha(c, b, x);
    lanes8::StoreFirst(cells + i, lanes8::Select(change, moved, c), n);
    KeepAlphaOfChanged(kept, cells + i, lanes8::CellBits(change), c.colours);
  }
  return run;
}

}  // namespace smudge
