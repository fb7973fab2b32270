// A layer that a new-layer request made and nothing has used yet becomes
// what the first tool used on it needs: a sticker layer for the sticker
// spray in its sticker mode, a text layer for the text tool, else it stays
// a paint layer. The kind it takes is recorded for undo.
#include "canvas/Canvas.h"
#include "canvas/input/CanvasPointerInput.h"
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/undo/UndoManager.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr uint32_t kMessageRedraw = 0xFF001001u;

bool LeavesLayerFresh(int id) {
  return id == CCanvasPointerInput::kMoveToolId || id == CSelectionTool::kToolId ||
         id == CCanvasPointerInput::kSamplerId || id == CCanvas::kEraserToolId;
}

}  // namespace

int CCanvasPointerInput::PrepareFreshLayer(CCanvas* canvas, CToolBase* tool) {
  CLayerManager* layers = canvas->GetLayerManager();
  CLayerBase* layer = layers->GetCurrentLayer();
  if (!tool || !layer || !layer->IsFresh()) return kResultSuccess;
  const int id = tool->GetToolId();
  if (LeavesLayerFresh(id)) return kResultSuccess;
  const bool stickers = id == kStickerSprayId && tool->GetProperty(kStickerPaintModeId) == 0.0f;
  const int kind = stickers            ? CLayerBase::kKindSticker
                   : id == kTextToolId ? CLayerBase::kKindText
                                       : CLayerBase::kKindPaint;
  const int index = layers->ClampCurrentIndex();
  if (CDWKUndoManager* undo = canvas->GetUndoManager()) undo->RecordLayerConversion(index, kind);
  if (kind != CLayerBase::kKindPaint) {
    layers->DeleteLayer(index);
    const int added = layers->AddLayer(1, 0, kind, index, 0);
    if (added != kResultSuccess) return added;
    canvas->SendToBackdrop(kMessageRedraw, canvas, 1);
    layer = layers->GetCurrentLayer();
  }
  if (layer) layer->SetFresh(0);
  return kResultSuccess;
}
