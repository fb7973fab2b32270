// Where a fleck of the scatter pass lifts paint, where it lays it, and how
// much it lays at each cell.
#include "tools/SmudgeFleck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/SineTable.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeFleckAmounts.h"
#include "tools/base/CellRounding.h"

namespace smudge {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

// Each edge is rounded on its own, so the width can vary by a cell with where the centre falls.
tCRect BoxAround(tCPointF c, float half) {
  return {RoundCellValue(c.x - half), RoundCellValue(c.y - half), RoundCellValue(c.x + half),
          RoundCellValue(c.y + half)};
}

bool Meets(const tCRect& box, int width, int height) {
  return box.left < width && box.right > 0 && box.top < height && box.bottom > 0;
}

// One edge pair of the boxes clipped to 0..extent on the clipped box's side,
// the other box's matching edges moved by as much.
void ClipAlike(int* lo, int* hi, int* otherLo, int* otherHi, int extent) {
  // Both boxes lose the same positions, so (i, j) still matches: lo -3 beside otherLo 10 becomes 0
  // beside 13.
  if (*lo < 0) {
    *otherLo -= *lo;
    *lo = 0;
  }
  if (*hi > extent) {
    *otherHi -= *hi - extent;
    *hi = extent;
  }
}

}  // namespace

SScatterSizes ScatterSizesOf(tCPointF at, float nib, float pressure, float fleckSize,
                             float fleckCount, float edge, float travel) {
  SScatterSizes s{};
  s.at = at;
  s.radius = nib / 2.0f;
  s.fleck = std::max(2.0f, nib / 40.0f + nib * fleckSize / 3.0f);
  // A box reaches fleck + 1 each way and rounding adds at most a cell, hence 2 * fleck + 3: 23 for
  // a fleck of radius 10.
  s.side = RoundCellValue(2.0f * s.fleck + 3.0f);
  // The nib's area over a fleck's, once to three times over.
  const float area = kPi * s.radius * s.radius, fleckArea = kPi * s.fleck * s.fleck;
  // Pi cancels, leaving the squared ratio of the radii: radius 30, fleck 10 and fleckCount 0.5
  // give 2 * 9 = 18 flecks.
  s.count = std::max(0, RoundCellValue((2.0f * fleckCount + 1.0f) * area / fleckArea));
  s.strength = pressure * pressure / 209715.2f;
  s.edge = edge;
  s.travel = travel;
  return s;
}

tCRect ScatterBoxOf(const SScatterSizes& sizes) { return BoxAround(sizes.at, sizes.radius + 1.0f); }

SFleck PlaceFleck(const SScatterSizes& sizes, const SFleckDraws& draws, int width, int height) {
  SFleck f{};
  // Centres kept this far in leave the fleck's disc inside the nib's.
  const float reach = sizes.radius - sizes.fleck;
  const SSineCosine t1 = TableSineCosine(draws.sourceAngle * kTwoPi);
  const float rho1 = draws.sourceDistance * reach;
  f.from = {sizes.at.x + rho1 * t1.sine, sizes.at.y + rho1 * t1.cosine};
  f.source = BoxAround(f.from, sizes.fleck + 1.0f);
  const SSineCosine t2 = TableSineCosine(draws.targetAngle * kTwoPi);
  const float rho2 = draws.targetDistance * reach;
  const tCPointF target{sizes.at.x + rho2 * t2.sine, sizes.at.y + rho2 * t2.cosine};
  // Even at travel 0 a fleck goes a fifth of the way to its target; at 1 it goes all the way.
  const float share = 0.2f + 0.8f * sizes.travel;
  f.to = {f.from.x + (target.x - f.from.x) * share, f.from.y + (target.y - f.from.y) * share};
  // The destination takes the rounded source's size instead of rounding its own edges, which could
  // differ by a cell and break the match of positions.
  const int w = f.source.right - f.source.left, h = f.source.bottom - f.source.top;
  f.destination.left = RoundCellValue(f.to.x) - (w >> 1);
  f.destination.top = RoundCellValue(f.to.y) - (h >> 1);
  f.destination.right = f.destination.left + w;
  f.destination.bottom = f.destination.top + h;
  const SSineCosine t3 = TableSineCosine(draws.turn * kTwoPi);
  f.sine = t3.sine;
  f.cosine = t3.cosine;
  // These early returns leave moves false from the zeroed fleck, with the boxes unclipped.
  if (std::fabs(f.to.x - f.from.x) < 2.0f && std::fabs(f.to.y - f.from.y) < 2.0f) return f;
  if (!Meets(f.source, width, height) || !Meets(f.destination, width, height)) return f;
  tCRect& s = f.source;
  tCRect& d = f.destination;
  ClipAlike(&d.left, &d.right, &s.left, &s.right, width);
  ClipAlike(&d.top, &d.bottom, &s.top, &s.bottom, height);
  // The second clip only shrinks the destination further, so it stays on the canvas. At width 100,
  // destination -3..20 with source 90..113 becomes 0..20 with 93..113, then 0..7 with 93..100.
  ClipAlike(&s.left, &s.right, &d.left, &d.right, width);
  ClipAlike(&s.top, &s.bottom, &d.top, &d.bottom, height);
  // Boxes that each meet the canvas may still share no position on it; the clips then leave right
  // at or below left.
  f.moves = d.right > d.left && d.bottom > d.top;
  return f;
}

