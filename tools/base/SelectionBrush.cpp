// The selection brush: soft round dabs gathered in the transit tiles of the
// current layer while the stroke runs, combined into the mask's high bytes
// at its end.
#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/base/SelectionCanvas.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/TransitCells.h"

namespace {

// A dab of full pressure lays this much of 65535.
constexpr float kPeakAmount = 40000.0f;
// Below this diameter ContinueStroke scales the amount down in proportion: a brush of 1.5 at full
// pressure lays 20000 instead of 40000.
constexpr float kLeastDiameter = 3.0f;

// Schlick's bias.
float Bias(float t, float a) { return t / ((1.0f / a - 2.0f) * (1.0f - t) + 1.0f); }

// Null when the canvas is null or of another kind, so callers test the result before using it.
CSelectionCanvas* SelectionCanvasOf(CStrokeCanvas* canvas) {
  return dynamic_cast<CSelectionCanvas*>(canvas);
}

// Replaces the high byte, 255 minus the selection coverage, and keeps the low byte, which belongs
// to the stencils.
uint16_t WithHigh(uint16_t cell, int high) {
  return static_cast<uint16_t>((cell & 0xFF) | (high & 0xFF) << 8);
}

}  // namespace

// Both midpoints start at the first sample, so the first ContinueStroke measures its step from
// there. Only combine mode 0 goes on to change the mask; the other modes leave the selection as it
// stands for the commit to build on.
int CSelectionTool::BeginStroke(const SStrokeTarget&, tCRect* dirty) {
  if (dirty) *dirty = tCRect();
  midPoint = lastMidPoint = {NewHd.point.x, NewHd.point.y};
  if (!canvas || canvas->IsProxy() || m_combineMode != 0) return kResultSuccess;
  CSelectionCanvas* selection = SelectionCanvasOf(canvas);
  if (!selection) return kResultSuccess;
  // Replace: the whole canvas is selected first, so that only what the
  // stroke paints ends up outside.
  if (CWidget* widget = selection->GetWidget()) widget->Invalidate(0);
  CImNav16 mask(selection->GetSelectionMask());
  if (!mask.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < mask.GetHeight(); ++y) {
    uint16_t* row = mask.GetRow(y);
    for (int x = 0; x < mask.GetWidth(); ++x) {
      // A high byte of 0 is already fully selected; skipping it keeps untouched blocks out of the
      // undo record.
      if ((row[x] >> 8) == 0) continue;
      // Recorded before the write, so that the undo block holds the old value.
      selection->RecordMaskUndoArea(tCRect(x, y, x + 1, y + 1));
      row[x] = WithHigh(row[x], 0);
    }
  }
  return kResultSuccess;
}

// Lays one dab at the newest sample, its size and amount taken from the mean pressure of the last
// two samples. The dirty rectangle comes back empty because LayDab invalidates the widget itself.
int CSelectionTool::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  midPoint = {NewHd.point.x, NewHd.point.y};
  midStep = std::hypot(midPoint.x - lastMidPoint.x, midPoint.y - lastMidPoint.y);
  if (!canvas || canvas->IsProxy()) return kResultSuccess;
  segmentKind = kSegmentBody;
  const float pressure =
      std::clamp((OldHd.point.pressure + NewHd.point.pressure) / 2.0f, 0.0f, 1.0f);
  const float radius = GetNibSize(pressure) / 2.0f;
  if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  float amount = pressure * kPeakAmount;
  if (brushDiameter < kLeastDiameter) amount *= brushDiameter / kLeastDiameter;
  LayDab(target, amount, radius);
  strokeLength += midStep;
  lastMidPoint = midPoint;
  if (dirty) *dirty = tCRect();
  return kResultHandled;
}

