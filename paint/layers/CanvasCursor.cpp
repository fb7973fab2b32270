#include "paint/layers/CanvasCursor.h"

#include "framework/app/AppBase.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerCanvas.h"

tCPointF CursorOnCanvas(CLayerCanvas* canvas, tCPointF fallback) {
  CAppBase* app = GetApp();
  if (!app || !canvas || !canvas->GetWidget()) return fallback;
  tCPoint point;
  app->GetCursorPos(point);
  canvas->GetWidget()->RootToLocalPoint(point);
  return canvas->WindowToCanvas({static_cast<float>(point.x), static_cast<float>(point.y)});
}
