// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's within its range, which every value rounded here keeps
// to whatever the settings: the most laid is at least 10 (NaN thinners or
// pressure give 10), what is laid at most 30 times a reserve of 20 x 65535,
// and the alphas lie within 0..255.
#include <immintrin.h>

#include "tools/PaintRollerPickupLanes.h"
#include "tools/base/LanesAvx2.h"

namespace {

constexpr int kLanes = 8;
constexpr int kSamples = SStrokeInputState::kPaintSamples;
static_assert(kSamples % kLanes == 0);

template <class Word>
Ints Load(const Word* values) {
  return _mm256_load_si256(reinterpret_cast<const Ints*>(values));
}

}  // namespace

void PickUpDryAvx2(const SRollerPickup& pickup, SPaintSample* head,
                   CPaintCell* const under[kSamples], uint64_t left[2]) {
  left[0] = left[1] = 0;
  const Floats zero = _mm256_setzero_ps();
  for (int from = 0; from < kSamples; from += kLanes) {
    alignas(32) uint32_t colours[kLanes], loads[kLanes], cellAlphas[kLanes];
    alignas(32) int32_t overCell[kLanes], wet[kLanes];
    alignas(32) float profile[kLanes];
    for (int k = 0; k < kLanes; ++k) {
      const CPaintCell* cell = under[from + k];
      colours[k] = head[from + k].colour;
      loads[k] = head[from + k].GetLoad16();
      overCell[k] = cell ? -1 : 0;
      cellAlphas[k] = cell ? cell->colour >> 24 : 0;
      wet[k] = cell && cell->GetWet() ? -1 : 0;
      profile[k] = pickup.profile[from + k].second;
    }
    const Ints colour = Load(colours), cellAlpha = Load(cellAlphas);
    const Ints hasCell = Load(overCell);
    const Floats B = _mm256_load_ps(profile);
    const Floats reserve = ToFloat(_mm256_mullo_epi32(Load(loads), All(20)));

    // Without a cell a sample lays thirty times its share.
    const Floats factor = Select(hasCell, All(pickup.share), All(30.0f));
    const Floats laidValue =
        _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(factor, reserve), B), All(pickup.most));
    const Ints laid = Round(laidValue);
    const Floats leftover = _mm256_max_ps(_mm256_sub_ps(reserve, ToFloat(laid)), zero);
    // Nothing wet is taken up, so what is left is at most the reserve and
    // its twentieth within 16 bits.
    const Ints kept = Per20(_mm256_cvttps_epi32(leftover));
    const Ints word = _mm256_or_si256(_mm256_slli_epi32(kept, 16), Clamp(laid, 0, 0xFFFF));

    // The alpha: over a cell full where it lays, else drawn toward the
    // cell's share; without one full where paint is left and it had some.
    const Ints before = _mm256_srli_epi32(colour, 24);
    const Floats qValue = _mm256_mul_ps(ToFloat(cellAlpha), B);
    const Ints q = Round(qValue);
    const Floats blendValue = _mm256_add_ps(_mm256_mul_ps(ToFloat(before), All(0.9f)),
                                            _mm256_mul_ps(ToFloat(q), All(0.1f)));
    const Ints blended = _mm256_min_epi32(Round(blendValue), All(255));
    const Ints lays = _mm256_cmpgt_epi32(laid, All(0));
    const Ints overAlpha =
        Select(lays, All(255), Select(_mm256_cmpgt_epi32(before, q), blended, before));
    const Ints hadPaint =
        _mm256_xor_si256(_mm256_cmpeq_epi32(before, _mm256_setzero_si256()), All(-1));
    const Ints leaves = _mm256_castps_si256(_mm256_cmp_ps(leftover, zero, _CMP_GT_OQ));
    const Ints bareAlpha = Select(_mm256_and_si256(leaves, hadPaint), All(255), before);
    const Ints alpha = Select(hasCell, overAlpha, bareAlpha);
    const Ints newColour =
        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_and_si256(colour, All(0xFFFFFF)));

    const int wetLanes = _mm256_movemask_ps(_mm256_castsi256_ps(Load(wet)));
    left[from / 64] |= static_cast<uint64_t>(wetLanes) << (from % 64);
    if (wetLanes == 0xFF) continue;
    alignas(32) uint32_t words[kLanes], newColours[kLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(words), word);
    _mm256_store_si256(reinterpret_cast<Ints*>(newColours), newColour);
    for (int k = 0; k < kLanes; ++k) {
      if ((wetLanes >> k) & 1) continue;
      head[from + k].colour = newColours[k];
      head[from + k].depthLoad = words[k];
    }
  }
}
