// The fill of one piece between OldHd's and NewHd's cross-sections: the
// paper grain under the dab, the stroke length, the undo blocks, the area it
// touches, the rows filled in bands, and the chaining of the edges to the
// next piece.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/base/FloatRounding.h"
#include "framework/base/LineGeometry.h"
#include "framework/base/RowBands.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/base/GrainRowScan.h"
#include "tools/base/NibPaintRead.h"
#include "tools/base/QuadRows.h"
#include "tools/base/ScratchCopies.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr int kTubeId = 4908;
constexpr int kNoGrainYet = 999999999;
constexpr float kUnsetMidPoint = -2e9f;
constexpr float kPi = 3.1415927f;
struct SBounds {
  float left, top, right, bottom;
};

SBounds BoundsOf(std::initializer_list<tCPointF> points) {
  SBounds b{points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y};
  for (tCPointF p : points) {
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.top = std::min(b.top, p.y);
    b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

// The edge points' bounds, two pixels wider on every side.
tCRect OutlineBounds(std::initializer_list<tCPointF> points) {
  const SBounds b = BoundsOf(points);
  return {RoundHalfEvenToInt(b.left - 2.0f), RoundHalfEvenToInt(b.top - 2.0f),
          RoundHalfEvenToInt(b.right + 2.0f), RoundHalfEvenToInt(b.bottom + 2.0f)};
}

// The area between the two cross-sections, as the triangles on either side
// of the diagonal from the old right edge to the new left edge: the cells a
// piece fills, near enough to tell whether bands pay.
float PieceArea(tCPointF oldLeft, tCPointF oldRight, tCPointF newLeft, tCPointF newRight) {
  auto twiceTriangle = [](tCPointF a, tCPointF b, tCPointF c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  };
  return (twiceTriangle(oldLeft, oldRight, newLeft) + twiceTriangle(oldRight, newRight, newLeft)) /
         2.0f;
}

// The narrowest the nib gets across a piece whose cross-section runs from
// cOld to cNew: a cell's nib width is the length of the cross-section
// between them at the cell's place along.
double NarrowestNib(tCPointF cOld, tCPointF cNew) {
  const double x = cOld.x, y = cOld.y, dx = cNew.x - x, dy = cNew.y - y;
  const double d2 = dx * dx + dy * dy;
  const double along = d2 > 0.0 ? std::clamp(-(x * dx + y * dy) / d2, 0.0, 1.0) : 0.0;
  const double nearX = x + dx * along, nearY = y + dy * along;
  return std::sqrt(nearX * nearX + nearY * nearY);
}

// A nib at least this wide reads its paint at points, one sample a pixel
// or fewer, so that no cell averages the paint sums: the width the paint
// reads points from, and a hundredth more for the cells' own rounding of
// their widths.
constexpr double kNibWithoutAverages =
    1.01 * SStrokeInputState::kPaintSamples / kNibPaintPointLimit;

using SBandStarts = std::array<int, CToolBase::kProbeBands + 1>;

// The first row of each of the bands rows are cut into, counted from 0,
// and after them the rows.
SBandStarts BandStarts(int rows, int bands) {
  SBandStarts starts{};
  SRowBands::CStarts next(rows, bands);
  for (int b = 0; b <= bands; ++b) starts[static_cast<size_t>(b)] = next.Next();
  return starts;
}

}  // namespace

int CToolBase::ProbeGrainJob(intptr_t tool, intptr_t job) {
  const auto* record = reinterpret_cast<const SGrainProbeJob*>(job);
  reinterpret_cast<CToolBase*>(tool)->ProbeGrain(*record->target, record->rect, record->nibSize,
                                                  record->firstRow, record->rowCount,
                                                  record->scale);
  return 0;
}

int CToolBase::FillSegmentRowsJob(intptr_t tool, intptr_t job) {
  const auto* record = reinterpret_cast<const SSegmentRowsJob*>(job);
  return reinterpret_cast<CToolBase*>(tool)->FillSegmentRows(
      *record->target, record->crossing, record->r, record->firstRow, record->endRow);
}

int CToolBase::ProbeGrainInBands(const SStrokeTarget& target, const tCRect& rect, float nibSize,
                                 int scale) {
  const int rows = rect.bottom - rect.top;
  const int bands = SRowBands::BandCount(rows, kProbeBands);
  const SBandStarts starts = BandStarts(rows, bands);
  auto bandRows = [&](int b, int* first, int* count) {
    *first = starts[static_cast<size_t>(b)];
    *count = starts[static_cast<size_t>(b) + 1] - *first;
  };
  const bool banded = SRowBands::JobCount() != 0 &&
                      int64_t{rows} * (rect.right - rect.left) >= kLeastBandedProbeCells;
  if (banded) {
    if (grainJobs.GetCount() < bands && grainJobs.SetSize(bands) != 0) return 5;
    tCJobGroup group;
    bandsRunning = true;
    for (int b = 0; b < bands; ++b) {
      int first, count;
      bandRows(b, &first, &count);
      grainJobs[b] = {&target, rect, nibSize, first, count, scale};
      PostBand(group, ProbeGrainJob, reinterpret_cast<intptr_t>(this),
               reinterpret_cast<intptr_t>(&grainJobs[b]));
    }
    group.WaitAll();
    bandsRunning = false;
    return 0;
  }
  ProbeGrainBandsHere(target, rect, nibSize, scale, starts.data(), bands);
  return 0;
}

int CToolBase::CrossingKind(tCPointF r) const {
  const float d = std::atan2(NewHd.dir.y, NewHd.dir.x) - std::atan2(NewHd.perp.y, NewHd.perp.x);
  float c = (OldHd.rightEdge.x - NewHd.rightEdge.x) * (r.y - NewHd.rightEdge.y) -
            (OldHd.rightEdge.y - NewHd.rightEdge.y) * (r.x - NewHd.rightEdge.x);
  if (d > 0.0f && d < kPi) c = -c;
  return c > 0.0f ? kQuadRightTriangle : kQuadLeftTriangle;
}

int CToolBase::FillDabsParallel(const SStrokeTarget& target, tCRect* dirty) {
  const float h = HalfWidth(NewHd.point.pressure);
  if (h == 0.0f) return 0;

  const tCPointF at = PositionOf(NewHd.point);
  const tCPointF a = OldHd.dir * h, b = NewHd.perp * h;
  const SBounds dab = BoundsOf({at + a + b, at + a - b, at - a + b, at - a - b});
  const tCRect mapBounds = target.paintCells ? target.paintCells->GetBounds() : tCRect{};
  const tCRect dabRect{std::max(0, RoundHalfEvenToInt(dab.left - 1.0f)),
                       std::max(0, RoundHalfEvenToInt(dab.top - 1.0f)),
                       std::min(mapBounds.right - mapBounds.left, RoundHalfEvenToInt(dab.right + 1.0f)),
                       std::min(mapBounds.bottom - mapBounds.top, RoundHalfEvenToInt(dab.bottom + 1.0f))};

  const bool firstGrain = OldHd.grainMax == -1;
  OldHd.grainMin = NewHd.grainMin;
  OldHd.grainMax = NewHd.grainMax;
  NewHd.grainMin = kNoGrainYet;
  NewHd.grainMax = 0;
  if (target.grainStrength != 0) {
    const int probed = ProbeGrainInBands(target, dabRect, 2.0f * h, 1);
    if (probed != 0) return probed;
  }
  if (NewHd.grainMin == kNoGrainYet) NewHd.grainMin = NewHd.grainMax = 0;
  if (firstGrain) {
    OldHd.grainMin = NewHd.grainMin;
    OldHd.grainMax = NewHd.grainMax;
  }

  if (toolId != kTubeId) {
    midPoint = (NewHd.rightEdge + NewHd.leftEdge) / 2.0f;
    if (stepCount == 0) lastMidPoint = midPoint;
    midStep = Distance(midPoint, lastMidPoint);
    strokeLength += midStep;
    lastMidPoint = midPoint;
  }
  *dirty = OutlineBounds({OldHd.leftEdge, OldHd.rightEdge, NewHd.leftEdge, NewHd.rightEdge});
  if (canvas) {
    const tCRect inside{std::max(dirty->left, 0), std::max(dirty->top, 0),
                        std::min(dirty->right, canvas->GetWidth()),
                        std::min(dirty->bottom, canvas->GetHeight())};
    if (!RectIsEmptyOrInverted(inside)) {
      canvas->RecordUndoArea(target, *dirty);
      const tCPointF r =
          SegmentIntersection(OldHd.leftEdge, OldHd.rightEdge, NewHd.leftEdge, NewHd.rightEdge);
      const int kind = r.x == kNoCoordinate ? kQuadPlain : CrossingKind(r);
      const int result = FillSegmentQuad(target, kind, r);
      if (result != 0) return result;
    }
  }
  OldHd.leftEdge = NewHd.leftEdge;
  OldHd.rightEdge = NewHd.rightEdge;
  return 0;
}

int CToolBase::FillSegmentQuad(const SStrokeTarget& target, int crossing, tCPointF r) {
  CPaintCellMap* map = target.paintCells;
  if (!map || !target.grain) return 5;
  const tCRect bounds = map->GetBounds();
  const SQuadRows quad(OldHd.leftEdge, OldHd.rightEdge, NewHd.leftEdge, NewHd.rightEdge,
                       bounds.bottom - bounds.top);
  if (quad.first >= quad.end) return 0;
  const bool tube = toolId == kTubeId;
  if (tube) {
    midPoint = (NewHd.rightEdge + NewHd.leftEdge) / 2.0f;
    if (lastMidPoint.x == kUnsetMidPoint) lastMidPoint = midPoint;
    midStep = Distance(midPoint, lastMidPoint);
  }
  const int rows = quad.end - quad.first;
  // Only a nib that picks paint up carries any for the cells to read, and
  // only a narrow one averages it; a cell that still averages without the
  // sums adds the samples itself, to the same paint.
  if (PicksUpPaint() && !(NarrowestNib(OldHd.rightEdge - OldHd.leftEdge,
                                       NewHd.rightEdge - NewHd.leftEdge) >= kNibWithoutAverages)) {
    nibPaintSums.Build(OldHd.paint, NewHd.paint);
  }
  const struct SDropSums {
    CNibPaintSums& sums;
    ~SDropSums() { sums.Drop(); }
  } dropSums{nibPaintSums};
  const bool worthBands =
      rows >= 12 && PieceArea(OldHd.leftEdge, OldHd.rightEdge, NewHd.leftEdge, NewHd.rightEdge) >=
                        static_cast<float>(leastBandedPieceCells);
  int jobs = worthBands ? SRowBands::JobCount() : 0;
  std::vector<SScratchCopy> scratchCopies;
  if (jobs != 0 && FillMaskOf(target)) {
    PassSegmentRows(target, crossing, r, quad.first, quad.end, &scratchCopies);
    if (!CopyScratchTilesAhead(target, scratchCopies)) jobs = 0;
  }
  if (jobs == 0) {
    const int result = FillSegmentRows(target, crossing, r, quad.first, quad.end);
    if (result != 0) return result;
  } else {
    if (segmentJobs.SetSize(jobs) != 0) return 5;
    const int rowsPerJob = SRowBands::RowsPerJob(rows, jobs);
    tCJobGroup group;
    bandsRunning = true;
    int j = 0;
    for (int s = quad.first; s < quad.end && j < jobs; s += rowsPerJob, ++j) {
      segmentJobs[j] = {&target, crossing, r, s, std::min(quad.end, s + rowsPerJob)};
      PostBand(group, FillSegmentRowsJob, reinterpret_cast<intptr_t>(this),
               reinterpret_cast<intptr_t>(&segmentJobs[j]));
    }
    group.WaitAll();
    bandsRunning = false;
  }
  CatchUpScratchTiles(target, scratchCopies);
  if (tube) {
    strokeLength += Distance(midPoint, lastMidPoint);
    lastMidPoint = midPoint;
  }
  return 0;
}
