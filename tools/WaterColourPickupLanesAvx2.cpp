// The pickup's cells eight at a time: compiled with AVX2 (see
// CMakeLists.txt). The cells that may give paint are found eight at a time,
// those that give picked out of them in order, and what those leave worked
// out eight at a time, the colour mixer's plain-blending steps included; a
// lane past the piece or the cells found reads nothing. The cases the
// lanes do not follow take the plain form.
#include <cstddef>

#include "tools/WaterColourLanesAvx2.h"
#include "tools/WaterColourPickupLanes.h"
#include "tools/base/LanesAvx2.h"

namespace {

static_assert(sizeof(CPaintCell) == 8 && offsetof(CPaintCell, colour) == 0 &&
              offsetof(CPaintCell, wetShine) == 6 && offsetof(CPaintCell, metallic) == 7);
static_assert(sizeof(SNibPlace) == 8 && offsetof(SNibPlace, index) == 0);

[[gnu::always_inline]] inline Ints Channel(Ints colours, int shift) {
  return _mm256_and_si256(_mm256_srli_epi32(colours, shift), All(0xFF));
}

// Red, green and blue as levels, and as Y, Cb and Cr, as the colour
// mixer's YCbCr steps take them.
struct SYcc {
  Floats y, cb, cr;
};

[[gnu::always_inline]] inline SYcc YccOf(Ints colours) {
  const Floats r = ToFloat(Channel(colours, 16)), g = ToFloat(Channel(colours, 8));
  const Floats b = ToFloat(Channel(colours, 0));
  const auto times = [](float k, Floats v) { return _mm256_mul_ps(All(k), v); };
  return {_mm256_add_ps(_mm256_add_ps(times(0.299f, r), times(0.587f, g)), times(0.114f, b)),
          _mm256_add_ps(_mm256_sub_ps(times(-0.16874f, r), times(0.33126f, g)), times(0.5f, b)),
          _mm256_sub_ps(_mm256_sub_ps(times(0.5f, r), times(0.41869f, g)), times(0.08131f, b))};
}

[[gnu::always_inline]] inline Ints ChannelFromLevel(Floats level) {
  return Clamp(Round(level), 0, 255);
}

// p's channel moved toward q's by w / 256, the step truncated.
[[gnu::always_inline]] inline Ints StepTruncated(Ints p, Ints q, Ints w) {
  const Ints difference = _mm256_sub_epi32(q, p);
  const Ints step = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(difference), w), 8);
  return _mm256_add_epi32(p, _mm256_sign_epi32(step, difference));
}

// The colour mixer's MixToward in plain blending of the opaque under, over
// with its alpha, and the opaque target, for a pull below 1: red, green
// and blue. over's alpha is below 255.
[[gnu::always_inline]] inline Ints MixTowardRgb(Ints under, Ints over, Ints overAlpha, Ints target,
                                                Ints pullWeight) {
  const Floats tb = _mm256_div_ps(ToFloat(overAlpha), All(255.0f));
  const Floats ut = _mm256_sub_ps(All(1.0f), tb);
  const SYcc u = YccOf(under), o = YccOf(over);
  const auto mix = [&](Floats a, Floats b) {
    return _mm256_add_ps(_mm256_mul_ps(a, ut), _mm256_mul_ps(b, tb));
  };
  const Floats y = mix(u.y, o.y), cb = mix(u.cb, o.cb), cr = mix(u.cr, o.cr);
  const Ints r = ChannelFromLevel(_mm256_add_ps(y, _mm256_mul_ps(All(1.402f), cr)));
  const Ints g = ChannelFromLevel(_mm256_sub_ps(_mm256_sub_ps(y, _mm256_mul_ps(All(0.344133f), cb)),
                                                _mm256_mul_ps(All(0.71414f), cr)));
  const Ints b = ChannelFromLevel(_mm256_add_ps(y, _mm256_mul_ps(All(1.772f), cb)));
  // Over without alpha leaves the under colour as laid.
  const Ints bare = _mm256_cmpeq_epi32(overAlpha, _mm256_setzero_si256());
  const Ints laidR = Select(bare, Channel(under, 16), r);
  const Ints laidG = Select(bare, Channel(under, 8), g);
  const Ints laidB = Select(bare, Channel(under, 0), b);
  // A laid colour already the target's steps nowhere.
  const Ints stepR = StepTruncated(laidR, Channel(target, 16), pullWeight);
  const Ints stepG = StepTruncated(laidG, Channel(target, 8), pullWeight);
  const Ints stepB = StepTruncated(laidB, Channel(target, 0), pullWeight);
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(stepR, 16), _mm256_slli_epi32(stepG, 8)),
                         stepB);
}

}  // namespace

