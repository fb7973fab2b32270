// The canvas's own messages: set-up, the current tool, redraws and the
// view's zoom, rotation, flips, position and fit; every view change
// makes the selection's outline anew. What the canvas does not finish
// itself goes on to the tracing image, then the layer stack.
#include <algorithm>

#include "canvas/Canvas.h"
#include "canvas/CanvasViewOverlay.h"
#include "canvas/Renderer.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/ToolIds.h"
#include "tools/base/ToolBase.h"

namespace {

// Asked of the backbone: its current tool.
constexpr uint32_t kQueryCurrentTool = 0xFF0010E9u;
// A painting too large for memory is tried again at this size.
constexpr int kFallbackWidth = 800;
constexpr int kFallbackHeight = 600;

}  // namespace

// Own messages come first, and the separate handled flag lets one that succeeded still travel on
// to the selection, the tracing image and the layers. From there on, a nonzero answer from the
// selection or the tracing ends the route.
int CCanvas::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  int handled = 0;
  const int own = HandleOwnMessage(code, sender, payload, set, &handled);
  if (handled) return own;
  if (const int answered = OnSelectionMessage(code, payload, set)) return answered;
  if (tracing) {
    if (const int answered = tracing->OnMessage(code, sender, payload, set)) return answered;
  }
  return layers.OnMessage(code, sender, payload, set);
}

int CCanvas::HandleOwnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set,
                              int* handled) {
  // A failure ends the handling with its code; success goes on.
  const auto finish = [&](int result) {
    *handled = result != kResultSuccess;
    return result;
  };
  switch (code) {
    case kMessageSetUp:
      if (!set || !payload) return 0;
      return finish(SetUpFromMessage(payload));
    case kMessageToolChanged: {
      // Starts null, so an unanswered query leaves the canvas with no current tool instead of a
      // stale one.
      CToolBase* tool = nullptr;
      QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
      currentTool = tool;
      if (overlay) overlay->ViewToolChanged(this);
      // Another tool than the transform tools keeps what was being moved.
      const int toolId = tool ? tool->GetToolId() : 0;
      if (toolId < tool_id::kMove || toolId > tool_id::kScale)
        return finish(layers.CommitPendingTransform());
      return 0;
    }
    case kMessageToolDropped:
      currentTool = nullptr;
      return 0;
    case kMessageRedraw: {
      CTN3Renderer* renderer = GetRenderer();
      if (!set || !compositeImage || !widget || !renderer) return 0;
      // The composite is rendered before the live transform is shown and the view redrawn, so the
      // window doesn't get the old pixels; a failure in either step skips the redraw.
      const int rendered = renderer->RenderRegion(compositeImage.get(), this, 1, 0, -1, nullptr, 0);
      if (rendered != kResultSuccess) return finish(rendered);
      if (const int shown = ShowLiveTransform()) return finish(shown);
      RedrawView(1);
      return 0;
    }
    case kMessageRedrawRegion:
      if (!set || !payload) return 0;
      return finish(RedrawRegionFromMessage(sender, payload));
    case kMessageZoomShown: {
      auto* value = PointerOf<float>(payload);
      if (!value) return 0;
      // Without set the payload is an output: the current zoom is written there and nothing
      // changes. Rotation, flips, position and wheel scrolls work the same way.
      if (!set) {
        *value = zoom;
        return 0;
      }
      // View changes keep an order: handles are updated with 0 and the coming change is announced
      // while the old view still stands, then the view changes, and the outline is built last from
      // the new one.
      UpdateTransformHandles(0);
      SendToBackbone(kMessageViewChanging, this, 0);
      if (const int zoomed = SetZoom(*value, 1)) return finish(zoomed);
      UpdateTransformHandles(1);
      return finish(RebuildSelectionOutline());
    }
    case kMessageRotationShown: {
      auto* value = PointerOf<float>(payload);
      if (!value) return 0;
      if (!set) {
        *value = rotation;
        return 0;
      }
      // Called ahead of the turn, while the shadow still matches the old angle.
      UpdateShadow(0);
      UpdateTransformHandles(0);
      SendToBackbone(kMessageViewChanging, this, 0);
      if (const int turned = SetRotation(*value, 1)) return finish(turned);
      UpdateTransformHandles(1);
      return finish(RebuildSelectionOutline());
    }
    case kMessageFlipHorizontal:
    case kMessageFlipVertical: {
      auto* value = PointerOf<int>(payload);
      if (!value) return 0;
      // A reference to the chosen field lets one body serve both flips.
      int& flip = code == kMessageFlipHorizontal ? flipHorizontal : flipVertical;
      if (!set) {
        *value = flip;
        return 0;
      }
      UpdateTransformHandles(0);
      // Stored as 0 or 1, whatever nonzero value was sent: 5 becomes 1.
      flip = *value != 0;
      SendToBackbone(kMessageViewChanging, this, 0);
      RedrawView(1);
      UpdateTransformHandles(1);
      return finish(RebuildSelectionOutline());
    }
    case kMessageViewPosition: {
      auto* point = PointerOf<tCPoint>(payload);
      if (!point) return 0;
      if (!set) {
        *point = viewRect.TopLeft();
        return 0;
      }
      UpdateTransformHandles(0);
      SendToBackbone(kMessageViewChanging, this, 0);
      SetViewOrigin(point->x, point->y, 0);
      // Clamping may move the origin just set, so shadow, handles and outline follow it.
      ClampViewToWindow(0);
      UpdateShadow(0);
      UpdateTransformHandles(0);
      return finish(RebuildSelectionOutline());
    }
    case kMessageFitView:
      if (set) FitViewFromMessage();
      return 0;
    case kMessageZoomOut:
    case kMessageZoomIn:
      if (!set) return 0;
      SendToBackbone(kMessageViewChanging, this, 0);
      // The ladder's own answer is not the message's.
      StepZoom(code == kMessageZoomIn);
      return 0;
    case kMessageWheelScrolls: {
      auto* value = PointerOf<int>(payload);
      if (!value) return 0;
      if (set)
        SetWheelScrolls(*value);
      else
        *value = GetWheelScrolls();
      return 0;
    }
    case kQueryCanvas:
      *handled = 1;
      if (auto* out = PointerOf<CCanvas*>(payload)) *out = this;
      return 0;
    default:
      return 0;
  }
}

