/*
 * Turns pointer positions given by the application or the platform into canvas cells, going
 * through the local coordinates of the canvas's widget before WindowToCanvas. Both functions need
 * a canvas with a widget; when ReleaseOnCanvas returns false, its output is left untouched.
 */
#include "paint/layers/CanvasCursor.h"

#include "framework/app/AppBase.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerCanvas.h"
#include "platform/Window.h"

tCPointF CursorOnCanvas(CLayerCanvas* canvas, tCPointF fallback) {
  CAppBase* app = GetApp();
  if (!app || !canvas || !canvas->GetWidget()) return fallback;
  tCPoint point;
  app->GetCursorPos(point);
  canvas->GetWidget()->RootToLocalPoint(point);
  return canvas->WindowToCanvas({static_cast<float>(point.x), static_cast<float>(point.y)});
}

bool ReleaseOnCanvas(CLayerCanvas* canvas, tCPointF* at) {
  tCPoint point;
  if (!canvas || !canvas->GetWidget() || !platform::GetLeftButtonReleasePos(point.x, point.y))
    return false;
  canvas->GetWidget()->RootToLocalPoint(point);
  *at = canvas->WindowToCanvas({static_cast<float>(point.x), static_cast<float>(point.y)});
  return true;
}
