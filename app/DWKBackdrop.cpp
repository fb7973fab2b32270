#include "app/DWKBackdrop.h"

#include <climits>

#include "canvas/Canvas.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/CursorManager.h"
#include "ui/manager/UIManager.h"

static_assert(CTN3UIManager::kViewWidgetId == CCanvas::kCanvasWidgetId,
              "the interface hides panes over the widget the canvas shows in");

namespace {

// Asked of and sent to the backbone: the view's top-left in the canvas
// widget.
constexpr uint32_t kMessageViewPosition = 0xFF003023u;

}  // namespace

int CDWKBackdrop::LoadInterface() {
  if (const int result = LoadFromResourceName(kResourceName, nullptr, nullptr)) return result;
  return GetCanvasWidget() ? kResultSuccess : kResultResourceNotFound;
}

CWidget* CDWKBackdrop::GetCanvasWidget() { return FindChildById(CCanvas::kCanvasWidgetId); }

CWidget* CDWKBackdrop::GetOverlayWidget() { return FindChildById(kOverlayWidgetId); }

int CDWKBackdrop::HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (code != kMessageOverlayState) return CSelectionBackdrop::HandleMessage(code, sender, value);
  m_overlayState = static_cast<int>(value);
  return kResultSuccess;
}

void CDWKBackdrop::DismissOverlay() {
  if (m_overlayState < 1) return;
  m_overlayTimer.Start();
  Invalidate(1);
  m_overlayState = 0;
}

int CDWKBackdrop::DispatchMouseMove(CWidget** handled, tCPoint point) {
  CWidgetWatch watch(this);
  const int result = CSelectionBackdrop::DispatchMouseMove(handled, point);
  if (!watch.IsAlive() || !m_cursors) return result;
  CWidget* under = HitWidgetAt(point);
  if (under && (under == GetCanvasWidget() || under == GetOverlayWidget())) return result;
  m_cursors->UpdateCursor(under ? under : this, nullptr, 1);
  return result;
}

int CDWKBackdrop::SetSize(float width, float height, int present) {
  const bool hadSize = GetWidth() > 0 || GetHeight() > 0;
  CWidget* canvasWidget = GetCanvasWidget();
  const tCPoint widgetWas = canvasWidget ? canvasWidget->GetTopLeft() : tCPoint();
  // Stays as it is when no canvas answers.
  const tCPoint unanswered(INT_MIN, INT_MIN);
  tCPoint view = unanswered;
  if (hadSize && canvasWidget) QueryBackbone(kMessageViewPosition, this, PayloadOf(&view));
  if (const int result = CSelectionBackdrop::SetSize(width, height, 0)) return result;
  if (view != unanswered) {
    view = view + (canvasWidget->GetTopLeft() - widgetWas);
    SendToBackbone(kMessageViewPosition, this, PayloadOf(&view));
  }
  if (present) Present();
  return 0;
}
