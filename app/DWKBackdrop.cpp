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

// A child of the parent's extent on both axes, whatever the window's size:
// null when it cannot be made.
CWidget* NewWholeAreaChild(CWidget& parent, int id, WidgetEventMask events) {
  CWidget* child = new (std::nothrow) CWidget();
  if (!child) return nullptr;
  child->SetId(id);
  SWidgetAxis whole;
  whole.sizeFromParent = 1;
  child->SetAxis(kAxisX, whole);
  child->SetAxis(kAxisY, whole);
  child->EnableEvents(events, 0);
  child->SetVisible(1, 0);
  if (parent.AddChild(child, 0)) {
    delete child;
    return nullptr;
  }
  child->UpdateLayout(0);
  return child;
}

}  // namespace

CDWKBackdrop::CDWKBackdrop() {
  CWidget* canvas = NewWholeAreaChild(*this, CCanvas::kCanvasWidgetId, kCanvasEvents);
  if (!canvas) return;
  // Presses find the widget anywhere over it.
  canvas->SetHitTestable(1);
  // Added last, so in front; it takes pointer hits only while shown.
  CWidget* overlay = NewWholeAreaChild(*this, kOverlayWidgetId, kEventKey | kEventWheel);
  if (!overlay) return;
  m_canvasWidget = canvas;
  m_overlayWidget = overlay;
}
