// The on-canvas transform of a group or of the whole stack: one frame round
// the paint of every member, previewed through the renderer's live state
// and applied to the members at once with one undo step.
#include <algorithm>

#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerTransformCallback.h"
#include "paint/LayerXFormState.h"
#include "paint/XFormRecord.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/TextLayerAccess.h"

using namespace layer_kinds;

namespace {

// Asks the backdrop to make way for the overlay.
constexpr uint32_t kMessageTransformStarting = 0xFF001099u;
// Move, rotate, scale, stretch and flip.
constexpr uint32_t kGroupTransformFlags = 0x2F;

}  // namespace

int CLayerManager::BeginLayerTransform(int index) {
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone) return 0;
  const int count = layers.GetCount();
  int first = 0;
  int last = count - 1;
  if (index >= 0 && index < count) {
    CLayerBase* layer = layers[index];
    if (!layer) return 0;
    if (!IsGroupHeader(layer->GetKind()))
      return layer->HasPaint() ? layer->BeginContentTransform() : 0;
    // The members lie below the head, down to its own end marker.
    first = index;
    for (int i = index - 1; i >= 0; --i) {
      if (KindOf(layers[i]) == CLayerBase::kKindGroupEnd &&
          layers[i]->GetGroupHeaderIndex() == index) {
        first = i;
        break;
      }
    }
    last = index;
  } else {
    index = -1;
  }
  // A text being typed into stops taking the keys the overlay now takes.
  if (CTextLayerAccess* text = CurrentTextLayer()) text->SetEditing(0);
  SLayerXFormState* live = backbone->GetLiveLayerXForm();
  if (live) live->Reset();
  CImage16* mask = backbone->GetActiveSelectionMask();
  const tCPoint canvasSize = backbone->GetCanvasSize();
  tCRectF frame(1e30f, 1e30f, -1e30f, -1e30f);
  for (int i = first; i <= last; ++i) {
    auto* paint = dynamic_cast<CLayer*>(layers[i]);
    if (!paint || !paint->HasPaint()) continue;
    const tCRect content = paint->GetContentBounds(mask);
    if (content == tCRect(-1, -1, -1, -1) || content.right < content.left ||
        content.bottom < content.top)
      continue;
    // Inclusive bounds of a layer that lies centred on the canvas.
    const float shiftX = static_cast<float>(canvasSize.x - paint->GetWidth()) / 2.0f;
    const float shiftY = static_cast<float>(canvasSize.y - paint->GetHeight()) / 2.0f;
    frame = {std::min(frame.left, static_cast<float>(content.left) + shiftX),
             std::min(frame.top, static_cast<float>(content.top) + shiftY),
             std::max(frame.right, static_cast<float>(content.right) + 1.0f + shiftX),
             std::max(frame.bottom, static_cast<float>(content.bottom) + 1.0f + shiftY)};
  }
  if (frame.right <= frame.left || frame.bottom <= frame.top) return 0;
  XFormRecord record;
  record.flags = kGroupTransformFlags;
  record.bounds = frame;
  if (live) record.offset = live->GetOffset();
  SendToBackdrop(kMessageTransformStarting, this, 0);
  backbone->BeginTransform(&record, LayerTransformCallback, this, static_cast<uint32_t>(index),
                           index < 0 ? 0xFFFFFFFFu : 0u);
  return 0;
}
