/*
 * Lets the layer redraw its preview into the widget's image, then invalidates only the rectangle
 * that the layer reports as changed.
 */
#include "paint/layers/LayerPreviewWidget.h"

#include "framework/widgets/ImWidget.h"
#include "paint/Layer.h"
#include "paint/LayerPreviewRequest.h"

int UpdateLayerPreviewWidget(CLayer& layer, const SLayerPreviewRequest& request, float shownWidth,
                             float shownHeight) {
  CImage* target = request.widget ? request.widget->GetImage() : nullptr;
  tCRect changed{};
  // A nonzero result goes straight back to the caller, and nothing is invalidated.
  if (const int result = layer.UpdatePreviewImage(request, target, shownWidth, shownHeight, &changed)) {
    return result;
  }
  if (changed.right > changed.left && changed.bottom > changed.top) {
    request.widget->InvalidateRect(changed, 0);
  }
  return 0;
}
