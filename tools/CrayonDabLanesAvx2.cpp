// The crayon's cells eight at a time, as CCrayonNew's single cell works
// them out.
#include <immintrin.h>

#include "tools/CrayonDabLanes.h"
#include "tools/DryStickLanesAvx2.h"

bool CrayonCellsAvx2(const SCrayonPiece& piece, const SDabRun& run, int from, int lanes,
                     SCrayonCells* cells) {
  // The tip's paint reads a point up to one sample per pixel.
  SDryStickLanes at(run, from, lanes, piece.profile, piece.reversed, 1.0f);
  const Floats a = at.amount;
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
  return true;
}
