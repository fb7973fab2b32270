#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBase.h"
#include "paint/canvas/Canvas.h"
#include "paint/canvas/SelectionMask.h"
#include "paint/canvas/SelectionOutline.h"
#include "paint/canvas/SelectionViewMapping.h"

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
      return paintable ? Answer(SelectLayerContents(this, current)) : kResultHandled;
    case kMessageSelectionBounds: {
      // Without a rectangle to fill the message goes on to the crop.
      auto* bounds = PointerOf<tCRect>(payload);
      if (!bounds) return 0;
      *bounds = SelectionMaskBounds(this);
      return kResultHandled;
    }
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
