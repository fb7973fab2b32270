// A press of the navigation button on a placed sticker of the current
// sticker layer opens the sticker's menu instead of moving the view.
#include "canvas/Canvas.h"
#include "framework/app/AppBase.h"
#include "framework/widgets/Backdrop.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/StickerLayerAccess.h"

int CCanvas::OpenStickerMenuAtPointer(CAppBase& app) {
  CLayerBase* layer = layers.GetCurrentLayer();
  if (!layer || layer->GetKind() != CLayerBase::kKindSticker) return kNoStickerUnderPointer;
  auto* stickers = dynamic_cast<CStickerLayerAccess*>(layer);
  auto* backdrop = widget ? dynamic_cast<CBackdrop*>(widget->GetBackdrop()) : nullptr;
  if (!stickers || !backdrop) return kNoStickerUnderPointer;
  // The pointer on the screen, then in the window the canvas lies in.
  tCPoint pointer;
  app.GetCursorPos(pointer);
  backdrop->ScreenToLocalPoint(pointer);
  const int index = stickers->StickerAt(
      WindowToCanvas({static_cast<float>(pointer.x), static_cast<float>(pointer.y)}));
  if (index < 0) return kNoStickerUnderPointer;
  return stickers->ShowStickerMenu(layers.GetCurrentIndex(), index);
}
