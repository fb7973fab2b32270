// The canvas as the tools see it during a stroke: dirty spans, redraw of
// what the stroke painted, the stencils and the view's mapping.
#include "canvas/Canvas.h"
#include "canvas/CanvasViewOverlay.h"
#include "canvas/MousePressure.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerBase.h"
#include "paint/ToolIds.h"
#include "tools/base/ToolBase.h"

namespace {

// The move tool's setting that picks the layer under the pointer.
constexpr int kPickLayerId = static_cast<int>(0xB2D05E66u);
// The sticker spray's setting that paints into the current layer instead.
constexpr int kPaintIntoLayerId = static_cast<int>(3000000144u);

}  // namespace

int CCanvas::PrepareLayerForTool(CToolBase* tool, int* prepared, tCPoint windowPoint) {
  if (prepared) *prepared = 0;
  if (!tool || !layers.GetCurrentLayer()) return kResultHandled;
  if (tool->GetToolId() == tool_id::kMove) {
    // A layer picked under the pointer has been dragged by the press
    // already, which is then done; nothing picked pans the view.
    CToolBase::SPropertyValue pick{kPickLayerId, 0.0f};
    tool->OnMessage(CToolBase::kMessageProperty, this, PayloadOf(&pick), 0);
    const tCPointF at = WindowToCanvas(
        {static_cast<float>(windowPoint.x), static_cast<float>(windowPoint.y)});
    const int picked = layers.PickLayerAt(at, pick.value != 0.0f);
    if (picked != kResultSuccess && picked != CLayerBase::kNothingHit) return picked;
    CLayerBackbone* backbone = GetLayerBackbone();
    if (picked == kResultSuccess && backbone && backbone->GetTransformTarget())
      return kResultHandled;
  }
  CLayerBase* current = layers.GetCurrentLayer();
  if (current->GetKind() == CLayerBase::kKindText)
    return PrepareTextLayer(current, windowPoint);
  if (tool->GetToolId() == tool_id::kText) return PrepareTextLayer(nullptr, windowPoint);
  if (tool->GetToolId() == tool_id::kStickerSpray && tool->GetProperty(kPaintIntoLayerId) == 0.0f &&
      current->GetKind() != CLayerBase::kKindSticker) {
    // The spray places its stickers on a sticker layer of their own, made
    // above the current layer.
    const int index = layers.ClampCurrentIndex() + 1;
    if (const int added = layers.AddLayer(1, 1, CLayerBase::kKindSticker, index, 0)) return added;
  }
  return kResultSuccess;
}

// Inclusive on all sides, as the tools give them.
void CCanvas::AddDirtySpan(int left, int top, int right, int bottom) {
  MarkDirtyRect(left, top, right + 1, bottom + 1);
}

int CCanvas::StencilsActive() const { return stencilsActive && stencils ? 1 : 0; }

int CCanvas::ConstrainPointToStencils(const SStrokePoint& point, tCArray<tCPointF>* positions) {
  return ConstrainPointToStencils(tCPointF{point.x, point.y}, positions);
}

// Mouse samples come in screen pixels; the view maps window pixels.
tCPointF CCanvas::GetWidgetOrigin() {
  tCPoint origin;
  if (CBackdrop* backdrop = GetViewBackdrop()) backdrop->RootToLocalPoint(origin);
  return {static_cast<float>(origin.x), static_cast<float>(origin.y)};
}

float CCanvas::GetLaterMousePressure(int toolId) { return MousePressureFor(toolId, 0); }

void CCanvas::WindowToCanvasInPlace(SPenSample* sample) {
  const tCPointF point = WindowToCanvas({sample->x, sample->y});
  sample->x = point.x;
  sample->y = point.y;
}

void CCanvas::UpdateCursor(const SPenSample& sample, int notPainted) {
  if (overlay) overlay->UpdateViewCursor(this, &sample, notPainted);
}
