/*
 * Lets a test run the smudge tool segment by segment and reach its inner state, with random seed,
 * carry and scatter values set directly. Start has to come before MoveTo: it supplies the canvas
 * and the point from which the first segment leaves. Each MoveTo then continues from wherever the
 * last one ended.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "paint/cells/PaintCellTileNav.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/SmudgeNew.h"

// The smudge tool with its segments laid by hand: the previous and the
// current point, the pressure and the segments before.
class CSmudgeForTest : public CSmudgeNew {
 public:
  CSmudgeForTest() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  void SetMode(int value) { mode = value; }
  void SetCarry(float value) { carry = value; }
  void SetBlurAmount(float value) { blurAmount = value; }
  void SetScatter(float edge, float fleck, float count, float softness, float travelled) {
    edgeWidth = edge;
    fleckSize = fleck;
    fleckCount = count;
    fleckSoftness = softness;
    travel = travelled;
  }
  void Seed(uint32_t a, uint32_t b) { random = tCRandom{a, b}; }
  void Start(CStrokeCanvas* on, tCPointF at, float pressure = 1.0f) {
    canvas = on;
    OldHd.point = NewHd.point = PenAt(at.x, at.y, pressure);
    stepCount = 0;
    strokeLength = 0.0f;
    tCRect box;
    BeginStroke(SStrokeTarget{}, &box);
    stepCount = 1;
  }
  int MoveTo(const SStrokeTarget& target, tCPointF to, tCRect* box) {
    // The old point is taken before the new one is overwritten, otherwise both ends would
    // coincide. The pressure is passed on, so Start's value holds throughout the stroke.
    OldHd.point = NewHd.point;
    NewHd.point = PenAt(to.x, to.y, NewHd.point.pressure);
    return ContinueStroke(target, box);
  }
  tCPointF Previous() const { return previousPosition; }
  CPaintCell CarryAt(int i, int j) {
    CPaintCellMap::CPaintCellTileNav nav(&carryTile);
    return nav.GetRow(j)[i];
  }
  tCArray<CPaintCellMap::CPaintCellTile>& FleckTiles() { return fleckTiles; }
  void SetScatterSizes(const smudge::SScatterSizes& sizes) { scatter = sizes; }
  int FleckBandCount() const { return fleckBands.GetCount(); }
};

// The colour fills the low 32 bits and the second word the high 32, so one comparison covers both.
inline uint64_t Bits(const CPaintCell& c) {
  return uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32);
}
