// The plain forms of a gloop pen stamp's row, a cell at a time.
#include "tools/GloopPenRow.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/UnitClamp.h"

namespace {

int Round(float value) { return RoundCellValue(value); }

// The bilinear grain value of cell i, as SampleGrain gives it.
int GrainOf(const SGloopGrainRow& g, int i) {
  // Blends along the columns first, then between the two rows. Reading c + 1 needs no wrap, since
  // each grain row repeats its first values after its end.
  const int c = g.column[i], f = g.fraction[i];
  const int upper = GrainStep(g.upper[c], g.upper[c + 1], f);
  const int lower = GrainStep(g.lower[c], g.lower[c + 1], f);
  return GrainStep(upper, lower, g.rowFraction);
}

}  // namespace

// Sets u * u + t * v * v, as GloopRowAmounts forms it, equal to 10000.5 and solves the quadratic
// for the column offset e1.
void GloopRowChords(const SGloopChordShape& m, int firstRow, int endRow, int* from, int* to) {
  const float S = m.sine, C = m.cosine, t = m.altitude, ox = m.penColumn, k = m.scale;
  for (int j = firstRow; j < endRow; ++j) {
    const float e2 = (m.penRow - static_cast<float>(j)) * k;
    const float a = C * C + t * S * S;
    const float b = 2.0f * e2 * S * C * (t - 1.0f);
    const float c = e2 * e2 * (S * S + t * C * C) - 10000.5f;
    const float discriminant = b * b - 4.0f * a * c;
    int& first = from[j - firstRow];
    int& end = to[j - firstRow];
    // Negated so that a NaN also leaves the row empty.
    if (!(discriminant >= 0.0f)) {
      first = end = 0;
      continue;
    }
    const float root = std::sqrt(discriminant);
    // Offsets fall as columns rise, so far gives the first cell. Upright, with sine 0, scale 1, e2
    // 0 and the pen at column 150, the roots are about -100.0025 and 100.0025: cells 48..252 are
    // walked if the width allows.
    const float near = (-b - root) / (2.0f * a), far = (-b + root) / (2.0f * a);
    first = std::max(0, static_cast<int>(std::floor(ox - far / k)) - 1);
    end = std::min(m.width, static_cast<int>(std::ceil(ox - near / k)) + 2);
  }
}

void GloopRowAmounts(const SGloopShape& m, float e2, const SGloopGrainRow* grain, int first,
                     int end, int32_t* amounts) {
  const float S = m.sine, C = m.cosine, t = m.altitude;
  const bool upright = t == 1.0f;
  for (int i = first; i < end; ++i) {
    const float e1 = (m.penColumn - static_cast<float>(i)) * m.scale;
    const float v = e1 * S + e2 * C;
    const float u = e1 * C - e2 * S;
    const int q = Round(u * u + t * v * v);
    if (q < 0 || q >= kStrokeFalloffEntries) {
      amounts[i] = kOutsideGloop;
      continue;
    }
    float f = m.falloff[q];
    // An upright pen biases by 0.5 everywhere, which leaves the falloff as
    // it is.
    if (!upright) {
      // At altitude 0.5, v = 100 gives a bias of 0.5, v = 0 gives 0.125, and v = -100 gives -0.25,
      // clamped to 0.
      const float s = v / 200.0f;
      f = BiasCurve(f, std::clamp(t * t * (0.5f - s) + s, 0.0f, 1.0f));
    }
    // A thinning entry can be negative and raise f, so both ends need the clamp.
    if (grain) f = ClampUnit(f - m.thinning[GrainOf(*grain, i)]);
    // Kept at 0 or more so that no cell inside the footprint reads as kOutsideGloop.
    amounts[i] = std::max(0, Round(m.cap * f));
  }
}

int FirstAddingGloopCell(const int32_t* amounts, int first, int end) {
  return static_cast<int>(
      std::find_if(amounts + first, amounts + end, [](int32_t n) { return n > 0; }) - amounts);
}

void AddGloopRow(uint16_t* cells, const int32_t* amounts, int count, uint32_t threshold, int* first,
                 int* last) {
  for (int k = 0; k < count; ++k) {
    if (amounts[k] <= 0) continue;
    const uint32_t n = static_cast<uint32_t>(amounts[k]);
    const uint32_t c = cells[k];
    // An amount of 32768 takes an empty cell to 32767, then to 49151. For amounts up to 65535 the
    // product fits 32 bits.
    const uint32_t next = std::min<uint32_t>(65535u, c + (((65535u - c) * n) >> 16));
    if (next == c) continue;
    cells[k] = static_cast<uint16_t>(next);
    if (next >= threshold) {
      *first = std::min(*first, k);
      *last = std::max(*last, k);
    }
  }
}
