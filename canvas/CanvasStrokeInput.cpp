// The canvas as the tools see it during a stroke: dirty spans, redraw of
// what the stroke painted, the stencils and the view's mapping.
#include "canvas/Canvas.h"
#include "canvas/CanvasViewOverlay.h"
#include "canvas/MousePressure.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"

int CCanvas::PrepareLayerForTool(CToolBase* tool, int* prepared, tCPoint) {
  if (prepared) *prepared = 0;
  if (!tool || !layers.GetCurrentLayer()) return 2;
  return 0;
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
