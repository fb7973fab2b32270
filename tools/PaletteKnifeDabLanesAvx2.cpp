// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's within its range; eights with a value beyond it are
// left to the single calls.
#include <immintrin.h>

#include "tools/DabCellLanesAvx2.h"
#include "tools/PaletteKnifeDabLanes.h"
#include "tools/base/RunLanesAvx2.h"

namespace {

Ints Zero() { return _mm256_setzero_si256(); }
Ints Times(Ints a, Ints b) { return _mm256_mullo_epi32(a, b); }
bool AnyOf(Ints when, Ints valid) {
  return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(when, valid))) != 0;
}

}  // namespace

bool LayKnifeCellsAvx2(const SKnifeCellTerms& terms, const SOilNib& nib, const SDabRun& run,
                       int from, int lanes, int32_t strength[kOilLanes], int* mixes) {
  const Ints valid = Valid(lanes);
  Floats t, across;
  AlongAcross(run, from, lanes, valid, &t, &across);
  const Floats e = ToFloat(RunInts(run.coverage + from, lanes, valid));
  Ints colour, second;
  LoadCells(run.cells + from, lanes, &colour, &second);
  const Ints d = _mm256_and_si256(second, All(0xFFFF));
  Ints wetShine = _mm256_and_si256(_mm256_srli_epi32(second, 16), All(0xFF));
  const Ints metallic = _mm256_srli_epi32(second, 24);
  const Floats cover = _mm256_maskload_ps(nib.amount, valid);
  const Ints nibColour = NibLanes(nib.colour, valid);
  const Ints nibAlpha = _mm256_srli_epi32(nibColour, 24);
  const Floats one = All(1.0f);

  const Floats qProduct = _mm256_mul_ps(_mm256_mul_ps(cover, ToFloat(nibAlpha)), e);
  Floats unroundable = Unroundable(qProduct);
  Ints q = TopByte(qProduct);
  const Ints wet = _mm256_slli_epi32(_mm256_and_si256(wetShine, All(1)), 8);

  // The grain, kept within the range found between the two steps, where
  // the smoothed place lies along the blade.
  const Floats smooth = _mm256_mul_ps(
      _mm256_mul_ps(_mm256_sub_ps(All(3.0f), _mm256_mul_ps(All(2.0f), t)), t), t);
  const Floats placeProduct = _mm256_mul_ps(All(256.0f), smooth);
  unroundable = _mm256_or_ps(unroundable, Unroundable(placeProduct));
  const Ints place = Round(placeProduct);
  // GrainStepLanes takes fractions within 0..256 only.
  unroundable = _mm256_or_ps(
      unroundable, _mm256_castsi256_ps(_mm256_or_si256(_mm256_cmpgt_epi32(Zero(), place),
                                                       _mm256_cmpgt_epi32(place, All(256)))));
  const Ints lowGrain = GrainStepLanes(All(terms.oldMin), All(terms.newMin), place);
  const Ints highGrain = GrainStepLanes(All(terms.oldMax), All(terms.newMax), place);
  Ints g = Min(Max(RunInts(run.grain + from, lanes, valid), lowGrain), highGrain);
  // Dry paint stands up from the paper with half its depth.
  g = _mm256_add_epi32(g, _mm256_srai_epi32(Times(d, _mm256_sub_epi32(All(256), wet)), 9));

  const Ints D = Round(_mm256_mul_ps(All(0.99f), ToFloat(NibLanes(nib.depth, valid))));
  // D q is below 2^24: its float quotient by 1900 lies at least 1 / 1900
  // from the next whole number up, more than half its step, so truncated
  // it is the integer quotient.
  const Ints share = _mm256_cvttps_epi32(_mm256_div_ps(ToFloat(Times(D, q)), All(1900.0f)));
  const Ints H = Clamp(_mm256_sub_epi32(_mm256_add_epi32(share, lowGrain), g), 0, 0xFFFF);
  const Floats pressure =
      _mm256_add_ps(All(terms.oldPressure), _mm256_mul_ps(All(terms.pressureStep), t));
  const Floats Pp = _mm256_min_ps(pressure, one);
  // Wet paint is scraped, never below 5 by the scrape: the product taken
  // from the left, as the single call takes it.
  Floats scrapeProduct = ToFloat(_mm256_add_epi32(d, All(280)));
  for (const Floats factor : {Pp, Pp, cover, ToFloat(q), e, ToFloat(wet)}) {
    scrapeProduct = _mm256_mul_ps(scrapeProduct, factor);
  }
  scrapeProduct = _mm256_div_ps(scrapeProduct, All(16777216.0f));
  unroundable = _mm256_or_ps(unroundable, Unroundable(scrapeProduct));
  const Ints N = Round(scrapeProduct);
  Ints depth = _mm256_sub_epi32(
      d, Min(Max(Zero(), _mm256_sub_epi32(d, All(5))), Max(Zero(), N)));
  const Ints O = _mm256_srai_epi32(Times(depth, wet), 8);
  // The depth stays a 16-bit height however much is laid on it.
  depth = Min(All(0xFFFF),
              _mm256_add_epi32(depth, _mm256_srai_epi32(Times(Max(Zero(), _mm256_sub_epi32(H, O)), q), 8)));

  Ints alpha = _mm256_srli_epi32(colour, 24);
  const Ints thin = _mm256_cmpgt_epi32(All(33), D);
  wetShine = _mm256_or_si256(wetShine, _mm256_andnot_si256(thin, All(1)));
  // Thin paint colours the raised places first. Dividing by 32 is
  // multiplying by its reciprocal, exactly.
  if (AnyOf(thin, valid)) {
    const Floats a = _mm256_mul_ps(ToFloat(D), All(1.0f / 32.0f));
    const Floats qf = ToFloat(q);
    const Floats V = _mm256_add_ps(qf, _mm256_mul_ps(a, ToFloat(_mm256_sub_epi32(All(256), q))));
    const Floats Rg =
        _mm256_div_ps(ToFloat(_mm256_sub_epi32(g, lowGrain)),
                      ToFloat(Max(All(1), _mm256_sub_epi32(Max(g, highGrain), lowGrain))));
    const Floats thinProduct = _mm256_mul_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(one, a), V), Rg),
                      _mm256_mul_ps(a, V)),
        qf);
    unroundable = _mm256_or_ps(unroundable,
                               _mm256_and_ps(_mm256_castsi256_ps(thin), Unroundable(thinProduct)));
    q = Select(thin, TopByte(thinProduct), q);
    // A stroke that lays no depth on paint pressed flat wears its alpha
    // toward the blade's.
    const Ints worn = _mm256_and_si256(
        _mm256_and_si256(IsZero(depth), IsZero(D)), _mm256_andnot_si256(IsZero(alpha), thin));
    if (AnyOf(worn, valid)) {
      const Floats wearProduct =
          _mm256_div_ps(_mm256_mul_ps(_mm256_mul_ps(pressure, cover), e), All(20.0f));
      unroundable = _mm256_or_ps(unroundable,
                                 _mm256_and_ps(_mm256_castsi256_ps(worn), Unroundable(wearProduct)));
      const Ints X = Clamp(Round(wearProduct), 0, 256);
      alpha = Select(worn, GrainStepLanes(alpha, nibAlpha, X), alpha);
    }
  }

  if (AnyOf(_mm256_castps_si256(unroundable), valid)) return false;

  colour = _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_and_si256(colour, All(0xFFFFFF)));
  DepositAndStore(nib, q, valid, {colour, depth, wetShine, metallic}, run, from, lanes, strength,
                  mixes);
  return true;
}