SChord FleckChord(const SScatterSizes& sizes, const SFleck& fleck, int y) {
  const tCRect& to = fleck.destination;
  const float dy = (static_cast<float>(y) - fleck.to.y) / sizes.fleck;
  const SChord cells = DiscChord(fleck.to.x, sizes.fleck, dy, to.left, to.right);
  // Positions count from the clipped box's left edge, as the row's buffers do.
  return {cells.first - to.left, cells.end - to.left};
}

void FleckChords(const SScatterSizes& sizes, const SFleck& fleck, SChord* chords) {
  for (int y = fleck.destination.top; y < fleck.destination.bottom; ++y) {
    chords[y - fleck.destination.top] = FleckChord(sizes, fleck, y);
  }
}

SFleckRows::SFleckRows(int side)
    : amounts(static_cast<size_t>(std::max(side, 0)) + kFleckAmountSpare),
      chords(static_cast<size_t>(std::max(side, 0))),
      first(chords.size()),
      last(chords.size()),
      columnStride(std::max(side, 0) + 16),
      columns(5 * static_cast<size_t>(columnStride)) {}

int FleckStampValue(int i, int j, float v, float h) {
  const float y = static_cast<float>(j) / (kFleckStampSide - 1) * 2.0f - 1.0f;
  const float x = static_cast<float>(i) / (kFleckStampSide - 1) * 2.0f - 1.0f;
  float d2 = x * x + y * y;
  if (!(d2 < 1.0f)) return 0;
  if (v != 0.0f) {
    constexpr float kThird = kTwoPi / 3.0f, kSixth = kPi / 3.0f;
    float A = std::fmod(std::atan2(y, x), kThird);
    // fmod keeps the sign of atan2's angle, so negative ones are lifted into the first third of
    // the turn.
    if (A < 0.0f) A += kThird;
    const float B = kSixth - A;
    // The radius of the triangle inside the unit circle in this direction.
    const float L = 0.5f / TableSineCosine(B).cosine;
    float n;
    if (v <= 0.5f) {
      n = 1.0f + 2.0f * v * (L - 1.0f);
    } else {
      const float M = (B / kSixth + 0.2f) / 1.2f;
      // At v 1 this is M * M, which is uneven about B = 0 and so gives the blades their lean.
      n = L + (2.0f * v - 1.0f) * (M * M - L);
    }
    d2 /= n * n;
    // Where n is 0 the division gives infinity, and this test returns 0 for it.
    if (!(d2 < 1.0f)) return 0;
  }
  // With h 0 the first branch takes every d2 left, so nothing divides by zero; with h 0.5, d2 0.75
  // gives 0.5.
  const float o = d2 <= 1.0f - h ? 0.0f : (d2 - (1.0f - h)) / h;
  return RoundCellValue(NibFalloff(o) * 65535.0f);
}

}  // namespace smudge