// Gathers one round dab in the transit tiles, leaving the mask alone until CommitBrushAmounts.
void CSelectionTool::LayDab(const SStrokeTarget& target, float amount, float radius) {
  CSelectionCanvas* selection = SelectionCanvasOf(canvas);
  if (!selection || !target.paintCells) return;
  const float cx = NewHd.point.x;
  const float cy = NewHd.point.y;
  tCRect dab(RoundToInt(cx - radius), RoundToInt(cy - radius), RoundToInt(cx + radius),
             RoundToInt(cy + radius));
  dab.left = std::max(dab.left, 0);
  dab.top = std::max(dab.top, 0);
  dab.right = std::min(dab.right, selection->GetWidth());
  dab.bottom = std::min(dab.bottom, selection->GetHeight());
  // Besides dabs off the canvas, this stops a radius of 0, whose rectangle is empty, before the
  // divisions by radius below.
  if (dab.right <= dab.left || dab.bottom <= dab.top) return;
  canvas->RecordUndoArea(target, dab);
  // Hardness widens the full core. At 0.5 the bias gives 0.3 and k is 1.2, so the index is
  // negative, and the falloff 1, up to a squared distance of 1.2 / 2.2, about 0.74 of the radius.
  // At the rim the index is 10000 for any k.
  const float k = 4.0f * Bias(hardness, 0.3f);
  CTransitCursor transit(*target.paintCells);
  bool changed = false;
  for (int y = dab.top; y < dab.bottom; ++y) {
    const float fy = (cy - static_cast<float>(y)) / radius;
    for (int x = dab.left; x < dab.right; ++x) {
      const float fx = (cx - static_cast<float>(x)) / radius;
      const int index = RoundToInt(((fx * fx + fy * fy) * (k + 1.0f) - k) * 10000.0f);
      if (index >= kStrokeFalloffEntries) continue;
      const float falloff = index < 0 ? 1.0f : StrokeFalloffTable[index];
      const auto laid = static_cast<uint32_t>(std::max(RoundToInt(amount * falloff), 0));
      if (laid == 0) continue;
      uint16_t* cell = transit.Cell(x, y, 1);
      if (!cell) continue;
      const uint32_t old = *cell;
      // Each dab takes a share of what is left to 65535, so overlaps build up without overflowing:
      // with 40000 laid, an empty cell goes to 39999 and then to 55584.
      const uint32_t next = std::min<uint32_t>(old + ((65535u - old) * laid >> 16), 65535u);
      if (next == old) continue;
      *cell = static_cast<uint16_t>(next);
      changed = true;
    }
  }
  if (!changed) return;
  selection->SetSelectionMode(1);
  // The view may be rotated, so the window rectangle is the box around all four transformed
  // corners.
  const tCPointF corners[4] = {
      selection->CanvasToWindow({static_cast<float>(dab.left), static_cast<float>(dab.top)}),
      selection->CanvasToWindow({static_cast<float>(dab.right), static_cast<float>(dab.top)}),
      selection->CanvasToWindow({static_cast<float>(dab.left), static_cast<float>(dab.bottom)}),
      selection->CanvasToWindow({static_cast<float>(dab.right), static_cast<float>(dab.bottom)}),
  };
  float left = corners[0].x, top = corners[0].y, right = corners[0].x, bottom = corners[0].y;
  for (const tCPointF& corner : corners) {
    left = std::min(left, corner.x);
    top = std::min(top, corner.y);
    right = std::max(right, corner.x);
    bottom = std::max(bottom, corner.y);
  }
  const tCRect window(RoundToInt(left), RoundToInt(top), RoundToInt(right) + 1,
                      RoundToInt(bottom) + 1);
  selection->ExtendOutlineRect(window);
  if (CWidget* widget = selection->GetWidget()) widget->InvalidateRectInFrame(window, 1);
}

// The last sample's dab has to be laid before the commit, which empties the transit tiles.
int CSelectionTool::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  const int result = ContinueStroke(target, dirty);
  if (!canvas || canvas->IsProxy()) return result;
  CommitBrushAmounts(target);
  return result;
}

// Turns the gathered amounts into changes of the mask's high bytes. The region only limits the
// scan: a cell without an amount is passed over, whatever the bounds.
void CSelectionTool::CommitBrushAmounts(const SStrokeTarget& target) {
  CSelectionCanvas* selection = SelectionCanvasOf(canvas);
  CPaintCellMap* map = target.paintCells;
  if (!selection || !map) return;
  tCRect region = map->GetTransitBounds();
  const bool noTransit = region.left < 0;
  // The transit bounds include their last column and row; from here on right and bottom are
  // exclusive, like the selection's.
  if (!noTransit) {
    ++region.right;
    ++region.bottom;
  }
  const tCRect selected = selection->GetSelectionBounds();
  if (selected.left < 0) {
    if (noTransit) region = tCRect(0, 0, selection->GetWidth(), selection->GetHeight());
  } else if (noTransit) {
    region = selected;
  } else {
    region = tCRect(std::min(region.left, selected.left), std::min(region.top, selected.top),
                    std::max(region.right, selected.right),
                    std::max(region.bottom, selected.bottom));
  }
  // Strength in 256ths, which also brings 16-bit amounts down to bytes: at strength 1 a cell of
  // 39999 gives 156, at 0.5 it gives 78.
  const uint32_t gain = static_cast<uint32_t>(std::max(RoundToInt(strength * 256.0f), 0));
  CImNav16 mask(selection->GetSelectionMask());
  if (mask.IsValid()) {
    region.right = std::min(region.right, mask.GetWidth());
    region.bottom = std::min(region.bottom, mask.GetHeight());
    CTransitCursor transit(*map);
    for (int y = std::max(region.top, 0); y < region.bottom; ++y) {
      uint16_t* row = mask.GetRow(y);
      for (int x = std::max(region.left, 0); x < region.right; ++x) {
        const uint16_t* cell = transit.Cell(x, y, 0);
        const uint32_t a = cell ? (*cell * gain) >> 16 : 0;
        if (a == 0) continue;
        const int high = row[x] >> 8;
        int next = 0;
        // Mode 4 changes only partly selected cells, since the product is 0 at a high byte of 0 or
        // 255. With a at 156, a high byte of 128 rises by 38 to 166, so less is selected.
        if (m_combineMode == 4) {
          next = static_cast<int>((255u - high) * a * high / 65025u) + high;
        } else {
          next = CombineCoverage(static_cast<uint16_t>(a), static_cast<uint16_t>(high));
        }
        if (next != high) row[x] = WithHigh(row[x], next);
      }
    }
  }
  // Cleared only after the loop has read them, and even when the mask was not valid, so that no
  // amount is applied twice.
  map->ClearTransitTiles();
  selection->RebuildOutline();
}

// The base class ends the stroke first, while the amounts are still there; its result is returned
// unchanged. A proxy canvas keeps its transit tiles.
int CSelectionTool::StrokeEnd(CStrokeCanvas* strokeCanvas, const SStrokeTarget& target,
                              const SStrokePoint& sample) {
  const int ended = CToolBase::StrokeEnd(strokeCanvas, target, sample);
  // A stroke that failed before its end leaves its amounts behind: they
  // are selection, not paint, and the next stroke must not lay them.
  if (target.paintCells && !(strokeCanvas && strokeCanvas->IsProxy()))
    target.paintCells->ClearTransitTiles();
  return ended;
}
