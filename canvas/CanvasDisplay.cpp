// The canvas widget: binding it with its callbacks, moving the view inside
// it, and reading colours through it.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/CanvasPointerRouter.h"
#include "canvas/Renderer.h"
#include "canvas/ViewChangeGuard.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"

// The data value is the canvas address registered by InstallDisplayCallbacks. Without a canvas or
// a router the event counts as a success and handled is left untouched.
int CCanvas::HandlePointerEvent(intptr_t data, CWidget* shown, CWidget** handled, tCPoint point) {
  auto* canvas = reinterpret_cast<CCanvas*>(data);
  CCanvasPointerRouter* router = canvas ? canvas->pointerRouter : nullptr;
  return router ? router->HandlePointerEvent(canvas, shown, handled, point) : kResultSuccess;
}

int CCanvas::HandlePointerUp(intptr_t data, CWidget* shown, CWidget** handled, tCPoint point) {
  auto* canvas = reinterpret_cast<CCanvas*>(data);
  CCanvasPointerRouter* router = canvas ? canvas->pointerRouter : nullptr;
  return router ? router->HandlePointerUp(canvas, shown, handled, point) : kResultSuccess;
}

int CCanvas::HandlePointerMove(intptr_t data, CWidget* shown, CWidget** handled, tCPoint point) {
  auto* canvas = reinterpret_cast<CCanvas*>(data);
  CCanvasPointerRouter* router = canvas ? canvas->pointerRouter : nullptr;
  return router ? router->HandlePointerMove(canvas, shown, handled, point) : kResultSuccess;
}

// Works in two ways. With a widget already bound, shown is ignored and only the view is reset;
// otherwise the widget is found, bound and drawn for the first time.
int CCanvas::InstallDisplayCallbacks(CWidget* shown) {
  if (widget) {
    CWidget* parent = widget->GetParent();
    if (!parent) return kResultSuccess;
    // Bound already: the view is reset to fit the widget.
    float fit = 1.0f;
    // Starting from 1 means a large canvas is shrunk but a small one is never enlarged. A 2000 by
    // 500 canvas in a 1000 by 800 widget gives 1.6 for the height, which is capped at 1, then 0.5
    // for the width, so fit is 0.5. The zero checks avoid a division by zero.
    if (height > 0) fit = std::min(fit, widget->GetFrame().Size().y / static_cast<float>(height));
    if (width > 0) fit = std::min(fit, widget->GetFrame().Size().x / static_cast<float>(width));
    SetRotation(0.0f, 0);
    const tCRect frame = parent->GetFrame();
    // Relative to the parent's own corner, so the parent's position drops out: a 1000 by 800
    // parent gives (500, 400) wherever it lies, and a 400 by 300 canvas then starts at (300, 250).
    const tCPoint middle = frame.Centre() - frame.TopLeft();
    tCPoint topLeft(middle.x - width / 2, middle.y - height / 2);
    SetFlips(0, 0);
    SendToBackbone(kMessageViewPosition, this, PayloadOf(&topLeft));
    SendToBackbone(kMessageZoomShown, this, PayloadOf(&fit));
    return kResultSuccess;
  }
  if (!shown) {
    CBackdrop* backdrop = GetMainBackdrop();
    shown = backdrop ? backdrop->FindChildById(kCanvasWidgetId) : nullptr;
  }
  // Leaves before any state has changed, so a later call can still bind.
  if (!shown) return kResultBadParameter;
  viewDragActive = 0;
  CViewChangeGuard::ResetNesting();
  widget = shown;
  // The widget receives the bare address as a number, which the handlers cast back, so the canvas
  // must stay alive and in place for as long as they can be called.
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  widget->SetLeftDownHandler(HandlePointerEvent, self);
  widget->SetLeftUpHandler(HandlePointerUp, self);
  widget->SetMouseMoveHandler(HandlePointerMove, self);
  widget->SetRightDownHandler(NavigateDrag, self);
  widget->SetMiddleDownHandler(HandleMiddleDown, self);
  widget->SetWheelHandler(HandleWheel, self);
  widget->SetGestureHandler(HandleManipulation, self);
  widget->SetDrawHandler(DrawView, self);
  widget->SetTickHandler(OnViewTick, self);
  // The drawing covers every pixel of the widget, so its repaints are its
  // own rather than its children's.
  widget->SetOpaque(1);
  widget->SetVisible(1, 0);
  CTN3Renderer* renderer = GetRenderer();
  if (compositeImage && renderer) {
    const int rendered = renderer->RenderRegion(compositeImage.get(), this, 1, 0, -1, nullptr, 0);
    // The widget is bound by now, so calling again after this failure takes the reset path above
    // and does not repeat the render.
    if (rendered != kResultSuccess) return rendered;
  }
  widget->Invalidate(0);
  return kResultSuccess;
}

void CCanvas::MoveViewTo(int x, int y) {
  if (!widget) return;
  // Copied before the move, because the old area is still needed for the repaint once the view has
  // its new place.
  const tCRect oldRedraw = redrawRect;
  SetViewOrigin(x, y, 0);
  ClampViewToWindow(0);
  UpdateShadow(0);
  // Where the view and its shadow were shows the background again.
  InvalidateViewArea(oldRedraw, 0);
  RebuildSelectionOutline();
}

PixelARGB CCanvas::SampleColourAtWindow(tCPoint windowPoint, tCPointF canvasPoint,
                                        int currentLayerOnly, int withLighting,
                                        int* fromComposite) {
  // Cleared up front so that every return except the composite one reports 0.
  if (fromComposite) *fromComposite = 0;
  CBackdrop* backdrop = GetViewBackdrop();
  // The last column and row count as outside: at width 100, x = 98.9 is inside and x = 99 is not.
  const bool inside = canvasPoint.x >= 0.0f && canvasPoint.y >= 0.0f &&
                      canvasPoint.x < static_cast<float>(width - 1) &&
                      canvasPoint.y < static_cast<float>(height - 1);
  // The hit test rejects points where another widget lies over the canvas; those are read from the
  // backdrop's pixels instead. With no backdrop to ask, the bound widget is taken as hit.
  const CWidget* hit = backdrop ? backdrop->HitWidgetAt(windowPoint) : widget;
  if (inside && widget && hit == widget) {
    CTN3Renderer* renderer = GetRenderer();
    if (!renderer) return 0xFF000000u;
    if (fromComposite) *fromComposite = 1;
    return renderer
        ->SampleComposite(compositeImage.get(), this, canvasPoint, currentLayerOnly,
                          withLighting && renderer->lightingEnabled)
        .colour;
  }
  return backdrop ? backdrop->GetPixel(windowPoint) : 0xFF000000u;
}

PixelARGB CCanvas::SampleColourAt(tCPoint canvasPoint, int currentLayerOnly, int withLighting) {
  // Gives opaque black without a renderer, even for points that SampleColourAtWindow would read
  // from the backdrop.
  if (!GetRenderer()) return 0xFF000000u;
  const tCPointF cell{static_cast<float>(canvasPoint.x), static_cast<float>(canvasPoint.y)};
  tCPointF shownAt = CanvasToWindow(cell);
  tCPoint window{RoundHalfEvenToInt(shownAt.x), RoundHalfEvenToInt(shownAt.y)};
  // The hit test and the backdrop read take root coordinates, while the composite is sampled at
  // the unrounded cell, so rounding here cannot shift the canvas position.
  if (widget) widget->LocalToRootPoint(window);
  return SampleColourAtWindow(window, cell, currentLayerOnly, withLighting, nullptr);
}
