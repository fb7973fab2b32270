// The pencil's line mode: soft round dabs stamped into the transit
// coverage one cell apart, the recorded samples smoothed at pen-up and the
// whole stroke stamped again from them.
#include <algorithm>
#include <cmath>

#include "framework/imaging/RectHelpers.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/PencilNew.h"
#include "tools/SampleSmoothing.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StampReplay.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/TransitCells.h"

namespace {

// ContinueStroke saves undo with the live dabs only below its own equal limit. The two must agree:
// with a higher one here, a stroke between them would get neither undo from its dabs nor a replay.
constexpr float kLeastSmoothing = 0.006f;

int Round(float value) { return RoundCellValue(value); }

}  // namespace

void CPencilNew::SmoothRecordedPoints(SPenSample* p, int n, float s) {
  // The default 0.3 gives strength 6, which starts SmoothSamples at samples 8 apart. Below s =
  // 0.045 the strength is under 0.9 and the samples stay as they are.
  SmoothSamples(p, n, 20.0f * s);
}

int CPencilNew::StampDab(const SStrokeTarget& target, tCRect* rect, int measureOnly,
                         int saveUndoFirst) {
  const tCPointF at = PositionOf(NewHd.point);
  float segment = 0.0f;
  if (!measureOnly) {
    segment = Distance(at, previousPosition);
    // A replay reads its samples from this list, so its dabs must not be added to it.
    if (!replaying) recorded.Add(NewHd.point);
    if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  }
  segmentKind = kSegmentBody;
  const float p = (OldHd.point.pressure + NewHd.point.pressure) / 2.0f;
  // In line mode GetNibSize also sets lineNibSize, which the lightening below reads, so this call
  // comes first. At scale 1 and size 0 that nib is 2 against a limit of 3, and the dab keeps two
  // thirds of its strength.
  const float r = GetNibSize(std::clamp(p, 0.0f, 1.0f)) / 2.0f;
  float amp = 65536.0f * p;
  // Thin lines get lighter instead of thinner.
  if (lineNibSize < LineNibLimit()) amp *= lineNibSize / LineNibLimit();

  // Without a canvas the rectangle comes out empty, which keeps the block below from using the
  // null pointer.
  const int width = canvas ? canvas->GetWidth() : 0;
  const int height = canvas ? canvas->GetHeight() : 0;
  *rect = {std::max(Round(at.x - r - 1.0f), 0), std::max(Round(at.y - r - 1.0f), 0),
           std::min(Round(at.x + r + 1.0f), width), std::min(Round(at.y + r + 1.0f), height)};
  CPaintCellMap* map = target.paintCells;
  if (map && !RectIsEmptyOrInverted(*rect)) {
    if (saveUndoFirst && !measureOnly) canvas->RecordUndoArea(target, *rect);
    const float r2 = r * r;
    const uint64_t k =
        static_cast<uint64_t>(std::clamp(Round(density * 65535.0f), 0, 65535));
    CTransitCursor transit(*map);
    CDirtyRows dirty;
    for (int y = rect->top; y < rect->bottom; ++y) {
      const float dy = static_cast<float>(y) - at.y;
      for (int x = rect->left; x < rect->right; ++x) {
        const float dx = static_cast<float>(x) - at.x;
        const float D = dx * dx + dy * dy;
        if (!(D < r2)) continue;
        // The table is indexed by squared distance, which spares a root: half the radius gives
        // 0.25 and entry 2500. The test above also keeps out a zero r2.
        const int index = std::clamp(Round(D * 9999.0f / r2), 0, kStrokeFalloffEntries - 1);
        const float f = StrokeFalloffTable[index] * amp;
        const uint64_t Y = static_cast<uint64_t>(std::clamp(Round(f), 0, 65535));
        const uint64_t Z = (Y * Y) >> 16;
        // Density blends from the squared coverage Z at 0 to the plain Y at 1. For Y = 32768, Z is
        // 16384 and density 0.5 gives 24576.
        const uint32_t value = static_cast<uint32_t>(Z + (((Y - Z) * k + 32767u) >> 16));
        if (value == 0) continue;
        if (measureOnly) {
          dirty.Widen(x);
          continue;
        }
        uint16_t* cell = transit.Cell(x, y, 0);
        // The larger value wins, so overlapping dabs one cell apart do not add up along the line.
        if (cell && *cell >= value) continue;
        if (target.mask && TransitMaskAmount(target, x, y, grainLock) == 255) continue;
        if (!cell) cell = transit.Cell(x, y, 1);
        if (!cell) continue;
        *cell = static_cast<uint16_t>(value);
        dirty.Widen(x);
      }
      dirty.EndRow(canvas, y);
    }
    dirty.Finish(canvas);
  }
  if (!measureOnly) {
    strokeLength += segment;
    previousPosition = at;
  }
  return 2;
}

int CPencilNew::ReplayLineStroke(const SStrokeTarget& target, tCRect* dirty) {
  CPaintCellMap* map = target.paintCells;
  const int n = recorded.GetCount();
  if (!map || !map->IsTransitUsed() || std::min(smoothing, 1.0f) < kLeastSmoothing || n == 0) {
    recorded.RemoveAll();
    return 0;
  }
  tCArray<SPenSample> smoothed;
  if (smoothed.Copy(recorded) != 0 || smoothed.GetCount() != n) {
    // The live stroke stands; with smoothing on its dabs saved no undo.
    const tCRect bounds = map->GetTransitBounds();
    if (bounds.right >= 0) {
      canvas->RecordUndoArea(target, {bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1});
    }
    return 0;
  }
  replaying = 1;
  SmoothRecordedPoints(&smoothed[0], n, std::min(smoothing, 1.0f));
  // Stamping keeps the larger value, so live coverage left here would show through the smoothed
  // stroke.
  map->ClearTransitTiles();
  stepCount = 0;
  sampleCount = 0;
  maxPressure = -10000.0f;
  strokeLength = 0.0f;
  pathPos = 0.0f;
  walked = 0.0f;
  OldHd.grainMin = OldHd.grainMax = -1;
  previousPosition = PositionOf(NewHd.point);
  ReplayStamps(canvas, n, [&](int i, tCRect* live, tCRect* stamped) {
    const int before = std::max(i - 1, 0);
    OldHd.point = SStrokePoint(recorded[before], 0);
    NewHd.point = SStrokePoint(recorded[i], 0);
    // Measures the live dab from the unsmoothed samples, so the area it covered is marked dirty
    // although its coverage has been cleared.
    StampDab(target, live, 1, 0);
    OldHd.point = SStrokePoint(smoothed[before], 0);
    NewHd.point = SStrokePoint(smoothed[i], 0);
    // Saves undo here because the live dabs of a smoothed stroke saved none.
    StampDab(target, stamped, 0, 1);
  });
  replaying = 0;
  recorded.RemoveAll();
  *dirty = tCRect();
  return 0;
}