void PickUpWetCellsAvx2(const SWetPickupRow& row, const CPaintCell* canvas, int first, int count,
                        SWetPickups* out) {
  if (row.realBlending || !(row.pull < 1.0f) || (!row.cover.hard && row.cover.maskSide < 2)) {
    PickUpWetCells(row, canvas, first, count, out);
    return;
  }
  for (uint64_t& word : out->found) word = 0;
  const Ints zero = _mm256_setzero_si256();
  const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const auto* brushWords = reinterpret_cast<const int*>(row.brush);
  constexpr int kCellBytes = static_cast<int>(sizeof(CPaintCell));
  // The cells that may give paint, and their coverage, eight at a time.
  uint64_t may[kWetPickupWords] = {};
  alignas(32) int32_t covs[kWetPickupCells];
  // A lane past the cells found below reads the first cell's coverage,
  // which is stored only when the first eight cells hold wet paint.
  covs[0] = 0;
  const Ints wetFlag = All(1 << 16), shineByte = All(0xFF << 16);
  for (int i = 0; i < count; i += 8) {
    const bool full = count - i >= 8;
    const Ints valid = _mm256_cmpgt_epi32(All(count - i), steps);
    Ints colours, seconds, indexes, unused;
    SplitPairs(canvas + i, valid, full, &colours, &seconds);
    SplitPairs(row.places + first + i, valid, full, &indexes, &unused);
    const Ints brushSeconds = LoadPairWordsNear<1>(row.brush, row.brushSide, indexes, valid);
    const Ints wet = _mm256_cmpeq_epi32(_mm256_and_si256(seconds, wetFlag), wetFlag);
    const Ints unmarked = _mm256_cmpeq_epi32(_mm256_and_si256(brushSeconds, shineByte), zero);
    const Ints painted =
        _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_srli_epi32(colours, 24), zero), valid);
    const Ints wetPaint = _mm256_and_si256(painted, _mm256_and_si256(wet, unmarked));
    if (_mm256_testz_si256(wetPaint, wetPaint)) continue;
    const Ints cov =
        row.cover.hard ? All(65536) : WetMaskCoverage8(row.cover, row.columns, first + i, valid);
    _mm256_store_si256(reinterpret_cast<__m256i*>(covs + i), cov);
    const Ints takes = _mm256_andnot_si256(_mm256_cmpeq_epi32(cov, zero), wetPaint);
    const auto bits = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(takes)));
    may[i / 64] |= uint64_t{bits} << (i % 64);
  }
  // The first of them over each brush cell gives; the brush row has at
  // most 80 cells.
  uint64_t given[2] = {};
  alignas(32) int32_t found[kWetPickupCells];
  int foundCount = 0;
  for (int word = 0; word < kWetPickupWords; ++word) {
    for (uint64_t bits = may[word]; bits != 0; bits &= bits - 1) {
      const int at = word * 64 + __builtin_ctzll(bits);
      const int index = row.places[first + at].index;
      const uint64_t brushBit = uint64_t{1} << (index % 64);
      if (given[index / 64] & brushBit) continue;
      given[index / 64] |= brushBit;
      found[foundCount++] = at;
      out->found[word] |= uint64_t{1} << (at % 64);
    }
  }
  // What the cells found leave, eight at a time.
  const Ints target = All(static_cast<int>(row.paint & 0xFFFFFFu));
  const Ints pullWeight = All(static_cast<int>(row.pullWeight));
  const auto* canvasWords = reinterpret_cast<const int*>(canvas);
  const auto* placeWords = reinterpret_cast<const int*>(row.places + first);
  for (int k = 0; k < foundCount; k += 8) {
    const Ints valid = _mm256_cmpgt_epi32(All(foundCount - k), steps);
    const Ints at = _mm256_maskload_epi32(found + k, valid);
    const Ints colours = LoadLanes<int32_t, kCellBytes>(canvasWords, at, valid);
    const Ints seconds = LoadLanes<int32_t, kCellBytes>(canvasWords + 1, at, valid);
    const Ints indexes = LoadLanes<int32_t, kCellBytes>(placeWords, at, valid);
    const Ints brushColours = LoadLanes<int32_t, kCellBytes>(brushWords, indexes, valid);
    const Ints brushSeconds = LoadLanes<int32_t, kCellBytes>(brushWords + 1, indexes, valid);
    const Ints cov = LoadLanes<int32_t>(covs, at, valid);
    const Ints Xa = _mm256_srli_epi32(colours, 24);
    // 2 Xa / 3 by the multiply that divides numbers below 2^16 by 3.
    const Ints overAlpha =
        _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_add_epi32(Xa, Xa), All(0xAAAB)), 17);
    const Ints mixed = MixTowardRgb(brushColours, colours, overAlpha, target, pullWeight);
    const Ints Ta = _mm256_srli_epi32(brushColours, 24);
    const Ints step = Round(_mm256_mul_ps(ToFloat(cov), All(row.rate)));
    const Ints alpha = StepToward(Ta, Xa, step);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out->colour + k),
                        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), mixed));
    // The sums and Ta + Xa are whole numbers far below 2^24 and the
    // quotient below 256, so the float quotient truncates to the integer
    // one. Lanes past the cells found divide by 0; they are not kept.
    const Ints Xm = _mm256_srli_epi32(seconds, 24), Tm = _mm256_srli_epi32(brushSeconds, 24);
    const Ints sum = _mm256_add_epi32(_mm256_mullo_epi32(Xa, Xm), _mm256_mullo_epi32(Ta, Tm));
    const Ints m =
        _mm256_cvttps_epi32(_mm256_div_ps(ToFloat(sum), ToFloat(_mm256_add_epi32(Ta, Xa))));
    const Ints drift = _mm256_srai_epi32(_mm256_sub_epi32(All(row.metal), m), 5);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out->metallic + k),
                        _mm256_and_si256(_mm256_add_epi32(m, drift), All(0xFF)));
  }
}
