// A change of the canvas size: the stores alone, or the whole painting with
// its layers.
#include <cstring>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBackbone.h"
#include "paint/ResizeRequest.h"
#include "paint/undo/UndoManager.h"

namespace {

// Told to the backdrop before the layers change, with the address of the
// request.
constexpr uint32_t kMessageNewCanvasSize = 0xFF00108Du;

}  // namespace

int CCanvas::SetSize(int w, int h) {
  if (widget) widget->Invalidate(0);
  if (w < 1 && h < 1) return kResultBadParameter;
  width = w;
  height = h;
  rotation = 0.0f;
  SetZoom(zoom, 0);
  const int stores = ReplaceSizedStores();
  // The old mask went with the old stores, and its selection with it.
  const int hadSelection = selectionMode;
  stencilMaskActive = 0;
  selectionMode = 0;
  if (hadSelection) SendToBackbone(kMessageSelectionModeChanged, this, 0);
  return stores;
}

int CCanvas::Resize(const SResizeRequest& request, int recordUndo) {
  if (layers.GetLayerCount() == 0) return kResultSuccess;
  if (recordUndo && m_undo) {
    static_assert(sizeof(SResizeRequest) == 32);
    uint8_t bytes[32];
    std::memcpy(bytes, &request, sizeof bytes);
    m_undo->RecordCanvasResize(layers.GetLayers(), bytes, nullptr);
  }
  if (CLayerBackbone* backbone = GetLayerBackbone()) backbone->SetTransformShown(0, 0);
  SendToBackbone(kMessageGeometryChanging, this, 0);
  SendToBackdrop(kMessageNewCanvasSize, this, PayloadOf(&request));
  if (const int result = SetSize(request.width, request.height)) return result;
  // The selection went with the old mask: its outline no longer stands
  // for anything, until a new selection builds it again.
  if (auto* selection = widget ? dynamic_cast<CSelectionBackdrop*>(widget->GetBackdrop()) : nullptr)
    selection->SetSelectionOutlineValid(0);
  // No half-resized frame reaches the screen.
  SScreenUpdateHold hold(widget ? dynamic_cast<CBackdrop*>(widget->GetBackdrop()) : nullptr);
  if (const int result = layers.ResizeAllLayers(request)) return result;
  SendToBackbone(kMessageGeometryChanging, this, 1);
  SendToBackbone(kMessageRedraw, this, 0);
  return kResultSuccess;
}