int CCanvas::SetUpFromMessage(int64_t payload) {
  auto* description = PointerOf<CProjectInfo>(payload);
  SendToBackbone(kMessageViewChanging, this, 0);
  const int made = SetUpForSize(*description);
  if (made != kResultSuccess) {
    ReportErrorCode(made);
    // One side over its limit is enough, but both are then replaced: 1000 by 400 is tried again as
    // 800 by 600. At that size the test is false, so a second failure returns its code and the
    // retry cannot repeat endlessly.
    const bool tooLarge =
        description->width > kFallbackWidth || description->height > kFallbackHeight;
    if ((made == kResultOutOfMemory || made == kResultCreateFailed) && tooLarge) {
      // Written into the sender's own description, which therefore shows the reduced size
      // afterwards.
      description->width = kFallbackWidth;
      description->height = kFallbackHeight;
      return SendToBackbone(kMessageSetUp, this, payload);
    }
    return made;
  }
  return InstallDisplayCallbacks(nullptr);
}

int CCanvas::RedrawRegionFromMessage(tCCmdTarget* sender, int64_t payload) {
  if (!compositeImage || !widget) return kResultSuccess;
  // The caller has already ruled out a null payload. The rectangle is copied, so later steps don't
  // depend on the sender's storage.
  const tCRect asked = *PointerOf<tCRect>(payload);
  ResetDirtySpans();
  // Clipped before it is marked or rendered: (-10, -10, 50, 50) becomes (0, 0, 50, 50). The dirty
  // spans are reset even when nothing remains.
  const tCRect rect = IntersectRects(asked, compositeImage->GetBounds());
  if (RectIsEmptyOrInverted(rect)) return kResultSuccess;
  MarkDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
  const int rendered = RenderAndInvalidate(rect, 0);
  if (rendered != kResultSuccess) return rendered;
  // A null sender or one that is no layer gives null here, and the region is then only rendered.
  auto* layer = dynamic_cast<CLayer*>(sender);
  if (layer && layer->HasPaint()) {
    layer->AddDirtyRect(rect);
    const int index = layers.IndexOfLayer(layer);
    // A layer that isn't in the stack has a negative index and causes no change notice.
    if (index >= 0) SendToBackbone(kMessageCanvasChanged, this, index);
  }
  return kResultSuccess;
}

void CCanvas::FitViewFromMessage() {
  CWidget* parent = widget ? widget->GetParent() : nullptr;
  CBackdrop* backdrop = GetMainBackdrop();
  // Sizes below 1 are refused because the fit divides by them.
  if (!parent || !backdrop || width < 1 || height < 1) return;
  SendToBackbone(kMessageGeometryChanging, this, 0);
  UpdateShadow(0);
  const tCPoint size = widget->GetFrame().Size();
  // The smaller ratio wins and 1 is the ceiling, so a small canvas isn't enlarged. A 1000 by 500
  // widget and a 2000 by 2000 canvas give min(1, 0.25, 0.5) = 0.25.
  float fit = std::min({1.0f, static_cast<float>(size.y) / static_cast<float>(height),
                        static_cast<float>(size.x) / static_cast<float>(width)});
  SetRotation(0.0f, 0);
  const tCRect frame = parent->GetFrame();
  // Subtracting the frame's corner gives the middle in the parent's own coordinates. For a 1200 by
  // 800 parent and the canvas above, the corner is (600 - 250, 400 - 250) = (350, 150).
  const tCPoint middle = frame.Centre() - frame.TopLeft();
  tCPoint topLeft(middle.x - RoundHalfEvenToInt(fit * static_cast<float>(width) / 2.0f),
                  middle.y - RoundHalfEvenToInt(fit * static_cast<float>(height) / 2.0f));
  SendToBackbone(kMessageViewChanging, this, 0);
  SendToBackbone(kMessageZoomShown, this, PayloadOf(&fit));
  // Sent after the zoom, because this corner was worked out for the fitted size.
  SendToBackbone(kMessageViewPosition, this, PayloadOf(&topLeft));
  SetFlips(0, 0);
  // Built again because the flips were cleared after the zoom and position messages.
  RebuildSelectionOutline();
  SendToBackbone(kMessageGeometryChanging, this, 1);
  RedrawView(1);
}

int CCanvas::RebuildSelectionOutline() {
  // Having no selection mode or no widget is not an error, so view changes still succeed.
  if (!selectionMode || !widget) return kResultSuccess;
  return BuildSelectionOutline(this, dynamic_cast<CSelectionBackdrop*>(widget->GetBackdrop()));
}
