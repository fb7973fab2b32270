// The chalk's cells eight at a time, as CChalkNew's single cell reads and
// works them out.
#include <immintrin.h>

#include "tools/ChalkDabLanes.h"
#include "tools/DryStickLanesAvx2.h"

namespace {

// CChalkNew::StirSparkle in each lane.
Ints StirSparkle(Ints hash, Ints word) {
  hash = _mm256_xor_si256(hash, word);
  hash = _mm256_xor_si256(hash, _mm256_srli_epi32(hash, 16));
  hash = _mm256_mullo_epi32(hash, All(static_cast<int>(0x7FEB352Du)));
  hash = _mm256_xor_si256(hash, _mm256_srli_epi32(hash, 15));
  hash = _mm256_mullo_epi32(hash, All(static_cast<int>(0x846CA68Bu)));
  return _mm256_xor_si256(hash, _mm256_srli_epi32(hash, 16));
}

}  // namespace

bool ChalkCellsAvx2(const SChalkPiece& piece, const SDabRun& run, int from, int lanes,
                    SChalkCells* out) {
  SDryStickLanes cells(run, from, lanes, piece.profile, piece.reversed, 1.7f);
  // The single cell adds an average to 0, which leaves it as it is: a sum
  // begun at +0 is never -0.
  const Floats amount = piece.kind == kSegmentBody
                            ? cells.amount
                            : ShapeCaps(piece.kind, cells.amount, cells.u, cells.v, lanes);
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
  const Ints laid = Clamp(Round(layValue), 0, 255);
  // The sparkle, 16 bits, from the cell's own place in the piece.
  const Ints sparkle = _mm256_and_si256(
      StirSparkle(StirSparkle(All(static_cast<int>(piece.sparkleSeed)), _mm256_castps_si256(cells.u)),
                  _mm256_castps_si256(cells.v)),
      All(0xFFFF));
  const Floats metallicValue = _mm256_mul_ps(All(piece.metallic), ToFloat(sparkle));
  const Ints lays = _mm256_cmpgt_epi32(laid, _mm256_setzero_si256());
  // Only where colour is laid does the metallic value count.
  cells.inRange = _mm256_and_si256(
      cells.inRange, _mm256_or_si256(_mm256_andnot_si256(lays, All(-1)), RoundsAsACell(metallicValue)));
  if (!cells.AllInRange()) return false;
  _mm256_storeu_si256(reinterpret_cast<Ints*>(out->laid), laid);
  _mm256_storeu_ps(out->rub, rubbed);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(out->shine),
                      _mm256_and_si256(lays, _mm256_srli_epi32(_mm256_mullo_epi32(sparkle, laid), 16)));
  _mm256_storeu_si256(
      reinterpret_cast<Ints*>(out->metallic),
      _mm256_and_si256(lays, Clamp(_mm256_srai_epi32(Round(metallicValue), 8), 0, 255)));
  return true;
}
