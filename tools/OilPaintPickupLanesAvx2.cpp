// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's; every value rounded lies far inside its range.
#include <immintrin.h>

#include "tools/OilPaintPickupLanes.h"
#include "tools/base/LanesAvx2.h"

static_assert(sizeof(SPaintSample) == 16);
static_assert(sizeof(SNibProfileSample) == 8);

namespace {
// Bit k of bits set: lane k all ones.
Ints LanesOf(int bits) {
  const Ints bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  return _mm256_cmpeq_epi32(_mm256_and_si256(All(bits), bit), bit);
}
// std::max(0.0f, x) and std::min(limit, x): the operands in the order that
// gives their answers.
Floats AtLeastZero(Floats x) { return _mm256_max_ps(x, _mm256_setzero_ps()); }
Floats AtMost(Floats limit, Floats x) { return _mm256_min_ps(x, limit); }

}  // namespace

void PickUpNothingAvx2(const SOilPickup& pickup, SPaintSample* head, int first, int lanes, int bare,
                       const uint32_t cellColour[kPickupLanes]) {
  // The samples' words, colour, depth and load, value 6, value 7, word by
  // word across the lanes.
  const Ints byWord = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
  const int* words = reinterpret_cast<const int*>(head + first);
  const Ints colour = _mm256_i32gather_epi32(words, byWord, 4);
  const Ints depthLoad = _mm256_i32gather_epi32(words + 1, byWord, 4);
  const Ints value7 = _mm256_i32gather_epi32(words + 3, byWord, 4);
  const float* profile = &pickup.profile[first].first;
  // The profile's second channel: what a bristle lays of its reserve.
  const Floats b = _mm256_i32gather_ps(profile + 1, _mm256_srli_epi32(byWord, 1), 4);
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
  const Ints onBare = LanesOf(bare);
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
  const Ints under = _mm256_and_si256(
      _mm256_loadu_si256(reinterpret_cast<const Ints*>(cellColour)), All(0xFFFFFF));
  overBare = Select(empty, under, overBare);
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
  alignas(32) uint32_t colours[kPickupLanes], depthLoads[kPickupLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(colours), newColour);
  _mm256_store_si256(reinterpret_cast<Ints*>(depthLoads), newDepthLoad);
  for (int k = 0; k < kPickupLanes; ++k) {
    if ((lanes >> k & 1) == 0) continue;
    head[first + k].colour = colours[k];
    head[first + k].depthLoad = depthLoads[k];
  }
}
