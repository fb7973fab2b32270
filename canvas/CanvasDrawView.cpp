// The canvas widget's drawing: the composite under the view transform,
// in row bands on the job group when the area is large.
#include <algorithm>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/CanvasViewOverlay.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "canvas/SelectionViewMapping.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/TextLayerAccess.h"

namespace {

// Areas from this size on, both ways, are drawn in bands of at least the
// minimum rows.
constexpr int kBandThreshold = 80;
constexpr int kMinimumBandRows = 50;

struct SViewBand {
  CCanvas* canvas;
  // Null when the band shows no selection (a proxy canvas, or a window
  // that keeps no outline).
  CSelectionBackdrop* selection;
  const CSelectionTool* paintedTool;
  CImage* target;
  tCRect rect;
  int result = kResultSuccess;
};

// The composite, then the selection's ants or overlay over the same rows.
int DrawViewBand(intptr_t, intptr_t record) {
  auto* band = reinterpret_cast<SViewBand*>(record);
  band->result = band->canvas->DrawComposite(band->rect, band->target);
  if (band->result == kResultSuccess)
    band->result = band->canvas->DrawTracing(band->rect, band->target);
  if (band->result == kResultSuccess && band->selection)
    band->result = DrawSelectionOverlay(band->canvas, band->selection, band->paintedTool,
                                        band->rect, band->target);
  return band->result;
}

}  // namespace

int CCanvas::DrawView(intptr_t canvasData, CWidget*, const tCRect& rect, CImage* target, int) {
  auto* canvas = reinterpret_cast<CCanvas*>(canvasData);
  if (!canvas || !target) return kResultSuccess;
  CSelectionBackdrop* selection =
      canvas->IsProxy() ? nullptr : dynamic_cast<CSelectionBackdrop*>(canvas->GetViewBackdrop());
  // Asked here, not in the bands: the backbone is not to be called from
  // the workers.
  const CSelectionTool* paintedTool = selection ? PaintedSelectionTool(canvas) : nullptr;
  const int rows = rect.bottom - rect.top;
  const bool banded = tCJobGroup::IsMultithreaded() && tCJobGroup::GetWorkerCount() >= 2 &&
                      rect.right - rect.left >= kBandThreshold && rows >= kBandThreshold;
  if (!banded) {
    SViewBand whole{canvas, selection, paintedTool, target, rect};
    const int drawn = DrawViewBand(0, reinterpret_cast<intptr_t>(&whole));
    if (drawn == kResultSuccess) canvas->DrawOverlay(rect, target);
    return drawn;
  }

  const int jobs = std::min(8, 2 * tCJobGroup::GetWorkerCount() + 1);
  const int bandRows = std::max(kMinimumBandRows, rows / (jobs - 1) + 1);
  std::vector<SViewBand> bands;
  bands.reserve(jobs);
  for (int top = rect.top; top < rect.bottom; top += bandRows) {
    tCRect part = rect;
    part.top = top;
    part.bottom = std::min(rect.bottom, top + bandRows);
    bands.push_back({canvas, selection, paintedTool, target, part});
  }
  {
    tCJobGroup group;
    for (SViewBand& band : bands) {
      // A band the pool cannot take is drawn here and now.
      if (group.Post(DrawViewBand, 0, reinterpret_cast<intptr_t>(&band)) != kResultSuccess)
        DrawViewBand(0, reinterpret_cast<intptr_t>(&band));
    }
    group.WaitAll();
  }
  for (const SViewBand& band : bands)
    if (band.result != kResultSuccess) return band.result;
  canvas->DrawOverlay(rect, target);
  return kResultSuccess;
}

void CCanvas::DrawOverlay(const tCRect& rect, CImage* target) {
  // An edited text's caret and selection lie over the composite, never in
  // the paint.
  if (auto* text = dynamic_cast<CTextLayerAccess*>(layers.GetLayer(layers.ClampCurrentIndex())))
    if (text->IsEditing()) text->DrawEditOverlay(this, &rect, target);
  // A proxy canvas shows demonstration strokes, never the pointer.
  if (overlay && !isProxy) overlay->DrawOverView(this, rect, target);
}

CBackdrop* CCanvas::GetViewBackdrop() const {
  return widget ? dynamic_cast<CBackdrop*>(widget->GetBackdrop()) : nullptr;
}

int CCanvas::DrawComposite(const tCRect& rect, CImage* target) {
  if (!target) return kResultSuccess;
  // Only what lies on the target is drawn (the target's origin is the
  // widget's place in it).
  const tCPoint origin = target->GetOrigin();
  const tCRect onTarget(-origin.x, -origin.y, target->GetWidth() - origin.x,
                        target->GetHeight() - origin.y);
  const tCRect clipped = IntersectRects(rect, onTarget);
  if (RectIsEmptyOrInverted(clipped)) return kResultSuccess;
  // Without a composite the area shows the window around the canvas, not
  // what was drawn there before.
  if (!compositeImage) return DrawBackground(clipped, target);
  return rotation != 0.0f ? DrawCompositeRotated(clipped, target)
                          : DrawCompositeAxisAligned(clipped, target);
}

int CCanvas::DrawTracing(const tCRect& rect, CImage* target) {
  if (!tracing || !target || !compositeImage) return kResultSuccess;
  const tCPoint origin = target->GetOrigin();
  const tCRect onTarget(-origin.x, -origin.y, target->GetWidth() - origin.x,
                        target->GetHeight() - origin.y);
  // Unturned, the paper covers the view only; turned, it reaches every
  // pixel that shows the canvas, which the tracing itself picks out.
  const tCRect shown = IntersectRects(rect, rotation != 0.0f ? onTarget
                                                             : IntersectRects(onTarget, viewRect));
  if (RectIsEmptyOrInverted(shown)) return kResultSuccess;
  CImNav out(target, &shown);
  if (!out.IsValid()) return kResultOutOfMemory;
  if (rotation != 0.0f) return tracing->DrawRotated({shown.left, shown.top}, out);
  return tracing->DrawAxisAligned(shown - tCPoint(viewRect.left, viewRect.top), out);
}

int CCanvas::OnViewTick(intptr_t canvasData, CWidget*) {
  // The text layer's caret ticks with its owner. The ants move at their
  // own pace, but not while the view is dragged: the scroll moves them.
  auto* canvas = reinterpret_cast<CCanvas*>(canvasData);
  if (!canvas || canvas->viewDragActive) return kResultSuccess;
  auto* selection = dynamic_cast<CSelectionBackdrop*>(canvas->GetViewBackdrop());
  if (selection) InvalidateSelectionOutline(canvas, selection, 1, 1);
  CLayerManager& stack = canvas->layers;
  if (stack.GetLayerCount() > 0)
    if (auto* text = dynamic_cast<CTextLayerAccess*>(stack.GetLayer(stack.ClampCurrentIndex())))
      text->TickCaret();
  return kResultSuccess;
}
