// The crayon's cells eight at a time, as CCrayonNew's single cell works
// them out.
#include <immintrin.h>

#include <cstddef>

#include "tools/CrayonDabLanes.h"
#include "tools/DryStickLanesAvx2.h"

bool CrayonCellsAvx2(const SCrayonPiece& piece, const SDabRun& run, int from, int lanes,
                     SCrayonCells* cells) {
  // The tip's paint reads a point up to one sample per pixel.
  SDryStickLanes at(run, from, lanes, piece.profile, piece.reversed, 1.0f);
  const Floats a = piece.kind == kSegmentBody
                       ? at.amount
                       : ShapeCaps(piece.kind, at.amount, at.u, at.v, lanes);
  const Floats pu =
      _mm256_add_ps(All(piece.oldPressure), _mm256_mul_ps(All(piece.pressureRise), at.u));
  const Floats p2 = _mm256_mul_ps(pu, pu);
  const Floats q = at.GrainTerms(piece.oldMin, piece.newMin, piece.oldMax, piece.newMax, p2);
  if (!at.AllInRange()) return false;
  // The operands in the order that gives std::min's and std::max's answer.
  const Floats scrape = _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(All(0.8f), p2), a), All(1.0f));
  const Floats e = _mm256_add_ps(All(piece.softEdge), _mm256_mul_ps(All(0.2f), p2));
  const Floats f = _mm256_max_ps(_mm256_sub_ps(e, _mm256_sub_ps(q, scrape)), _mm256_setzero_ps());
  _mm256_storeu_ps(cells->amount, a);
  _mm256_storeu_ps(cells->p2, p2);
  _mm256_storeu_ps(cells->e, e);
  _mm256_storeu_ps(cells->f, f);
  _mm256_storeu_ps(cells->scrape, scrape);
  _mm256_storeu_ps(cells->along, at.u);
  cells->points = at.points;
  // The single cell's tests: e != 0 holds for a NaN as well.
  const Floats zero = _mm256_setzero_ps();
  const Floats may = _mm256_and_ps(
      _mm256_and_ps(_mm256_cmp_ps(e, zero, _CMP_NEQ_UQ), _mm256_cmp_ps(f, zero, _CMP_GT_OQ)),
      _mm256_and_ps(_mm256_cmp_ps(a, zero, _CMP_GT_OQ),
                    _mm256_castsi256_ps(_mm256_andnot_si256(
                        _mm256_cmpeq_epi32(at.coverage, _mm256_setzero_si256()), at.valid))));
  cells->mayLay = _mm256_movemask_ps(may);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->pointAt), at.pointAt);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->spanLow), at.spanLow);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->spanHigh), at.spanHigh);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->before), at.spanBefore);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->first), at.spanFirst);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->end), at.spanEnd);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->last), at.spanLast);
  _mm256_storeu_ps(cells->beforeShare, at.beforeShare);
  _mm256_storeu_ps(cells->lastShare, at.lastShare);
  return true;
}

bool CrayonLaidAvx2(const SCrayonCells& cells, const uint32_t alphas[kCrayonLanes],
                    const int* coverage, int reads, float most, int32_t laid[kCrayonLanes]) {
  const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const Ints read = _mm256_cmpeq_epi32(_mm256_and_si256(All(reads), bits), bits);
  const Ints cover = _mm256_loadu_si256(reinterpret_cast<const Ints*>(coverage));
  // The product is the cell's unsigned one, and converts as it does, while
  // the coverage is above 0 and below 2^23.
  const Ints covered = _mm256_and_si256(_mm256_cmpgt_epi32(cover, _mm256_setzero_si256()),
                                        _mm256_cmpgt_epi32(All(1 << 23), cover));
  if (!_mm256_testc_si256(covered, read)) return false;
  const Ints alpha = _mm256_loadu_si256(reinterpret_cast<const Ints*>(alphas));
  const Floats strength =
      _mm256_mul_ps(ToFloat(_mm256_mullo_epi32(alpha, cover)), _mm256_loadu_ps(cells.amount));
  const Ints s = _mm256_srai_epi32(Round(strength), 8);
  const Floats share = _mm256_div_ps(
      _mm256_mul_ps(_mm256_mul_ps(ToFloat(s), _mm256_loadu_ps(cells.p2)), _mm256_loadu_ps(cells.f)),
      _mm256_loadu_ps(cells.e));
  // The operands in the order that gives std::min's answer.
  const Floats capped = _mm256_min_ps(share, All(most));
  const Ints inRange = _mm256_and_si256(RoundsAsACell(strength), RoundsAsACell(capped));
  if (!_mm256_testc_si256(inRange, read)) return false;
  _mm256_storeu_si256(reinterpret_cast<Ints*>(laid),
                      _mm256_and_si256(read, Clamp(Round(capped), 0, 255)));
  return true;
}

namespace {

// Lerp8 (LerpByWeight) in lanes, in the same unsigned 32-bit steps.
Ints Lerp8Lanes(Ints p, Ints q, Ints t) {
  const Ints high = _mm256_max_epu32(p, q);
  const Ints step = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(high, _mm256_min_epu32(p, q)), t),
                       All(127)),
      8);
  return Select(_mm256_cmpeq_epi32(high, q), _mm256_add_epi32(p, step), _mm256_sub_epi32(p, step));
}

}  // namespace

bool CrayonPointShinesAvx2(const SPaintSample* older, const SPaintSample* newer,
                           const SCrayonCells& cells, int reads, uint32_t shines[kCrayonLanes]) {
  const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const Ints read = _mm256_cmpeq_epi32(_mm256_and_si256(All(reads), bits), bits);
  const Floats scaled = _mm256_mul_ps(_mm256_loadu_ps(cells.along), All(255.0f));
  if (!_mm256_testc_si256(RoundsAsACell(scaled), read)) return false;
  const Ints a8 = Clamp(Round(scaled), 0, 255);
  const Ints at = _mm256_loadu_si256(reinterpret_cast<const Ints*>(cells.pointAt));
  const Ints f8 = _mm256_and_si256(at, All(255));
  // value6 is a sample's third word.
  static_assert(sizeof(SPaintSample) == 16 && offsetof(SPaintSample, value6) == 8);
  const Ints word = _mm256_add_epi32(_mm256_slli_epi32(_mm256_srli_epi32(at, 8), 2), All(2));
  const Ints next = _mm256_add_epi32(word, All(4));
  auto value6 = [&read](const SPaintSample* head, Ints words) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(head),
                                       words, read, 4);
  };
  // Four equal values blend to themselves: the point read's shortcut for
  // them gives the same.
  const Ints shine =
      Lerp8Lanes(Lerp8Lanes(value6(older, word), value6(older, next), f8),
                 Lerp8Lanes(value6(newer, word), value6(newer, next), f8), a8);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(shines), _mm256_and_si256(shine, All(0xFE)));
  return true;
}
