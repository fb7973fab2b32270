/*
 * Routes a plug-in's pixel request by its target: a mask request or an index outside the layer
 * list goes to TransferFilterPixels for reading, the layer being filtered goes there in both
 * directions, and other paint layers go to ApplyFilterBuffer on their cells.
 */
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/PaintCellFilterBuffer.h"
#include "plugins/ChannelRequest.h"

namespace {

enum : int { kFromMask = 0, kFromComposite = 1, kFromFilterImages = 2 };

}  // namespace

int CLayerManager::ExchangeFilterBuffer(SChannelRequest* request, int set) {
  if (!request) return 0;
  // The mask and the composite are only read.
  if (request->selectionMask) return set ? 0 : TransferFilterPixels(request, kFromMask, 0);
  const int64_t index = request->layerIndex;
  if (index < 0 || index >= layers.GetCount()) {
    if (set) return kResultBadParameter;
    return TransferFilterPixels(request, kFromComposite, 0);
  }
  CLayerBase* layer = layers[static_cast<int>(index)];
  auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr;
  if (!paint) return kResultBadParameter;
  if (index == filterLayerIndex) return TransferFilterPixels(request, kFromFilterImages, set);
  // Of the routes here, this one alone marks the request as served, on a zero result.
  const int result = ApplyFilterBuffer(*paint->GetPaintCellMap(), *request, set);
  if (result == 0) request->served = 1;
  return result;
}
