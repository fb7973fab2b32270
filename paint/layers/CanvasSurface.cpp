#include <new>

#include "framework/base/Result.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"

int CLayerManager::ResetForNewPainting(const SCanvasSetUp& request) {
  const CCanvasInfo defaults;
  const CCanvasInfo& surface = request.surface ? *request.surface : defaults;
  for (int i = 0; i < layers.GetCount(); ++i) delete layers[i];
  layers.RemoveAll();
  auto* first = new (std::nothrow) CLayer();
  if (!first) return kResultOutOfMemory;
  if (layers.Add(first) != kResultSuccess) {
    delete first;
    return kResultOutOfMemory;
  }
  if (const int result = first->Resize(request.width, request.height)) return result;
  currentIndex = 0;
  delete scratchLayer;
  scratchLayer = new (std::nothrow) CLayer();
  if (!scratchLayer) return kResultOutOfMemory;
  if (const int result = scratchLayer->Resize(request.width, request.height)) return result;
  paperColour = surface.colour | 0xFF000000u;
  shine = surface.shine;
  reflect = surface.reflect;
  depth = surface.grainDepth;
  scale = surface.grainScale;
  opacity = static_cast<float>(surface.opacity) / 255.0f;
  first->SetGrainDepth(depth);
  first->SetGrainScale(scale);
  first->SetFresh(1);
  return kResultSuccess;
}
