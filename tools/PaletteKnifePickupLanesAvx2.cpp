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
  Ints colour, depthLoad, shine, metallic;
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
  in.shine = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(high0, high1), order);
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

// The eight samples put back whole.
void StoreSamples(Ints colour, Ints word, Ints shine, Ints metallic, SPaintSample* head) {
  // Pairs of colour and word, and of shine and metallic: samples 0, 1, 4, 5
  // and 2, 3, 6, 7; then whole samples 0 and 4, 1 and 5, 2 and 6, 3 and 7.
  const Ints words0145 = _mm256_unpacklo_epi32(colour, word);
  const Ints words2367 = _mm256_unpackhi_epi32(colour, word);
  const Ints values0145 = _mm256_unpacklo_epi32(shine, metallic);
  const Ints values2367 = _mm256_unpackhi_epi32(shine, metallic);
  const Ints s04 = _mm256_unpacklo_epi64(words0145, values0145);
  const Ints s15 = _mm256_unpackhi_epi64(words0145, values0145);
  const Ints s26 = _mm256_unpacklo_epi64(words2367, values2367);
  const Ints s37 = _mm256_unpackhi_epi64(words2367, values2367);
  const auto put = [&](Ints two, SPaintSample* at) {
    _mm256_storeu_si256(reinterpret_cast<Ints*>(at), two);
  };
  put(_mm256_permute2x128_si256(s04, s15, 0x20), head);
  put(_mm256_permute2x128_si256(s26, s37, 0x20), head + 2);
  put(_mm256_permute2x128_si256(s04, s15, 0x31), head + 4);
  put(_mm256_permute2x128_si256(s26, s37, 0x31), head + 6);
}

// Lerp8Full(from, to, amount) in 32-bit unsigned steps, as the single call
// takes them, for amounts 0..255.
Ints Lerp8Full(Ints from, Ints to, Ints amount) {
  const Ints t = _mm256_srli_epi32(_mm256_mullo_epi32(amount, All(0x810101)), 23);
  const Ints rising = _mm256_cmpeq_epi32(_mm256_max_epu32(to, from), to);
  const Ints apart = Select(rising, _mm256_sub_epi32(to, from), _mm256_sub_epi32(from, to));
  const Ints step = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(apart, t), All(127)), 8);
  return Select(rising, _mm256_add_epi32(from, step), _mm256_sub_epi32(from, step));
}

// n x m / d truncated, for n x m below 2^53 and d above 0: the quotient of
// the doubles lies nearer to it than the next whole number. Lanes with d 0
// give what their callers never use.
Ints ScaledQuotient(Ints n, Ints m, Ints d) {
  const auto half = [&](int k) {
    const auto wide = [&](Ints v) {
      return _mm256_cvtepi32_pd(k == 0 ? _mm256_castsi256_si128(v)
                                       : _mm256_extracti128_si256(v, 1));
    };
    return _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_mul_pd(wide(n), wide(m)), wide(d)));
  };
  return _mm256_setr_m128i(half(0), half(1));
}

// What the samples that take colour from their cells become, where the
// mix is a plain one: one paint, or either side without paint.
struct STakenLanes {
  Ints colour, shine, metallic;
  // The lanes left to the single call: a take below nothing or beyond 16
  // bits, over a wall below nothing, or mixing two paints.
  Ints left;
};

STakenLanes Taken(const SLanesIn& in, Ints take, Ints W, Ints R) {
  const Ints zero = _mm256_setzero_si256();
  const Ints colour = in.colour, metallic = in.metallic;
  const Ints before = _mm256_srli_epi32(colour, 24);
  const Ints hadPaint = Not(_mm256_cmpeq_epi32(before, zero));
  // A take within 16 bits keeps the quotients' products below 2^53.
  const Ints takes =
      _mm256_and_si256(_mm256_cmpgt_epi32(take, zero), _mm256_cmpgt_epi32(All(0x10000), take));
  const Ints deeper = _mm256_cmpgt_epi32(W, R);
  const Ints q = _mm256_srli_epi32(
      ScaledQuotient(take, Select(deeper, R, W), Select(deeper, W, _mm256_add_epi32(W, R))), 1);
  const Ints amount = Select(_mm256_cmpeq_epi32(W, zero), _mm256_srli_epi32(take, 1),
                             Select(deeper, _mm256_sub_epi32(take, q),
                                    _mm256_min_epi32(_mm256_sub_epi32(take, q), All(255))));
  const Ints taken = Clamp(amount, 0, 255);
  const Ints cellShine = _mm256_and_si256(_mm256_srli_epi32(in.cellRest, 16), All(0xFE));
  const Ints cellMetallic = _mm256_srli_epi32(in.cellRest, 24);
  const Ints channels = All(0xFFFFFF);
  const Ints oneRgb =
      _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_xor_si256(colour, in.cellColour), channels), zero);
  const Ints joined = _mm256_srli_epi32(
      _mm256_sub_epi32(
          All(0xFFFF),
          _mm256_srli_epi32(_mm256_mullo_epi32(
                                _mm256_sub_epi32(All(0xFFFF), _mm256_mullo_epi32(before, All(257))),
                                _mm256_sub_epi32(All(0xFFFF), _mm256_mullo_epi32(taken, All(257)))),
                            16)),
      8);
  const Ints cellTaken =
      _mm256_or_si256(_mm256_slli_epi32(taken, 24), _mm256_and_si256(in.cellColour, channels));
  const Ints mixedColour = Select(
      _mm256_cmpeq_epi32(taken, zero), colour,
      Select(_mm256_cmpeq_epi32(taken, All(255)), cellTaken,
             _mm256_or_si256(_mm256_slli_epi32(joined, 24), _mm256_and_si256(colour, channels))));
  const Ints plainMix = _mm256_or_si256(
      Not(hadPaint), _mm256_or_si256(oneRgb, _mm256_or_si256(_mm256_cmpeq_epi32(taken, zero),
                                                             _mm256_cmpeq_epi32(taken, All(255)))));
  const Ints takenColour = Select(takes, Select(hadPaint, mixedColour, cellTaken), colour);
  const Ints takenShine =
      Select(takes, Select(hadPaint, Lerp8Full(in.shine, cellShine, taken), cellShine), in.shine);
  const Ints takenMetallic = Select(
      takes, Select(hadPaint, Lerp8Full(metallic, cellMetallic, taken), cellMetallic), metallic);
  const Ints left = _mm256_and_si256(
      Not(_mm256_cmpeq_epi32(take, zero)),
      _mm256_or_si256(Not(takes), _mm256_or_si256(_mm256_cmpgt_epi32(zero, W), Not(plainMix))));
  return {takenColour, takenShine, takenMetallic, left};
}

}  // namespace

