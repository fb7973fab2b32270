// Removing layers and groups from the stack without recording.

#include <algorithm>

#include "paint/LayerBase.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"

using namespace layer_kinds;

void CLayerManager::DeleteLayer(int index) {
  const int count = layers.GetCount();
  if (count == 0) return;
  index = ClampUnsigned(index, count);
  CLayerBase* layer = layers[index];
  if (layer && IsGroupHeader(layer->GetKind())) {
    DeleteGroup(index);
    return;
  }
  // Out of the stack, and the current index past it, before it is
  // destroyed: what its end sets off must meet the stack as it will be.
  layers.RemoveAt(index, 1);
  if (currentIndex >= index) currentIndex = std::max(currentIndex - 1, 0);
  ClampCurrentIndex();
  delete layer;
  if (layers.GetCount() > 0) RefreshLayerStates();
}

void CLayerManager::DeleteGroup(int index) {
  const int count = layers.GetCount();
  if (count == 0) return;
  index = ClampUnsigned(index, count);
  if (!IsGroupHeader(KindOf(layers[index]))) return;
  // A head without an end marker goes alone: its undo record holds only
  // the head, so the layers below could not come back.
  const int end = FindEndMarker(index, index - 1, -1);
  // Kept aside while the block goes: what a layer's end sets off may clamp
  // the stored index.
  int current = currentIndex;
  for (int i = index; i >= (end >= 0 ? end : index); --i) {
    if (current >= i) --current;
    DestroyLayers(i, i);
  }
  currentIndex = current;
  const int left = layers.GetCount();
  ClampCurrentIndex();
  auto content = [&](int i) { return layers[i] && IsContentKind(layers[i]->GetKind()); };
  // The lowest content layer at or below the current index, else the
  // highest above it.
  int chosen = -1;
  for (int j = std::min(currentIndex, left - 1); j >= 0; --j)
    if (content(j)) chosen = j;
  for (int k = left - 1; chosen < 0 && k > currentIndex; --k)
    if (content(k)) chosen = k;
  currentIndex = chosen >= 0 ? chosen : 0;
  if (left > 0) RefreshLayerStates();
}
