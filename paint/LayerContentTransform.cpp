#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerTransformCallback.h"
#include "paint/LayerXFormState.h"
#include "paint/XFormRecord.h"

namespace {

// Asks the backdrop to make way for the overlay.
constexpr uint32_t kMessageTransformStarting = 0xFF001099u;
// Move, rotate, scale and flip, in the overlay's own frame.
constexpr uint32_t kContentTransformFlags = 47;

}  // namespace

int CLayer::BeginContentTransform() {
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone || !backbone->HasCanvasView()) return 0;
  const int index = backbone->IndexOfLayer(this);
  XFormRecord record;
  record.flags = kContentTransformFlags;
  const SLayerXFormState* live = backbone->GetLiveLayerXForm();
  CImage16* mask = !live || live->relative == 0 ? backbone->GetActiveSelectionMask() : nullptr;
  // The bounds are inclusive; the frame goes round the last cells too.
  const tCRect content = GetContentBounds(mask);
  if (content == tCRect(-1, -1, -1, -1) || content.right < content.left ||
      content.bottom < content.top || content.left < 0) {
    return 0;
  }
  tCRectF frame(static_cast<float>(content.left), static_cast<float>(content.top),
                static_cast<float>(content.right) + 1.0f, static_cast<float>(content.bottom) + 1.0f);
  // A frame larger than the canvas is cut to it, keeping its centre.
  const tCPoint canvas = backbone->GetCanvasSize();
  const float excessX = frame.right - frame.left - static_cast<float>(canvas.x);
  if (excessX > 0.0f) {
    frame.left += excessX / 2.0f;
    frame.right -= excessX / 2.0f;
  }
  const float excessY = frame.bottom - frame.top - static_cast<float>(canvas.y);
  if (excessY > 0.0f) {
    frame.top += excessY / 2.0f;
    frame.bottom -= excessY / 2.0f;
  }
  // The layer lies centred on the canvas.
  const float shiftX = static_cast<float>(canvas.x - GetWidth()) / 2.0f;
  const float shiftY = static_cast<float>(canvas.y - GetHeight()) / 2.0f;
  record.bounds = {frame.left + shiftX, frame.top + shiftY, frame.right + shiftX,
                   frame.bottom + shiftY};
  if (live) record.offset = live->GetOffset();
  SendToBackdrop(kMessageTransformStarting, this, 0);
  backbone->BeginTransform(&record, LayerTransformCallback, this, static_cast<uint32_t>(index), 0);
  return 0;
}
