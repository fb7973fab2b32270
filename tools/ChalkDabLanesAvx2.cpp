// The chalk's cells eight at a time, as CChalkNew's single cell reads and
// works them out.
#include <immintrin.h>

#include "tools/ChalkDabLanes.h"
#include "tools/base/ByteShares.h"
#include "tools/base/LanesAvx2.h"

namespace {

// Where the cell rounding and the lanes' rounding agree.
Ints RoundsAsACell(Floats v) {
  const Floats magnitude = _mm256_andnot_ps(All(-0.0f), v);
  return _mm256_castps_si256(_mm256_cmp_ps(magnitude, All(2147483648.0f), _CMP_LT_OQ));
}

// GrainStep from a toward b by f, the piece's a and b alike in every lane.
Ints GrainSteps(int a, int b, Ints f) {
  const Ints step = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(All(a > b ? a - b : b - a), f), All(127)), 8);
  return a > b ? _mm256_sub_epi32(All(a), step) : _mm256_add_epi32(All(a), step);
}

}  // namespace

bool ChalkCellsAvx2(const SChalkPiece& piece, const SDabRun& run, int from, int lanes,
                    int32_t laid[kChalkLanes], float rub[kChalkLanes]) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  const Ints valid = _mm256_cmpgt_epi32(All(lanes), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const Ints pairs = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
  const float* at = run.alongAcross[from];
  const Floats u =
      _mm256_mask_i32gather_ps(_mm256_setzero_ps(), at, pairs, _mm256_castsi256_ps(valid), 4);
  const Floats v =
      _mm256_mask_i32gather_ps(_mm256_setzero_ps(), at + 1, pairs, _mm256_castsi256_ps(valid), 4);
  const Floats widths =
      _mm256_blendv_ps(All(1.0f), _mm256_loadu_ps(run.widths + from), _mm256_castsi256_ps(valid));
  const Ints grain = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.grain + from));
  const Ints coverage = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.coverage + from));

  // The profile's point read.
  const Floats across = piece.reversed ? _mm256_sub_ps(All(1.0f), v) : v;
  const Floats perPixel =
      _mm256_div_ps(All(static_cast<float>(SStrokeInputState::kPaintSamples)), widths);
  Ints inRange = _mm256_castps_si256(_mm256_cmp_ps(perPixel, All(1.7f), _CMP_LE_OQ));
  const Floats centre = _mm256_mul_ps(across, All(static_cast<float>(kLast)));
  const Floats place = _mm256_mul_ps(_mm256_sub_ps(centre, All(0.5f)), All(256.0f));
  inRange = _mm256_and_si256(inRange, RoundsAsACell(place));
  const Ints g = Clamp(Round(place), 0, kLast * 256 - 1);
  const Ints index = _mm256_srli_epi32(g, 8);
  const Floats fraction = _mm256_i32gather_ps(kShareOf255.data(), _mm256_and_si256(g, All(255)), 4);
  const float* firsts = &piece.profile[0].first;
  static_assert(sizeof(SNibProfileSample) == 2 * sizeof(float));
  const Ints at0 = _mm256_slli_epi32(index, 1);
  const Floats a0 = _mm256_i32gather_ps(firsts, at0, 4);
  const Floats a1 = _mm256_i32gather_ps(firsts, _mm256_add_epi32(at0, All(2)), 4);
  const Floats amount = _mm256_add_ps(a0, _mm256_mul_ps(fraction, _mm256_sub_ps(a1, a0)));

  const Floats strength = _mm256_mul_ps(_mm256_mul_ps(All(piece.alpha), amount), ToFloat(coverage));
  inRange = _mm256_and_si256(inRange, RoundsAsACell(strength));
  const Ints s = _mm256_srai_epi32(Round(strength), 8);

  // The grain term.
  const Floats pu =
      _mm256_add_ps(All(piece.oldPressure), _mm256_mul_ps(All(piece.pressureRise), u));
  const Floats omegaValue = _mm256_mul_ps(All(256.0f), u);
  inRange = _mm256_and_si256(inRange, RoundsAsACell(omegaValue));
  const Ints omega = Round(omegaValue);
  const Ints high = GrainSteps(piece.oldMax, piece.newMax, omega);
  const Ints low = GrainSteps(piece.oldMin, piece.newMin, omega);
  const Ints flat = _mm256_cmpeq_epi32(high, low);
  const Ints clamped = _mm256_min_epi32(_mm256_max_epi32(grain, low), high);
  const Floats depthBelow =
      _mm256_div_ps(ToFloat(_mm256_add_epi32(_mm256_sub_epi32(clamped, low), All(3))),
                    ToFloat(_mm256_sub_epi32(high, low)));
  const Floats q =
      Select(flat, All(-0.05f),
             _mm256_sub_ps(_mm256_add_ps(_mm256_div_ps(pu, All(3.0f)), All(0.4f)), depthBelow));

  // The operands in the order that gives std::min's and std::max's answer.
  const Floats rubbed =
      _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(All(0.8f), pu), amount), All(1.0f));
  const Floats e = _mm256_min_ps(_mm256_add_ps(_mm256_mul_ps(All(0.2f), pu), All(0.2f)), All(1.0f));
  const Floats f = _mm256_max_ps(_mm256_sub_ps(e, _mm256_sub_ps(q, rubbed)), _mm256_setzero_ps());
  const Floats layValue = _mm256_div_ps(_mm256_mul_ps(_mm256_mul_ps(pu, ToFloat(s)), f), e);
  inRange = _mm256_and_si256(inRange, RoundsAsACell(layValue));
  if (!_mm256_testc_si256(inRange, valid)) return false;
  _mm256_storeu_si256(reinterpret_cast<Ints*>(laid), Clamp(Round(layValue), 0, 255));
  _mm256_storeu_ps(rub, rubbed);
  return true;
}
