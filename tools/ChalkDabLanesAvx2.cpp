// The chalk's cells eight at a time, as CChalkNew's single cell reads and
// works them out.
#include <immintrin.h>

#include "tools/ChalkDabLanes.h"
#include "tools/DryStickLanesAvx2.h"

bool ChalkCellsAvx2(const SChalkPiece& piece, const SDabRun& run, int from, int lanes,
                    int32_t laid[kChalkLanes], float rub[kChalkLanes]) {
  SDryStickLanes cells(run, from, lanes, piece.profile, piece.reversed, 1.7f);
  // The single cell adds an average to 0, which leaves it as it is: a sum
  // begun at +0 is never -0.
  const Floats amount = cells.amount;
  const Floats strength =
      _mm256_mul_ps(_mm256_mul_ps(All(piece.alpha), amount), ToFloat(cells.coverage));
  cells.Check(strength);
  const Ints s = _mm256_srai_epi32(Round(strength), 8);

  const Floats pu =
      _mm256_add_ps(All(piece.oldPressure), _mm256_mul_ps(All(piece.pressureRise), cells.u));
  const Floats q = cells.GrainTerms(piece.oldMin, piece.newMin, piece.oldMax, piece.newMax, pu);
  // The operands in the order that gives std::min's and std::max's answer.
  const Floats rubbed =
      _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(All(0.8f), pu), amount), All(1.0f));
  const Floats e = _mm256_min_ps(_mm256_add_ps(_mm256_mul_ps(All(0.2f), pu), All(0.2f)), All(1.0f));
  const Floats f = _mm256_max_ps(_mm256_sub_ps(e, _mm256_sub_ps(q, rubbed)), _mm256_setzero_ps());
  const Floats layValue = _mm256_div_ps(_mm256_mul_ps(_mm256_mul_ps(pu, ToFloat(s)), f), e);
  cells.Check(layValue);
  if (!cells.AllInRange()) return false;
  _mm256_storeu_si256(reinterpret_cast<Ints*>(laid), Clamp(Round(layValue), 0, 255));
  _mm256_storeu_ps(rub, rubbed);
  return true;
}
