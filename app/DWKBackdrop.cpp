#include "app/DWKBackdrop.h"

#include <new>

#include "framework/widgets/WidgetEvents.h"
#include "paint/canvas/Canvas.h"
#include "ui/manager/UIManager.h"

static_assert(CTN3UIManager::kViewWidgetId == CCanvas::kCanvasWidgetId,
              "the interface hides panes over the widget the canvas shows in");

namespace {

constexpr WidgetEventMask kCanvasEvents = kEventKey | kEventTick | kEventMouseMove |
                                          kEventLeftButton | kEventMiddleButton |
                                          kEventRightButton | kEventWheel;

}  // namespace

CDWKBackdrop::CDWKBackdrop() {
  CWidget* canvas = new (std::nothrow) CWidget();
  if (!canvas) return;
  canvas->SetId(CCanvas::kCanvasWidgetId);
  // The parent's extent on both axes, whatever the window's size.
  SWidgetAxis whole;
  whole.sizeFromParent = 1;
  canvas->SetAxis(kAxisX, whole);
  canvas->SetAxis(kAxisY, whole);
  canvas->EnableEvents(kCanvasEvents, 0);
  // Presses find the widget anywhere over it.
  canvas->SetHitTestable(1);
  canvas->SetVisible(1, 0);
  if (AddChild(canvas, 0)) {
    delete canvas;
    return;
  }
  canvas->UpdateLayout(0);
  m_canvasWidget = canvas;
}
