/*
 * Changes which canvas cells are selected by rewriting the high bytes of the mask. Inverting,
 * clearing, selecting all and selecting a layer's contents hand a small function to
 * ChangeWholeMask, which records the old mask, runs the function and stores its answer as the
 * selection flag. Moving the selection has its own sequence, because a quick nudge may join the
 * previous undo step and the rows are resampled through two buffers. Both paths end in
 * BuildSelectionOutline, so the outline on screen follows the mask.
 */
#include "canvas/SelectionMask.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "canvas/UndoRecordGuard.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordHeader.h"

CTimer g_selectionMoveTimer;

namespace {

constexpr uint32_t kMoveJoinMilliseconds = 3000;

CSelectionBackdrop* BackdropOf(CCanvas* canvas) {
  CWidget* view = canvas->GetWidget();
  // Null when there is no view or its backdrop is of another kind. BuildSelectionOutline then does
  // nothing and reports success, so the mask can still be changed.
  return view ? dynamic_cast<CSelectionBackdrop*>(view->GetBackdrop()) : nullptr;
}

uint16_t WithHigh(uint16_t element, int high) {
  // The low byte passes through: 0x3C07 with high 255 becomes 0xFF07.
  return static_cast<uint16_t>(high << 8 | (element & 0xFF));
}

// The frame every whole-mask change shares: the announcement, the lock,
// one undo step holding the whole mask before the change, the change, and
// the outline rebuilt. The change answers the new selection flag.
template <class Change>
int ChangeWholeMask(CCanvas* canvas, Change change) {
  CSelectionBackdrop* backdrop = BackdropOf(canvas);
  canvas->SendToBackdrop(kMessageCanvasMaskChanged, canvas, 0);
  CImNav16 mask(canvas->GetSelectionMask());
  // Leaves before the undo record is opened, so a failed lock leaves no step behind.
  if (!mask.IsValid()) return kResultOutOfMemory;
  canvas->BeginUndoRecord(undo_kind::kSelectionBlocks);
  const tCRect whole(0, 0, mask.GetWidth(), mask.GetHeight());
  // Must come before the change runs, or the step would hold the new mask instead of the old one.
  canvas->RecordUndoArea(static_cast<const PaintSource*>(nullptr), whole);
  canvas->SetSelectionMode(change(mask));
  const int result = BuildSelectionOutline(canvas, backdrop);
  canvas->EndUndoRecord();
  return result;
}

// Every high byte becomes the value; the whole mask is in the step already,
// so the cells need no records of their own.
int ClearHighBytes(CImNav16& mask, int flag) {
  // Clearing and selecting all both leave every high byte 0. Only the flag handed back tells them
  // apart: 0 means no selection is in force, 1 means everything is selected.
  for (int y = 0; y < mask.GetHeight(); ++y) {
    uint16_t* row = mask.GetRow(y);
    for (int x = 0; x < mask.GetWidth(); ++x)
      if (row[x] >> 8) row[x] = WithHigh(row[x], 0);
  }
  return flag;
}

// High byte 255 for a cell without paint, 255 - alpha otherwise.
int LayerCellHigh(CPaintCellMap* map, int x, int y) {
  const tCRect bounds = map ? map->GetBounds() : tCRect();
  // Only the far edges are tested because the caller's x and y start at 0. Without a map the
  // bounds are empty, so each cell counts as unpainted.
  if (x >= bounds.right || y >= bounds.bottom) return 255;
  CPaintCellMap::CPaintCellTile* tile = map->GetTile(map->GetTileIndex(x, y), 1);
  CPaintCell* cells = tile ? tile->GetCells() : nullptr;
  if (!cells) return 255;
  constexpr int kMask = CPaintCellMap::kTileSize - 1;
  // The masking finds the cell inside its tile and needs kTileSize to be a power of two. An alpha
  // of 192 gives a high byte of 63, mostly selected.
  const int alpha = static_cast<int>(cells[(y & kMask) * CPaintCellMap::kTileSize + (x & kMask)].colour >> 24);
  return 255 - alpha;
}

}  // namespace

