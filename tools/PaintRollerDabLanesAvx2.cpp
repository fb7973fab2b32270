// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's within its range; eights with a value beyond it are
// left to the single calls.
#include <immintrin.h>

#include "tools/DabCellLanesAvx2.h"
#include "tools/PaintRollerDabLanes.h"
#include "tools/base/RunLanesAvx2.h"

// Follows CPaintRoller::LayNib step by step, but computes both sides of its branches and picks per
// lane with masks. Results stay in registers, and each product about to be rounded is tested into
// unroundable, so the whole eight can still be refused before a cell is touched.
bool LayRollerCellsAvx2(const SRollerCellTerms& terms, const SOilNib& nib, const SDabRun& run,
                        int from, int lanes, int32_t strength[kOilLanes], int* mixes) {
  const Ints valid = Valid(lanes);
  Floats u, across;
  AlongAcross(run, from, lanes, valid, &u, &across);
  const Ints coverage = RunInts(run.coverage + from, lanes, valid);
  Ints colour, second;
  LoadCells(run.cells + from, lanes, &colour, &second);
  // A cell's second word holds depth in the low 16 bits, then a byte with the wet flag in bit 0
  // and shine above it, then metallic in the top byte.
  const Ints d = _mm256_and_si256(second, All(0xFFFF));
  Ints wetShine = _mm256_and_si256(_mm256_srli_epi32(second, 16), All(0xFF));
  Ints metallic = _mm256_srli_epi32(second, 24);
  const Floats amount = _mm256_maskload_ps(nib.amount, valid);
  const Floats one = All(1.0f);
  const Ints nibColour = NibLanes(nib.colour, valid);

  const Floats strengthProduct = _mm256_mul_ps(
      amount, ToFloat(_mm256_mullo_epi32(_mm256_srli_epi32(nibColour, 24), coverage)));
  Floats unroundable = Unroundable(strengthProduct);
  // The rounded product shifted down by 8 and held to 0..255: amount 1, alpha 255 and coverage 128
  // give 32640, so 127.
  Ints s = TopByte(strengthProduct);
  const Floats pressure =
      _mm256_add_ps(All(terms.oldPressure), _mm256_mul_ps(All(terms.pressureStep), u));

  // The grain, kept within the range found between the two steps.
  const Floats omegaProduct = _mm256_mul_ps(All(256.0f), u);
  unroundable = _mm256_or_ps(unroundable, Unroundable(omegaProduct));
  const Ints omega = Clamp(Round(omegaProduct), 0, 256);
  const Ints highGrain = GrainStepLanes(All(terms.oldMax), All(terms.newMax), omega);
  const Ints lowGrain = GrainStepLanes(All(terms.oldMin), All(terms.newMin), omega);
  const Ints g = Min(Max(RunInts(run.grain + from, lanes, valid), lowGrain), highGrain);
  const Ints wet = _mm256_and_si256(wetShine, All(1));
  // A wet cell weighs 0 and a dry one 256, so after the shift by 9 only dry paint raises the base,
  // by half its depth: a dry depth of 100 adds 50.
  const Ints dryWeight = _mm256_sub_epi32(All(256), _mm256_slli_epi32(wet, 8));
  const Ints base = _mm256_add_epi32(g, _mm256_srai_epi32(_mm256_mullo_epi32(d, dryWeight), 9));

  const Floats ndProduct =
      _mm256_mul_ps(_mm256_mul_ps(ToFloat(NibLanes(nib.depth, valid)), All(terms.depthShare)),
                    _mm256_max_ps(_mm256_sub_ps(one, pressure), _mm256_setzero_ps()));
  unroundable = _mm256_or_ps(unroundable, Unroundable(ndProduct));
  const Ints nd = Round(ndProduct);
  // The coat fills up from the low grain, so high places get less. With nd 100, s 128 and low
  // grain 20, a base of 40 leaves 30 to lay; a base of 80 gives -10, held to 0.
  const Ints target =
      Clamp(_mm256_sub_epi32(
                _mm256_add_epi32(_mm256_srai_epi32(_mm256_mullo_epi32(nd, s), 8), lowGrain), base),
            0, 0xFFFF);

  // Pressing, and scraping where a cell is pressed flat; bare paper only
  // loses its wetness.
  const Ints alpha = _mm256_srli_epi32(colour, 24);
  // Masking out bit 0 keeps the wet flag from counting as shine, so a cell that is merely wet
  // still passes as bare.
  const Ints shine = _mm256_and_si256(wetShine, All(0xFE));
  const Ints bare =
      IsZero(_mm256_or_si256(_mm256_or_si256(d, alpha), _mm256_or_si256(shine, metallic)));
  Ints depth = d;
  wetShine = Select(bare, shine, wetShine);
  // An eight of bare paper has nothing to press.
  if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(bare, valid))) != 0) {
    const Floats press = _mm256_add_ps(
        _mm256_div_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(pressure, pressure), amount),
                                    ToFloat(coverage)),
                      All(240.0f)),
        one);
    const Ints raised = _mm256_add_epi32(d, _mm256_slli_epi32(_mm256_sub_epi32(highGrain, g), 1));
    const Floats pressedProduct = _mm256_div_ps(
        _mm256_mul_ps(_mm256_mul_ps(ToFloat(raised), ToFloat(s)), press), All(255.0f));
    // Bare lanes are left out because the single call never rounds this product for them; counting
    // them would refuse eights needlessly.
    unroundable = _mm256_or_ps(
        unroundable, _mm256_andnot_ps(_mm256_castsi256_ps(bare), Unroundable(pressedProduct)));
    const Ints pressed = Max(Round(pressedProduct), _mm256_setzero_si256());
    const Ints lost = Min(d, pressed);
    depth = _mm256_sub_epi32(d, lost);
    const Ints flat = _mm256_andnot_si256(bare, IsZero(depth));
    // With pressure 1, amount 1, coverage 240, s 255, depth 10 and the grain at its highest,
    // pressed is 20: 10 flattens the cell and the other 10 come off alpha and metallic, and 20 off
    // shine.
    const Ints rest = _mm256_sub_epi32(pressed, lost);
    const Ints scrapedAlpha = _mm256_sub_epi32(alpha, _mm256_min_epu32(alpha, rest));
    const Ints scrapedShine =
        _mm256_sub_epi32(shine, _mm256_min_epu32(shine, _mm256_slli_epi32(rest, 1)));
    const Ints scrapedMetallic = _mm256_sub_epi32(metallic, _mm256_min_epu32(metallic, rest));
    colour = Select(flat,
                    _mm256_or_si256(_mm256_slli_epi32(scrapedAlpha, 24),
                                    _mm256_and_si256(colour, All(0xFFFFFF))),
                    colour);
    // Shine and twice the rest are both even, so the scraped value has bit 0 clear and the cell
    // turns dry as well.
    wetShine = Select(flat, scrapedShine, wetShine);
    metallic = Select(flat, scrapedMetallic, metallic);
  }

  // Laying the coat.
  const Floats layProduct = _mm256_mul_ps(amount, ToFloat(coverage));
  unroundable = _mm256_or_ps(unroundable, Unroundable(layProduct));
  const Ints lay = Clamp(Round(layProduct), 0, 256);
  // A lay of 256 adds the target in full and 128 about half: a target of 40 gives (5120 + 127) >>
  // 8 = 20.
  depth = Min(
      _mm256_add_epi32(
          depth, _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(target, lay), All(127)), 8)),
      All(0xFFFF));
  // Must follow the scraping, which clears the flag: a cell pressed flat is wet again when the new
  // coat is deeper than 10.
  wetShine = _mm256_or_si256(wetShine, _mm256_and_si256(_mm256_cmpgt_epi32(nd, All(10)), All(1)));

  // Thin paint colours the raised places first. Dividing by 32 and by 2 is
  // multiplying by their reciprocals, exactly.
  const Ints thin = _mm256_cmpgt_epi32(All(33), nd);
  if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(thin, valid))) != 0) {
    const Floats f = _mm256_mul_ps(ToFloat(nd), All(1.0f / 32.0f));
    const Floats sf = ToFloat(s);
    const Floats m = _mm256_add_ps(_mm256_mul_ps(ToFloat(_mm256_sub_epi32(All(256), s)), f), sf);
    // The floor of 1 keeps the divisor from zero in lanes where the grain is level, whose quotient
    // the select below discards.
    const Floats slopeRatio =
        _mm256_div_ps(ToFloat(_mm256_sub_epi32(base, lowGrain)),
                      ToFloat(Max(All(1), _mm256_sub_epi32(Max(base, highGrain), lowGrain))));
    const Floats pressureRatio = _mm256_sub_ps(one, _mm256_mul_ps(pressure, All(0.5f)));
    const Floats ratio = Select(_mm256_cmpeq_epi32(highGrain, lowGrain), pressureRatio, slopeRatio);
    // With nd 16 and s 128, f is 0.5 and m is 192: a ratio of 1 gives 96, a ratio of 0 gives 48.
    // At nd 32 the strength comes out unchanged.
    const Floats thinProduct = _mm256_mul_ps(
        sf, _mm256_add_ps(_mm256_mul_ps(f, m),
                          _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(one, f), m), ratio)));
    unroundable = _mm256_or_ps(unroundable,
                               _mm256_and_ps(_mm256_castsi256_ps(thin), Unroundable(thinProduct)));
    s = Select(thin, TopByte(thinProduct), s);
  }

  // Has to stay ahead of the store: the caller lays a refused eight again from the cells, which
  // must still hold their old paint. Lanes past the count cannot cause a refusal.
  if (_mm256_movemask_ps(_mm256_and_ps(unroundable, _mm256_castsi256_ps(valid))) != 0) {
    return false;
  }

  DepositAndStore(nib, s, valid, {colour, depth, wetShine, metallic}, run, from, lanes, strength,
                  mixes);
  return true;
}
