// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's; every value rounded lies far inside its range.
#include <immintrin.h>

#include <cstring>

#include "tools/OilPaintPickupLanes.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/SampleWordsAvx2.h"

static_assert(sizeof(SPaintSample) == 16);
static_assert(sizeof(SNibProfileSample) == 8);

namespace {
// std::max(0.0f, x) and std::min(limit, x): the operands in the order that
// gives their answers.
Floats AtLeastZero(Floats x) { return _mm256_max_ps(x, _mm256_setzero_ps()); }
Floats AtMost(Floats limit, Floats x) { return _mm256_min_ps(x, limit); }

Ints IsZero(Ints v) { return _mm256_cmpeq_epi32(v, _mm256_setzero_si256()); }
Ints ColourOnly(Ints colour) { return _mm256_and_si256(colour, All(0xFFFFFF)); }

// Of eight pairs of words in two registers, the first (low) or the second
// word of each, in order.
Ints Words(Ints low, Ints high, bool second) {
  const Floats a = _mm256_castsi256_ps(low), b = _mm256_castsi256_ps(high);
  const Floats words = second ? _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))
                              : _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_castpd_si256(
      _mm256_permute4x64_pd(_mm256_castps_pd(words), _MM_SHUFFLE(3, 1, 2, 0)));
}

// The cells under eight bristles: which bristles pick nothing up (no cell
// under them or a bare one, no paint and nothing wet, and a metallic value
// within a byte), which of those have a bare cell, and the cells' colours.
struct SBristleCells {
  Ints picksNothing, bare, colour;
};

SBristleCells CellsUnder(CPaintCell* const under[kPickupLanes], Ints value7, int dry) {
  static_assert(sizeof(CPaintCell) == 8 && sizeof(CPaintCell*) == 8);
  const Ints zero = _mm256_setzero_si256();
  const Ints lowAt = _mm256_loadu_si256(reinterpret_cast<const Ints*>(under));
  const Ints highAt = _mm256_loadu_si256(reinterpret_cast<const Ints*>(under + 4));
  const Ints firstAt = _mm256_permute4x64_epi64(lowAt, 0);
  Ints colour, second, present;
  if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi64(lowAt, firstAt),
                                            _mm256_cmpeq_epi64(highAt, firstAt))) == -1) {
    // All eight over one cell, or none, as the sweep hands a stretch of
    // even paint over: the cell is read once.
    uint32_t words[2] = {0, 0};
    if (under[0]) std::memcpy(words, under[0], sizeof words);
    colour = All(static_cast<int>(words[0]));
    second = All(static_cast<int>(words[1]));
    present = under[0] ? All(-1) : zero;
  } else {
    // Four cells' two words each, and where there is none.
    auto four = [&](Ints at, Ints* missing) {
      *missing = _mm256_cmpeq_epi64(at, zero);
      return _mm256_mask_i64gather_epi64(zero, static_cast<const long long*>(nullptr), at,
                                         _mm256_xor_si256(*missing, All(-1)), 1);
    };
    Ints missingLow, missingHigh;
    const Ints low = four(lowAt, &missingLow), high = four(highAt, &missingHigh);
    colour = Words(low, high, false);
    second = Words(low, high, true);
    present = _mm256_xor_si256(Words(missingLow, missingHigh, false), All(-1));
  }
  const Ints dried = dry ? All(-1)
                         : _mm256_or_si256(IsZero(_mm256_and_si256(second, All(1 << 16))),
                                           IsZero(_mm256_and_si256(second, All(0xFFFF))));
  const Ints bare = _mm256_and_si256(
      _mm256_and_si256(present, IsZero(_mm256_srli_epi32(colour, 24))), dried);
  const Ints wide = _mm256_xor_si256(IsZero(_mm256_andnot_si256(All(0xFF), value7)), All(-1));
  const Ints picksNothing =
      _mm256_andnot_si256(_mm256_or_si256(wide, _mm256_andnot_si256(bare, present)), All(-1));
  return {picksNothing, _mm256_and_si256(picksNothing, present), colour};
}

// The second channel of eight profile samples.
Floats SecondChannel(const SNibProfileSample* profile) {
  const auto* values = &profile->first;
  const Floats low = _mm256_loadu_ps(values), high = _mm256_loadu_ps(values + 8);
  const Floats seconds = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
  return _mm256_castpd_ps(
      _mm256_permute4x64_pd(_mm256_castps_pd(seconds), _MM_SHUFFLE(3, 1, 2, 0)));
}

