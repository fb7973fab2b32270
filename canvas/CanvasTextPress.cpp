// A press of the text or the move tool that concerns text layers: the
// current text layer takes it first, then any visible text layer whose
// text lies under the pointer; the text tool elsewhere starts a new text
// layer with its text at the press.
#include "canvas/Canvas.h"
#include "canvas/CanvasScriptRecorder.h"
#include "framework/base/Result.h"
#include "paint/LayerBase.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/TextLayerAccess.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr uint32_t kMessageSelectLayer = 0xFF001004u;
constexpr uint32_t kMessageAddLayer = 0xFF001030u;

CTextLayerAccess* TextOf(CLayerBase* layer) {
  return layer && layer->GetKind() == CLayerBase::kKindText
             ? dynamic_cast<CTextLayerAccess*>(layer)
             : nullptr;
}

}  // namespace

int CCanvas::PrepareTextLayer(CLayerBase* layer, tCPoint point) {
  CWidget* handled = nullptr;
  if (CTextLayerAccess* text = TextOf(layer)) {
    if (const int result = text->HandleCanvasPress(GetWidget(), &handled, point)) return result;
  }
  const int toolId = GetCurrentTool() ? GetCurrentTool()->GetToolId() : 0;
  if (toolId != tool_id::kText && toolId != tool_id::kMove) return kResultSuccess;
  for (int i = layers.GetLayerCount() - 1; i >= 0; --i) {
    CLayerBase* candidate = layers.GetLayer(i);
    CTextLayerAccess* text = candidate == layer ? nullptr : TextOf(candidate);
    if (!text || !candidate->IsVisible() || candidate->GetOpacity() <= 0.0f) continue;
    if (!text->HitTestBox(point)) continue;
    // The layer stack takes the index by its address.
    int32_t index = i;
    SendToBackbone(kMessageSelectLayer, this, PayloadOf(&index));
    if (const int result = text->HandleCanvasPress(GetWidget(), &handled, point)) return result;
  }
  if (toolId != tool_id::kText) return kResultSuccess;
  if (const int result = SendToBackbone(kMessageAddLayer, this, CLayerBase::kKindText))
    return result;
  CTextLayerAccess* added = TextOf(layers.GetCurrentLayer());
  if (!added) return kResultHandled;
  added->PlaceTextAt(WindowToCanvas({static_cast<float>(point.x), static_cast<float>(point.y)}));
  added->BeginEditing();
  RedrawRect({}, 1);
  if (CCanvasScriptRecorder* recorder = GetCanvasScriptRecorder())
    recorder->RecordTextLayerAutoAdded(layers.GetCurrentIndex());
  return kResultHandled;
}
