// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's within its range; a lane with a value it rounds at
// 2^29 or beyond (or NaN) is left to the single call, which keeps every
// integer step below within 32 bits: the reserve is at most 20 x 65535 and
// a wet cell's depth 65535 x 256 / 3.
#include <immintrin.h>

#include "tools/PaletteKnifePickupLanes.h"
#include "tools/base/LanesAvx2.h"

namespace {

constexpr int kLanes = 8;
constexpr int kSamples = SStrokeInputState::kPaintSamples;
static_assert(kSamples % kLanes == 0);

Ints Rounds(Floats v) {
  const Floats size = _mm256_andnot_ps(All(-0.0f), v);
  return _mm256_castps_si256(_mm256_cmp_ps(size, All(536870912.0f), _CMP_LT_OQ));
}

Ints Not(Ints v) { return _mm256_xor_si256(v, All(-1)); }

// The eight lanes' inputs, in the order of the samples.
struct SLanesIn {
  Floats along, across;
  Ints colour, depthLoad, metallic;
  // Where a cell lies under the sample, and its colour and the word after
  // it: depth, then the wet flag and shine, then the metallic byte.
  Ints hasCell, cellColour, cellRest;
};

// The even and odd words of two vectors of pairs, each in order.
Ints EvenWords(Ints low, Ints high) {
  const Floats even = _mm256_shuffle_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high),
                                        _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_permute4x64_epi64(_mm256_castps_si256(even), _MM_SHUFFLE(3, 1, 2, 0));
}
Ints OddWords(Ints low, Ints high) {
  const Floats odd = _mm256_shuffle_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high),
                                       _MM_SHUFFLE(3, 1, 3, 1));
  return _mm256_permute4x64_epi64(_mm256_castps_si256(odd), _MM_SHUFFLE(3, 1, 2, 0));
}

SLanesIn Gathered(const SNibProfileSample* profile, const SPaintSample* head,
                  CPaintCell* const* under) {
  static_assert(sizeof(SNibProfileSample) == 8 && sizeof(SPaintSample) == 16 &&
                sizeof(CPaintCell) == 8);
  SLanesIn in;
  const Ints profileLow = _mm256_loadu_si256(reinterpret_cast<const Ints*>(profile));
  const Ints profileHigh = _mm256_loadu_si256(reinterpret_cast<const Ints*>(profile + 4));
  in.along = _mm256_castsi256_ps(EvenWords(profileLow, profileHigh));
  in.across = _mm256_castsi256_ps(OddWords(profileLow, profileHigh));
  // Four samples of four words each, transposed: lanes 0, 2, 4, 6, 1, 3,
  // 5, 7 until put back in order.
  const Ints s01 = _mm256_loadu_si256(reinterpret_cast<const Ints*>(head));
  const Ints s23 = _mm256_loadu_si256(reinterpret_cast<const Ints*>(head + 2));
  const Ints s45 = _mm256_loadu_si256(reinterpret_cast<const Ints*>(head + 4));
  const Ints s67 = _mm256_loadu_si256(reinterpret_cast<const Ints*>(head + 6));
  const Ints low0 = _mm256_unpacklo_epi32(s01, s23), low1 = _mm256_unpacklo_epi32(s45, s67);
  const Ints high0 = _mm256_unpackhi_epi32(s01, s23), high1 = _mm256_unpackhi_epi32(s45, s67);
  const Ints order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  in.colour = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(low0, low1), order);
  in.depthLoad = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(low0, low1), order);
  in.metallic = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(high0, high1), order);
  // A missing cell reads as a bare one, all zero bits; its lane takes the
  // path without. The cells are gathered by their addresses, the missing
  // ones left out: a look at each in turn costs a branch and a store each.
  static_assert(sizeof(CPaintCell*) == 8);
  const Ints zero = _mm256_setzero_si256();
  const Ints at0 = _mm256_loadu_si256(reinterpret_cast<const Ints*>(under));
  const Ints at4 = _mm256_loadu_si256(reinterpret_cast<const Ints*>(under + 4));
  const Ints some0 = Not(_mm256_cmpeq_epi64(at0, zero));
  const Ints some4 = Not(_mm256_cmpeq_epi64(at4, zero));
  const Ints cellsLow = _mm256_mask_i64gather_epi64(zero, nullptr, at0, some0, 1);
  const Ints cellsHigh = _mm256_mask_i64gather_epi64(zero, nullptr, at4, some4, 1);
  const int present = _mm256_movemask_pd(_mm256_castsi256_pd(some0)) |
                      _mm256_movemask_pd(_mm256_castsi256_pd(some4)) << 4;
  in.cellColour = EvenWords(cellsLow, cellsHigh);
  in.cellRest = OddWords(cellsLow, cellsHigh);
  const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  in.hasCell = _mm256_cmpeq_epi32(_mm256_and_si256(All(present), bits), bits);
  return in;
}

