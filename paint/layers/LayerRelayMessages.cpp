// The messages the stack passes on to its text and sticker layers.
#include "framework/base/Progress.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/TextLayerAccess.h"

using namespace layer_kinds;
using namespace layer_message;

// The caller must pass handled in as true, because it is only ever cleared here. A code that is
// known but finds no fitting layer still counts as handled and answers 0.
int CLayerManager::RelayMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set,
                                bool& handled) {
  if (code == kToolSelected || code == kScriptPausing || (code >= kTextFirst && code <= kTextLast)) {
    CLayerBase* current = GetLayer(currentIndex);
    if (KindOf(current) != CLayerBase::kKindText) return 0;
    return current->OnMessage(code, sender, payload, set);
  }
  if (code == kStickerFirst || code == kStickerSecond || code == kStickerThird) {
    for (int i = 0; i < layers.GetCount(); ++i) {
      if (KindOf(layers[i]) != CLayerBase::kKindSticker) continue;
      // The first nonzero answer ends the round, so sticker layers at higher indexes are not asked
      // after it.
      if (const int answered = layers[i]->OnMessage(code, sender, payload, set)) return answered;
    }
    return 0;
  }
  if (code == kRenderStickers) return RenderStickerLayers();
  if (code == kTextAboutToChange) {
    const int index = IndexOfLayer(PointerOf<CLayerBase>(payload));
    // The payload is a layer pointer, so its index is looked up and the kind checked before the
    // snapshot is recorded.
    if (set && payload != 0 && KindOf(GetLayer(index)) == CLayerBase::kKindText)
      RecordLayerSnapshot(index);
    return 0;
  }
  handled = false;
  return 0;
}

int CLayerManager::RenderStickerLayers() {
  // One progress serves every sticker layer of the pass.
  tCProgress progress(100, tCString(), kProgressBusy);
  bool any = false;
  for (int i = 0; i < layers.GetCount(); ++i) {
    auto* stickers = KindOf(layers[i]) == CLayerBase::kKindSticker
                         ? dynamic_cast<CStickerLayerAccess*>(layers[i])
                         : nullptr;
    if (!stickers) continue;
    any = true;
    stickers->RenderAllStickers(&progress);
  }
  // The backbone hears of the change once, after the loop, and not at all when no sticker layer
  // was found.
  if (any) SendToBackbone(kLayersChanged, this, 1);
  return 0;
}
