// The mist's amounts and their coverage one cell at a time, the forms every
// faster one matches; and the row as the spray lays it, only over the
// columns its footprint can reach, eight cells at a time where it can.
#include "tools/AirBrushMistRow.h"

#include <cmath>

#include "framework/base/Easing.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "tools/base/CellRounding.h"

namespace {

// A squared distance from here on rounds past the table's last entry.
constexpr float kMistReach = 39999.5f;

}  // namespace

float HardenMist(float v, float H) {
  if (!(H > 0.0f)) return v;
  v = BiasCurve(v, 0.5f + 0.495f * H);
  v = GainCurve(v, 0.5f - 0.495f * H);
  if (H == 1.0f) v = v < 0.5f ? 0.0f : 1.0f;
  return v;
}

void MistRowAmounts(const SMistShape& m, float dy, int first, int end, int32_t* amounts) {
  // The bias g = (0.5 - w) t'^2 + w with w = A / 2R, kept as G = 2R g =
  // t'^2 R + (1 - t'^2) A: then Bias(T, g) = T g / ((1 - 2g)(1 - T) + g)
  // is T G / (2 (R - G)(1 - T) + G), one division. Upright, G is R itself
  // and the division gives exactly 1.
  const float a2 = m.altitude * m.altitude;
  const float centre = a2 * m.radius, lean = 1.0f - a2, most = 2.0f * m.radius;
  for (int x = first; x < end; ++x) {
    const float dx = (m.penColumn - static_cast<float>(x)) * m.scale;
    const float A = dx * m.sine + dy * m.cosine;
    const float B = dx * m.cosine - dy * m.sine;
    const float d2 = m.altitude * A * A + B * B;
    if (!(d2 < kMistReach)) {
      amounts[x] = kOutsideMist;
      continue;
    }
    const float G = std::clamp(centre + lean * A, 0.0f, most);
    const float T = m.table[RoundCellValue(d2)];
    float v = G > 0.0f ? T * (G / (2.0f * (m.radius - G) * (1.0f - T) + G)) : 0.0f;
    v = HardenMist(v, m.hardness);
    amounts[x] = std::clamp(RoundCellValue(m.amount * v), 0, 65536);
  }
}

CMistChords::CMistChords(const SMistShape& m)
    : penColumn(m.penColumn), perScale(1.0 / static_cast<double>(m.scale)) {
  // The squared distance as a quadratic in dx = (pen column - x) x scale.
  const double s = m.sine, c = m.cosine, t = m.altitude;
  qa = t * s * s + c * c;
  halfPerQa = 0.5 / qa;
  qbPerRow = 2.0 * s * c * (t - 1.0);
  qcPerRow2 = t * c * c + s * s;
  // A shape too odd to tell keeps whole rows.
  odd = !(qa > 0.0) || !(m.scale > 0.0f) || !std::isfinite(perScale) ||
        !std::isfinite(halfPerQa) || !std::isfinite(qbPerRow) || !std::isfinite(qcPerRow2);
}

SMistChord CMistChords::Of(float dy, int count) const {
  const SMistChord whole{0, count}, none{0, 0};
  if (odd) return whole;
  const double y = dy;
  const double qb = qbPerRow * y;
  const double qc = qcPerRow2 * y * y - kReach;
  const double disc = qb * qb - 4.0 * qa * qc;
  if (!std::isfinite(disc)) return whole;
  if (disc < 0.0) return none;
  const double root = std::sqrt(disc);
  const double dxLow = (-qb - root) * halfPerQa, dxHigh = (-qb + root) * halfPerQa;
  // x = pen column - dx / scale: the larger dx gives the smaller column.
  const double xLow = penColumn - dxHigh * perScale, xHigh = penColumn - dxLow * perScale;
  if (!std::isfinite(xLow) || !std::isfinite(xHigh)) return whole;
  const double last = static_cast<double>(count);
  const int first = static_cast<int>(std::clamp(std::floor(xLow) - kMargin, 0.0, last));
  const int end = static_cast<int>(std::clamp(std::ceil(xHigh) + 1.0 + kMargin, 0.0, last));
  return {first, std::max(first, end)};
}

double CMistChords::RowReach() const {
  // qb^2 - 4 qa qc = y^2 (qb'^2 - 4 qa qc') + 4 qa reach, not negative
  // while y^2 (4 qa qc' - qb'^2) stays within 4 qa reach.
  const double narrowing = 4.0 * qa * qcPerRow2 - qbPerRow * qbPerRow;
  const double reach = std::sqrt(4.0 * qa * kReach / narrowing);
  if (odd || !(narrowing > 0.0) || !std::isfinite(reach)) return INFINITY;
  return reach;
}

SMistChord MistRow(const SMistShape& shape, const CMistChords& chords, float dy, int count,
                   int32_t* amounts) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  const SMistChord chord = chords.Of(dy, count);
  (hasAvx2 ? MistRowAmountsAvx2 : MistRowAmounts)(shape, dy, chord.first, chord.end, amounts);
  return chord;
}

void AddMistRow(uint16_t* cells, const int32_t* amounts, int count, int* first, int* last) {
  for (int i = 0; i < count; ++i) {
    if (amounts[i] <= 0 || !AddSprayCoverage(cells + i, static_cast<uint32_t>(amounts[i]))) continue;
    *first = std::min(*first, i);
    *last = std::max(*last, i);
  }
}