// The eight samples' colours and paint words put back, their other words
// kept.
void StoreTaken(Ints colour, Ints word, SPaintSample* head) {
  // Pairs of colour and word: samples 0, 1, 4, 5 and 2, 3, 6, 7.
  const Ints pairs0145 = _mm256_unpacklo_epi32(colour, word);
  const Ints pairs2367 = _mm256_unpackhi_epi32(colour, word);
  const auto put = [&](Ints pairs, SPaintSample* two) {
    Ints* at = reinterpret_cast<Ints*>(two);
    _mm256_storeu_si256(at, _mm256_blend_epi32(_mm256_loadu_si256(at), pairs, 0b00110011));
  };
  put(_mm256_permute4x64_epi64(pairs0145, _MM_SHUFFLE(1, 1, 0, 0)), head);
  put(_mm256_permute4x64_epi64(pairs2367, _MM_SHUFFLE(1, 1, 0, 0)), head + 2);
  put(_mm256_permute4x64_epi64(pairs0145, _MM_SHUFFLE(3, 3, 2, 2)), head + 4);
  put(_mm256_permute4x64_epi64(pairs2367, _MM_SHUFFLE(3, 3, 2, 2)), head + 6);
}

}  // namespace

void PickUpUntakenAvx2(const SKnifePickup& pickup, SPaintSample* head,
                       CPaintCell* const under[kSamples], uint64_t left[2]) {
  left[0] = left[1] = 0;
  const Ints zero = _mm256_setzero_si256();
  const Floats P = All(pickup.pressure);
  const Floats cap = All(pickup.pressure * 2000.0f * 0.79999995f);
  for (int from = 0; from < kSamples; from += kLanes) {
    const SLanesIn in = Gathered(pickup.profile + from, head + from, under + from);
    const Ints colour = in.colour, cellAlpha = _mm256_srli_epi32(in.cellColour, 24);
    const Ints metallic = in.metallic, hasCell = in.hasCell;
    const Ints wet = _mm256_cmpeq_epi32(_mm256_and_si256(in.cellRest, All(0x10000)), All(0x10000));
    const Floats A = in.along, B = in.across;
    const Ints R = _mm256_mullo_epi32(_mm256_srli_epi32(in.depthLoad, 16), All(20));
    const Ints before = _mm256_srli_epi32(colour, 24);
    const Ints hadPaint = Not(_mm256_cmpeq_epi32(before, zero));
    const Floats alphaValue = ToFloat(cellAlpha);

    // What a sample lays of x, as the single call's lay.
    const Floats k = _mm256_add_ps(
        All(0.7f), _mm256_mul_ps(All(0.15f), _mm256_div_ps(ToFloat(metallic), All(255.0f))));
    const Floats share = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(P, k), All(0.5f)), k);
    const auto lay = [&](Floats x) {
      return _mm256_min_ps(_mm256_mul_ps(share, _mm256_min_ps(x, cap)), cap);
    };

    // Without a cell: what it lays and keeps, full where paint is left.
    const Floats bareLayValue = lay(_mm256_mul_ps(ToFloat(R), B));
    const Ints bareLaid = _mm256_max_epi32(Round(bareLayValue), zero);
    const Ints bareRest = _mm256_max_epi32(_mm256_sub_epi32(R, bareLaid), zero);
    const Ints bareWord =
        _mm256_or_si256(_mm256_slli_epi32(_mm256_min_epi32(Per20(bareRest), All(0xFFFF)), 16),
                        _mm256_min_epi32(bareLaid, All(0xFFFF)));
    const Ints bareAlpha =
        Select(_mm256_and_si256(_mm256_cmpgt_epi32(bareRest, zero), hadPaint), All(255), before);

    // Over a cell: its wet depth, or the wall of dry opaque paint.
    const Ints wetDepth = _mm256_and_si256(
        wet, Per3(_mm256_slli_epi32(_mm256_and_si256(in.cellRest, All(0xFFFF)), 8)));
    const Ints wall = _mm256_and_si256(_mm256_cmpeq_epi32(wetDepth, zero),
                                       _mm256_cmpgt_epi32(cellAlpha, All(251)));
    const Floats wallValue =
        _mm256_div_ps(_mm256_mul_ps(_mm256_mul_ps(P, A), alphaValue), All(8.0f));
    const Ints W = Select(wall, Round(wallValue), wetDepth);
    const Ints over = _mm256_cmpgt_epi32(R, W);
    const Floats layFrom = ToFloat(Select(over, _mm256_sub_epi32(R, W), _mm256_add_epi32(R, W)));
    const Floats layValue = lay(_mm256_mul_ps(B, layFrom));
    const Ints laidAll = Round(layValue);
    const Ints restOver = _mm256_max_epi32(_mm256_sub_epi32(R, laidAll), zero);
    const Ints restUnder =
        _mm256_add_epi32(R, _mm256_max_epi32(_mm256_sub_epi32(W, laidAll), zero));
    const Ints rest = _mm256_andnot_si256(wall, Select(over, restOver, restUnder));
    const Ints laid = Clamp(laidAll, 0, 0xFFFF);
    const Ints cellWord =
        _mm256_or_si256(_mm256_slli_epi32(_mm256_min_epi32(Per20(rest), All(0xFFFF)), 16), laid);
    // An emptied sample takes by the pressure instead.
    const Floats takeValue = _mm256_mul_ps(_mm256_mul_ps(B, alphaValue), All(0.7f));
    const Floats emptiedValue = _mm256_mul_ps(_mm256_mul_ps(alphaValue, All(0.5f)), P);
    const Ints emptied = _mm256_cmpeq_epi32(cellWord, zero);
    const Ints take = Select(emptied, Round(emptiedValue), Round(takeValue));
    // Nothing taken: full where it lays, else thinned toward the take, and
    // to nothing over dry paint that stands.
    const Floats thinValue = _mm256_add_ps(_mm256_mul_ps(All(0.1f), ToFloat(take)),
                                           _mm256_mul_ps(All(0.9f), ToFloat(before)));
    const Ints thin = Clamp(Round(thinValue), 0, 255);
    const Ints keepsShare = _mm256_or_si256(wet, _mm256_cmpeq_epi32(W, zero));
    const Ints thinned = _mm256_and_si256(thin, keepsShare);
    const Ints cellAlphaAfter =
        Select(_mm256_and_si256(_mm256_cmpgt_epi32(laid, zero), hadPaint), All(255),
               Select(_mm256_cmpgt_epi32(before, take), thinned, before));

    // The lanes the single call takes: a take, a metallic value beyond 31
    // bits, or a value beyond what the lanes round.
    const Ints cellRounds =
        _mm256_and_si256(_mm256_and_si256(Rounds(layValue),
                                          Select(emptied, Rounds(emptiedValue), Rounds(takeValue))),
                         Select(wall, Rounds(wallValue), All(-1)));
    const Ints cellLeft = _mm256_or_si256(Not(_mm256_cmpeq_epi32(take, zero)), Not(cellRounds));
    const Ints leftLanes = _mm256_or_si256(_mm256_cmpgt_epi32(zero, metallic),
                                           Select(hasCell, cellLeft, Not(Rounds(bareLayValue))));
    const Ints word = Select(hasCell, cellWord, bareWord);
    const Ints alpha = Select(hasCell, cellAlphaAfter, bareAlpha);
    const Ints newColour =
        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_and_si256(colour, All(0xFFFFFF)));

    const int leftMask = _mm256_movemask_ps(_mm256_castsi256_ps(leftLanes));
    left[from / 64] |= static_cast<uint64_t>(leftMask) << (from % 64);
    if (leftMask == 0xFF) continue;
    if (leftMask == 0) {
      StoreTaken(newColour, word, head + from);
      continue;
    }
    alignas(32) uint32_t words[kLanes], newColours[kLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(words), word);
    _mm256_store_si256(reinterpret_cast<Ints*>(newColours), newColour);
    for (int k = 0; k < kLanes; ++k) {
      if ((leftMask >> k) & 1) continue;
      head[from + k].colour = newColours[k];
      head[from + k].depthLoad = words[k];
    }
  }
}
