#include "app/DWKBackdrop.h"

#include "framework/base/Result.h"
#include "paint/canvas/Canvas.h"
#include "ui/manager/UIManager.h"

static_assert(CTN3UIManager::kViewWidgetId == CCanvas::kCanvasWidgetId,
              "the interface hides panes over the widget the canvas shows in");

int CDWKBackdrop::LoadInterface() {
  if (const int result = LoadFromResourceName(kResourceName, nullptr, nullptr)) return result;
  m_canvasWidget = FindChildById(CCanvas::kCanvasWidgetId);
  return m_canvasWidget ? kResultSuccess : kResultResourceNotFound;
}