// The bristles first..first + 7; the result has bit k set for each bristle
// first + k left for the single call.
[[gnu::always_inline]] inline int PickUpEight(const SOilPickup& pickup, SPaintSample* head,
                                              int first, CPaintCell* const under[kPickupLanes]) {
  const SSampleWords bristles = SSampleWords::Load(head + first);
  const Ints colour = bristles.colour, depthLoad = bristles.depthLoad;
  const Ints value7 = bristles.value7;
  const SBristleCells cells = CellsUnder(under, value7, pickup.dry);
  // The profile's second channel: what a bristle lays of its reserve.
  const Floats b = SecondChannel(pickup.profile + first);
  const Floats n = _mm256_loadu_ps(pickup.streaks + first);
  const Floats p = All(pickup.pressure);
  const Floats t = All(pickup.thinners);
  const Floats most = All(pickup.most);

  const Floats reserve = ToFloat(_mm256_mullo_epi32(_mm256_srli_epi32(depthLoad, 16), All(20)));
  Floats streak = _mm256_add_ps(n, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(All(1.0f), n), t),
                                                 All(0.8f)));
  const Floats metal = _mm256_div_ps(ToFloat(value7), All(255.0f));
  streak = _mm256_add_ps(streak, _mm256_mul_ps(_mm256_mul_ps(metal, All(0.5f)),
                                               _mm256_sub_ps(All(1.0f), streak)));
  const Floats v = AtMost(most, _mm256_mul_ps(reserve, b));
  const Ints laid = Round(AtMost(
      most, _mm256_mul_ps(
                _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(p, streak), All(0.5f)), streak), v)));
  // A bare cell holds back what the thinners take along.
  const Ints onBare = cells.bare;
  Floats held = _mm256_setzero_ps();
  if (pickup.thinners > 0.5f) {
    held = ToFloat(Round(_mm256_mul_ps(
        _mm256_mul_ps(_mm256_mul_ps(p, All(2.0f * pickup.thinners - 1.0f)), n), All(500.0f))));
    held = Select(onBare, held, _mm256_setzero_ps());
  }
  const Floats left = AtLeastZero(_mm256_sub_ps(_mm256_sub_ps(reserve, ToFloat(laid)), held));

  // Over a bare cell: paint kept where some is laid, thinned where none is,
  // the cell's colour taken where the bristle is empty.
  const Ints alpha = _mm256_srli_epi32(colour, 24);
  const Ints rgb = _mm256_and_si256(colour, All(0xFFFFFF));
  const Ints empty = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
  const Ints lays = _mm256_cmpgt_epi32(laid, _mm256_setzero_si256());
  const Ints thinnedAlpha =
      _mm256_min_epi32(Round(_mm256_mul_ps(ToFloat(alpha), All(0.93f))), All(255));
  const Ints thinned = _mm256_or_si256(_mm256_slli_epi32(thinnedAlpha, 24), rgb);
  const Ints dried =
      pickup.unloaded
          ? _mm256_and_si256(lays, _mm256_castps_si256(_mm256_cmp_ps(left, _mm256_setzero_ps(),
                                                                    _CMP_EQ_OQ)))
          : _mm256_setzero_si256();
  Ints overBare = Select(lays, Select(dried, rgb, colour), thinned);
  overBare = Select(empty, ColourOnly(cells.colour), overBare);
  const Ints newColour = Select(onBare, overBare, colour);

  const Ints depth = _mm256_min_epi32(_mm256_max_epi32(laid, _mm256_setzero_si256()), All(0xFFFF));
  Ints newDepthLoad;
  if (pickup.fullyLoaded) {
    newDepthLoad = _mm256_or_si256(_mm256_andnot_si256(All(0xFFFF), depthLoad), depth);
  } else {
    // What is left lies below 2^21, so that the float quotient never rounds
    // up to the next whole number.
    const Ints kept = _mm256_min_epi32(
        _mm256_cvttps_epi32(_mm256_div_ps(ToFloat(_mm256_cvttps_epi32(left)), All(20.0f))),
        All(0xFFFF));
    newDepthLoad = _mm256_or_si256(_mm256_slli_epi32(kept, 16), depth);
  }
  const Ints picked = cells.picksNothing;
  SSampleWords{Select(picked, newColour, colour), Select(picked, newDepthLoad, depthLoad),
                bristles.value6, value7}
      .Store(head + first);
  return ~_mm256_movemask_ps(_mm256_castsi256_ps(picked)) & 0xFF;
}

}  // namespace

void PickUpNothingAvx2(const SOilPickup& pickup, SPaintSample* head,
                       CPaintCell* const under[SStrokeInputState::kPaintSamples], uint64_t left[2]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static_assert(kSamples % kPickupLanes == 0 && kSamples <= 128 && 64 % kPickupLanes == 0);
  left[0] = left[1] = 0;
  for (int first = 0; first < kSamples; first += kPickupLanes) {
    left[first / 64] |= static_cast<uint64_t>(PickUpEight(pickup, head, first, under + first))
                        << (first % 64);
  }
}
