// The canvas's selection messages: the whole-mask operations, the crop to
// the selection, whether there is one, the overlay's colour and opacity, and the outline around
// view and geometry changes.
#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionMask.h"
#include "canvas/SelectionOutline.h"
#include "canvas/SelectionViewMapping.h"
#include "document/project/PaintingResizeRequest.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBase.h"
#include "paint/layers/TextLayerAccess.h"

namespace {

// An operation's success stops the message here.
int Answer(int result) { return result ? result : kResultHandled; }

}  // namespace

int CCanvas::OnSelectionMessage(uint32_t code, int64_t payload, int set) {
  CLayerBase* current = layers.GetCurrentLayer();
  const bool paintable = current && current->HasPaint();
  switch (code) {
    case kMessageSelectAll:
      return paintable ? Answer(SelectAllMask(this)) : kResultHandled;
    case kMessageDeselectAll:
      return Answer(ClearSelectionMask(this));
    case kMessageInvertSelection:
      return Answer(InvertSelectionMask(this));
    case kMessageSelectLayerContents:
      if (!paintable) return kResultHandled;
      // A text layer leaves editing first, so that its cells hold the text.
      if (auto* text = dynamic_cast<CTextLayerAccess*>(current)) text->SetEditing(0);
      return Answer(SelectLayerContents(this, current));
    case kMessageCropToSelection:
      return set ? CropToSelection() : 0;
    case kMessageSelectionFlag:
      if (auto* flag = PointerOf<int32_t>(payload)) *flag = selectionMode ? 1 : 0;
      return payload ? kResultHandled : 0;
    case kMessageGeometryChanging:
      return OnGeometryChange(payload);
    case kMessageSelectionOverlayColour:
    case kMessageSelectionOverlayOpacity:
      break;
    default:
      return 0;
  }
  // The colour travels as the value when set and is written through the
  // pointer when asked; the opacity goes through a float both ways.
  if (code == kMessageSelectionOverlayColour) {
    if (set) {
      g_selectionOverlayColour = static_cast<uint32_t>(payload);
    } else if (auto* colour = PointerOf<uint32_t>(payload)) {
      *colour = g_selectionOverlayColour;
    } else {
      return kResultBadParameter;
    }
  } else {
    auto* opacity = PointerOf<float>(payload);
    if (!opacity) return kResultBadParameter;
    if (set)
      g_selectionOverlayOpacity = *opacity;
    else
      *opacity = g_selectionOverlayOpacity;
  }
  if (set && widget && PaintedSelectionTool(this)) widget->Invalidate(1);
  return kResultHandled;
}

int CCanvas::OnGeometryChange(int64_t phase) {
  auto* backdrop = widget ? dynamic_cast<CSelectionBackdrop*>(widget->GetBackdrop()) : nullptr;
  if (!backdrop) return 0;
  // No ants are drawn from the old view's outline while the view changes.
  backdrop->SetSelectionOutlineValid(phase == 1 && selectionMode ? 1 : 0);
  if (!selectionMode) return 0;
  if (phase == 1) return BuildSelectionOutline(this, backdrop);
  const tCRect shown = GetSelectionOutlineRect(backdrop);
  if (shown.left < shown.right && shown.top < shown.bottom) widget->InvalidateRectInFrame(shown, 0);
  return 0;
}

int CCanvas::CropToSelection() {
  const tCRect box = SelectionMaskBounds(this);
  if (box.right - box.left < kSmallestCrop || box.bottom - box.top < kSmallestCrop)
    return kResultHandled;
  CProjectInfo* description = nullptr;
  const int asked = QueryBackbone(kQueryProject, this, PayloadOf(&description));
  if (Failed(asked)) return asked;
  if (!description) return 0;
  SPaintingResizeRequest request;
  request.width = box.right - box.left;
  request.height = box.bottom - box.top;
  request.resolution = description->resolution;
  request.sizeUnit = description->sizeUnit;
  request.offsetX = -box.left;
  request.offsetY = -box.top;
  return SendToBackbone(kMessageResizePainting, this, PayloadOf(&request));
}
