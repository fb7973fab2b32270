#include "app/DWKBackdrop.h"

#include <climits>
#include <new>

#include "framework/widgets/WidgetEvents.h"
#include "paint/canvas/Canvas.h"
#include "ui/manager/UIManager.h"

static_assert(CTN3UIManager::kViewWidgetId == CCanvas::kCanvasWidgetId,
              "the interface hides panes over the widget the canvas shows in");

namespace {

// Asked of and sent to the backbone: the view's top-left in the canvas
// widget.
constexpr uint32_t kMessageViewPosition = 0xFF003023u;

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

int CDWKBackdrop::SetSize(float width, float height, int present) {
  const bool hadSize = GetWidth() > 0 || GetHeight() > 0;
  const tCPoint widgetWas = m_canvasWidget ? m_canvasWidget->GetTopLeft() : tCPoint();
  // Stays as it is when no canvas answers.
  const tCPoint unanswered(INT_MIN, INT_MIN);
  tCPoint view = unanswered;
  if (hadSize && m_canvasWidget) QueryBackbone(kMessageViewPosition, this, PayloadOf(&view));
  if (const int result = CSelectionBackdrop::SetSize(width, height, 0)) return result;
  if (view != unanswered) {
    view = view + (m_canvasWidget->GetTopLeft() - widgetWas);
    SendToBackbone(kMessageViewPosition, this, PayloadOf(&view));
  }
  if (present) Present();
  return 0;
}