tCRect SelectionMaskBounds(CCanvas* canvas) {
  if (!canvas) return {0, 0, 0, 0};
  if (!canvas->GetSelectionMode()) return {-1, -1, -1, -1};
  CImNav16 mask(canvas->GetSelectionMask());
  // Empty, so that no caller limits itself to it.
  if (!mask.IsValid()) return {0, 0, 0, 0};
  constexpr int kFar = 0xFFFFFF;
  // Starts inside out, so the first cell found sets all four sides. If none is found, right stays
  // below left, which the test after the loops detects.
  int left = kFar, top = kFar, right = -kFar, bottom = -kFar;
  for (int y = 0; y < mask.GetHeight(); ++y) {
    const uint16_t* row = mask.GetRow(y);
    for (int x = 0; x < mask.GetWidth(); ++x) {
      // Partly selected cells count too, even at 254. A single such cell at (4, 7) gives (4, 7, 5,
      // 8).
      if ((row[x] >> 8) == 255) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left) return {-1, -1, -1, -1};
  return {left, top, right + 1, bottom + 1};
}

int InvertSelectionMask(CCanvas* canvas) {
  if (!canvas) return kResultSuccess;
  return ChangeWholeMask(canvas, [](CImNav16& mask) {
    int selected = 0;
    for (int y = 0; y < mask.GetHeight(); ++y) {
      uint16_t* row = mask.GetRow(y);
      for (int x = 0; x < mask.GetWidth(); ++x) {
        // A high byte of 64 becomes 191. The flag is set once some new high byte is not 0:
        // inverting a cleared mask gives 255 everywhere and flag 1, while inverting a mask full of
        // 255 gives zeros and flag 0.
        const int high = 255 - (row[x] >> 8);
        row[x] = WithHigh(row[x], high);
        selected |= high != 0;
      }
    }
    return selected;
  });
}

int ClearSelectionMask(CCanvas* canvas) {
  // With no selection in force there is nothing to clear, so no empty undo step is made.
  if (!canvas || !canvas->GetSelectionMode()) return kResultSuccess;
  return ChangeWholeMask(canvas, [](CImNav16& mask) { return ClearHighBytes(mask, 0); });
}

int SelectAllMask(CCanvas* canvas) {
  if (!canvas) return kResultSuccess;
  return ChangeWholeMask(canvas, [](CImNav16& mask) { return ClearHighBytes(mask, 1); });
}

int SelectLayerContents(CCanvas* canvas, CLayerBase* layer) {
  if (!canvas || !layer) return kResultSuccess;
  auto* paint = dynamic_cast<CLayer*>(layer);
  // A layer that is not a CLayer has no map here. Every cell then gets 255, and the selection is
  // in force with nothing selected.
  CPaintCellMap* map = paint ? paint->GetPaintCellMap() : nullptr;
  return ChangeWholeMask(canvas, [map](CImNav16& mask) {
    int selected = 0;
    for (int y = 0; y < mask.GetHeight(); ++y) {
      uint16_t* row = mask.GetRow(y);
      for (int x = 0; x < mask.GetWidth(); ++x) {
        const int high = LayerCellHigh(map, x, y);
        row[x] = WithHigh(row[x], high);
        selected |= high != 0;
      }
    }
    return selected;
  });
}

namespace {

// Whether this move begins an undo step of its own, or joins the nudge
// step the last move began.
bool MoveBeginsStep(CCanvas* canvas, int coalesce) {
  const CDWKUndoManager* undo = canvas->GetUndoManager();
  // The timer is read before it is restarted below, so the limit runs from the last move and not
  // from the step's first: nudges at 0, 2 and 4 seconds share one step. Another kind of undo step
  // in between ends the joining.
  const bool joins = coalesce && undo && undo->GetLastKind() == undo_kind::kSelectionNudge &&
                     g_selectionMoveTimer.GetElapsedMilliseconds() <= kMoveJoinMilliseconds;
  g_selectionMoveTimer.Start();
  return !joins;
}

// Resamples the rows in place, two rows behind the row being sampled, so
// that no row is read after it was rewritten. The mask holds the selected
// amount (255 - high byte) on entry and high bytes again on return.
void ResampleRows(CImNav16& mask, double sx, double sy, uint8_t* older, uint8_t* newer) {
  const int w = mask.GetWidth();
  const int h = mask.GetHeight();
  // A positive sy reads from rows above the target, so the work runs from the bottom up; otherwise
  // it runs from the top down. Rows still to be read are thus reached before they are rewritten.
  const bool upward = sy > 0;
  const int step = upward ? -1 : 1;
  const int first = upward ? h - 1 : 0;
  // Runs two rows past the edge to flush the buffers: with 10 rows going up, u goes from 9 to -2,
  // and row 0 is written at u = -2.
  const int end = upward ? -3 : h + 2;
  for (int u = first; u != end; u += step) {
    const int behind = u - 2 * step;
    if (behind >= 0 && behind < h) {
      uint16_t* row = mask.GetRow(behind);
      for (int x = 0; x < w; ++x)
        if ((row[x] >> 8) != older[x]) row[x] = WithHigh(row[x], older[x]);
    }
    // The row sampled last becomes the older one, to be written on the next pass; the buffer just
    // written out is free for the new samples.
    std::swap(older, newer);
    if (u < 0 || u >= h) continue;
    // Sample positions are 16.16 fixed point: row 10 with sy 2.5 reads at 7.5, which is 491520.
    const auto fy = static_cast<int>(std::llround((u - sy) * 65536.0));
    for (int x = 0; x < w; ++x) {
      const auto fx = static_cast<int>(std::llround((x - sx) * 65536.0));
      newer[x] = static_cast<uint8_t>(255 - mask.SampleByteBilinear(fx, fy, 1));
    }
  }
}

}  // namespace

int OffsetSelectionMask(CCanvas* canvas, CSelectionBackdrop* backdrop, float dx, float dy,
                        int coalesce, int present) {
  if (!canvas) return kResultBadParameter;
  // Tested before MoveBeginsStep, so a move by nothing neither restarts the join timer nor makes
  // an undo step.
  if ((dx == 0.0f && dy == 0.0f) || !canvas->GetSelectionMode()) {
    if (present && backdrop) backdrop->Present();
    return kResultSuccess;
  }
  const bool beginsStep = MoveBeginsStep(canvas, coalesce);
  const double theta = -static_cast<double>(CCanvas::kTurn) * canvas->GetRotation();
  const double z = canvas->GetZoom();
  // Turns the window vector back by the view's rotation and divides by the zoom to get cells:
  // without rotation, 10 pixels at zoom 2 are 5 cells.
  const double sx = (dx * std::cos(theta) - dy * std::sin(theta)) / z;
  const double sy = (dx * std::sin(theta) + dy * std::cos(theta)) / z;

  CImNav16 mask(canvas->GetSelectionMask());
  if (!mask.IsValid()) return kResultOutOfMemory;
  if (mask.GetHeight() < 3) return kResultSuccess;
  std::vector<uint8_t> older;
  std::vector<uint8_t> newer;
  // Both buffers are made before the undo record is opened and the mask is touched, so running out
  // of memory leaves both as they were.
  try {
    older.assign(mask.GetWidth(), 0);
    newer.assign(mask.GetWidth(), 0);
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  UndoRecordGuard step;
  // A joining move records nothing, because the nudge step before it already holds the mask as it
  // was before the first nudge.
  if (beginsStep) {
    // A move that may not coalesce takes the other kind, so that a later nudge cannot join it.
    canvas->BeginUndoRecord(coalesce ? undo_kind::kSelectionNudge : undo_kind::kSelectionBlocks);
    step.Arm(canvas);
    canvas->RecordUndoArea(static_cast<const PaintSource*>(nullptr),
                           {0, 0, mask.GetWidth(), mask.GetHeight()});
  }
  // Turns high bytes into selected amounts, as ResampleRows expects: 55 becomes 200.
  for (int y = 0; y < mask.GetHeight(); ++y) {
    uint16_t* row = mask.GetRow(y);
    for (int x = 0; x < mask.GetWidth(); ++x) row[x] = WithHigh(row[x], 255 - (row[x] >> 8));
  }
  ResampleRows(mask, sx, sy, older.data(), newer.data());
  int selected = 0;
  for (int y = 0; y < mask.GetHeight() && !selected; ++y) {
    const uint16_t* row = mask.GetRow(y);
    for (int x = 0; x < mask.GetWidth(); ++x) selected |= (row[x] >> 8) != 0;
  }
  // Unlocked here because BuildSelectionOutline locks the mask again for itself.
  mask.Release();
  // The mask now contains the move; an offset left over from dragging would shift the drawn
  // outline a second time.
  g_selectionOutlineOffset = tCPoint();
  if (CWidget* view = canvas->GetWidget()) view->Invalidate(0);
  canvas->SetSelectionMode(selected);
  if (const int result = BuildSelectionOutline(canvas, backdrop)) return result;
  if (present && backdrop) backdrop->Present();
  return kResultSuccess;
}
