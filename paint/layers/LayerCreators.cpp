/*
 * Makes layer objects by kind: paint layers and group entries are built here, while text and
 * sticker layers come from functions registered beforehand and kept in two file-level pointers.
 */
#include "paint/layers/LayerCreators.h"

#include <new>

#include "paint/Layer.h"

namespace {
LayerCreator gTextCreator = nullptr;
LayerCreator gStickerCreator = nullptr;
}  // namespace

// Other kinds are ignored, and a later registration replaces the earlier one.
void RegisterLayerCreator(int kind, LayerCreator creator) {
  if (kind == CLayerBase::kKindText) gTextCreator = creator;
  if (kind == CLayerBase::kKindSticker) gStickerCreator = creator;
}

CLayerBase* CreateLayerObject(int kind) {
  switch (kind) {
    case CLayerBase::kKindPaint:
      return new (std::nothrow) CLayer();
    case CLayerBase::kKindGroupOpen:
    case CLayerBase::kKindGroupClosed:
    case CLayerBase::kKindGroupEnd: {
      CLayerBase* entry = new (std::nothrow) CLayerBase();
      // The three group entries share one class, so only the kind tells them apart.
      if (entry) entry->SetKind(kind);
      return entry;
    }
    case CLayerBase::kKindText:
      return gTextCreator ? gTextCreator() : nullptr;
    case CLayerBase::kKindSticker:
      return gStickerCreator ? gStickerCreator() : nullptr;
    default:
      return nullptr;
  }
}
