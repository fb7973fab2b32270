// What the selection tool asks of the canvas whose mask it edits.
#include <memory>
#include <new>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionMask.h"
#include "canvas/SelectionOutline.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"

namespace {

// Null without a widget and also when its backdrop is of another type, so callers either test the
// result or pass the null on.
CSelectionBackdrop* OutlineBackdrop(CWidget* widget) {
  return widget ? dynamic_cast<CSelectionBackdrop*>(widget->GetBackdrop()) : nullptr;
}

}  // namespace

// Mask tiles go to the undo manager with a null source, the same form RecordUndoArea uses for a
// stroke target without paint cells.
void CCanvas::RecordMaskUndoArea(const tCRect& cells) {
  RecordUndoArea(static_cast<const PaintSource*>(nullptr), cells);
}

int CCanvas::RebuildOutline() { return BuildSelectionOutline(this, OutlineBackdrop(widget)); }

void CCanvas::InvalidateOutline() { InvalidateSelectionOutline(this, OutlineBackdrop(widget), 0, 1); }

void CCanvas::SetOutlineOffset(tCPoint offset) { g_selectionOutlineOffset = offset; }

// Grows the kept rectangle to hold the new one too: (10, 10, 20, 20) and (15, 5, 30, 12) give (10,
// 5, 30, 20). An empty kept rectangle is replaced, not joined, or its meaningless corner would be
// drawn into the result.
void CCanvas::ExtendOutlineRect(const tCRect& window) {
  CSelectionBackdrop* backdrop = OutlineBackdrop(widget);
  if (!backdrop) return;
  const tCRect& kept = backdrop->GetSelectionOutlineRectangle();
  const bool empty = kept.right <= kept.left || kept.bottom <= kept.top;
  backdrop->SetSelectionOutlineRectangle(
      empty ? window
            : tCRect(std::min(kept.left, window.left), std::min(kept.top, window.top),
                     std::max(kept.right, window.right), std::max(kept.bottom, window.bottom)));
  backdrop->SetSelectionOutlineValid(1);
}

int CCanvas::MoveSelection(float dx, float dy, int nudge) {
  return OffsetSelectionMask(this, OutlineBackdrop(widget), dx, dy, nudge, 1);
}

int CCanvas::ClearSelection() { return ClearSelectionMask(this); }

int CCanvas::InvertSelection() { return InvertSelectionMask(this); }

tCRect CCanvas::GetSelectionBounds() { return SelectionMaskBounds(this); }

// Succeeds with merged left null when the current layer is no CLayer or there is no second layer
// to merge, so a caller tests the pointer as well as the result. The copy takes the current
// layer's size, and the caller owns it only once the compositing has succeeded.
int CCanvas::MergeAllLayers(std::unique_ptr<CLayer>* merged) {
  merged->reset();
  auto* current = dynamic_cast<CLayer*>(layers.GetCurrentLayer());
  const int count = layers.GetLayerCount();
  if (!current || count <= 1) return kResultSuccess;
  std::unique_ptr<CLayer> made(new (std::nothrow) CLayer());
  if (!made) return kResultOutOfMemory;
  const int sized = made->Resize(current->GetWidth(), current->GetHeight());
  if (sized != kResultSuccess) return sized;
  tCProgress progress(100, tCString(), 1);
  const int composed = made->CompositeLayer(layers.GetLayers(), 0, count - 1, &progress);
  if (composed != kResultSuccess) return composed;
  *merged = std::move(made);
  return kResultSuccess;
}

// The layer in sampled is borrowed: it is either the current one, owned by the stack, or the copy
// that merged owns, so merged must outlive its use. Success with sampled null means there is
// nothing to sample.
int CCanvas::GetWandLayer(int allLayers, std::unique_ptr<CLayer>* merged, CLayer** sampled) {
  *sampled = nullptr;
  auto* current = dynamic_cast<CLayer*>(layers.GetCurrentLayer());
  if (!current) return kResultSuccess;
  // A single layer needs no merged copy; merged is not touched on this path.
  if (!allLayers || layers.GetLayerCount() <= 1) {
    *sampled = current;
    return kResultSuccess;
  }
  const int found = MergeAllLayers(merged);
  if (found != kResultSuccess) return found;
  *sampled = merged->get();
  return kResultSuccess;
}