void PickUpInLanesAvx2(const SKnifePickup& pickup, SPaintSample* head,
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
    // The share of the cell's paint taken, only where some lane takes.
    STakenLanes taken{colour, in.shine, metallic, zero};
    if (!_mm256_testz_si256(hasCell, Not(_mm256_cmpeq_epi32(take, zero)))) {
      taken = Taken(in, take, W, R);
    }
    const Ints takenAlpha = _mm256_srli_epi32(taken.colour, 24);
    // Then full where it lays, else thinned toward the take, and to
    // nothing over dry paint that stands.
    const Floats thinValue = _mm256_add_ps(_mm256_mul_ps(All(0.1f), ToFloat(take)),
                                           _mm256_mul_ps(All(0.9f), ToFloat(before)));
    const Ints thin = Clamp(Round(thinValue), 0, 255);
    const Ints keepsShare = _mm256_or_si256(wet, _mm256_cmpeq_epi32(W, zero));
    const Ints thinned = _mm256_and_si256(thin, keepsShare);
    const Ints cellAlphaAfter = Select(
        _mm256_andnot_si256(_mm256_cmpeq_epi32(takenAlpha, zero), _mm256_cmpgt_epi32(laid, zero)),
        All(255), Select(_mm256_cmpgt_epi32(before, take), thinned, takenAlpha));

    // The lanes the single call takes: a take left above, a metallic value
    // beyond 31 bits, or a value beyond what the lanes round.
    const Ints cellRounds =
        _mm256_and_si256(_mm256_and_si256(Rounds(layValue),
                                          Select(emptied, Rounds(emptiedValue), Rounds(takeValue))),
                         Select(wall, Rounds(wallValue), All(-1)));
    const Ints cellLeft = _mm256_or_si256(taken.left, Not(cellRounds));
    const Ints leftLanes = _mm256_or_si256(_mm256_cmpgt_epi32(zero, metallic),
                                           Select(hasCell, cellLeft, Not(Rounds(bareLayValue))));
    const Ints word = Select(hasCell, cellWord, bareWord);
    const Ints alpha = Select(hasCell, cellAlphaAfter, bareAlpha);
    const Ints newColour =
        _mm256_or_si256(_mm256_slli_epi32(alpha, 24),
                        _mm256_and_si256(Select(hasCell, taken.colour, colour), All(0xFFFFFF)));
    const Ints newShine = Select(hasCell, taken.shine, in.shine);
    const Ints newMetallic = Select(hasCell, taken.metallic, metallic);

    const int leftMask = _mm256_movemask_ps(_mm256_castsi256_ps(leftLanes));
    left[from / 64] |= static_cast<uint64_t>(leftMask) << (from % 64);
    if (leftMask == 0xFF) continue;
    if (leftMask == 0) {
      StoreSamples(newColour, word, newShine, newMetallic, head + from);
      continue;
    }
    alignas(32) uint32_t words[kLanes], newColours[kLanes], newShines[kLanes], newMetallics[kLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(words), word);
    _mm256_store_si256(reinterpret_cast<Ints*>(newColours), newColour);
    _mm256_store_si256(reinterpret_cast<Ints*>(newShines), newShine);
    _mm256_store_si256(reinterpret_cast<Ints*>(newMetallics), newMetallic);
    for (int k = 0; k < kLanes; ++k) {
      if ((leftMask >> k) & 1) continue;
      head[from + k] = {newColours[k], words[k], newShines[k], newMetallics[k]};
    }
  }
}
