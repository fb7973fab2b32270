// A press on a text layer: a drag that moves, turns or sizes the text box
// (the move, rotate and scale tools, Ctrl and Alt with any tool, the text
// tool outside the text it edits), a new text on an empty layer, or a
// click into the text. The box changes, never the pixels: after every step
// the text is rendered again.
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBackbone.h"
#include "paint/ToolIds.h"
#include "paint/layers/CanvasCursor.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerMessages.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

constexpr uint32_t kQueryToolId = 0xFF000034u;
constexpr int kVirtualShift = 0x10;
// A text-tool drag outside the text moves the box only past this many
// cells: a shorter one is a click that ends the selection.
constexpr float kOutsideClickSlack = 4.0f;
constexpr float kScalePerCell = 0.005f;

enum class EDrag { kNone, kMove, kRotate, kScale };

float Distance(tCPointF a, tCPointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

int CTextLayer::HitTestBox(tCPoint windowPoint) { return HitTestText(windowPoint); }

void CTextLayer::PlaceTextAt(tCPointF canvasPoint) { StartNewText(canvasPoint); }

int CTextLayer::BeginEditing() {
  const int result = m_widget.BeginEditing();
  RedrawSelectedLines(1);
  return result;
}

int CTextLayer::HandleCanvasPress(CWidget* canvasWidget, CWidget** handled, tCPoint point) {
  return HandlePointerDown(canvasWidget, handled, &point);
}

// The state before the first accepted step enters the history once.
void CTextLayer::RenderBoxChange(const tCRectF& oldBounds) {
  const tCRectF newBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  RedrawCanvasRect(RoundedRect(newBounds), 0);
  RedrawCanvasRect(RoundedRect(oldBounds), 0);
  RenderIntoPaint(RoundedRect(UnionRect(newBounds, oldBounds)), 1, 1);
}

int CTextLayer::DragBox(int mode, tCPointF pressPoint, int outsideClick) {
  const auto drag = static_cast<EDrag>(mode);
  CLayerCanvas* canvas = TextLayerCanvas();
  CAppBase* app = GetApp();
  const tCPointF startPlacement = m_widget.placement;
  const float startRotation = m_widget.rotation;
  const tCPointF centre = startPlacement + Centre(false);
  const tCPointF start = CursorOnCanvas(canvas, pressPoint);
  CRichText startText;
  if (drag == EDrag::kScale) startText = m_widget.GetRichText();
  const float startAngle = std::atan2(centre.y - start.y, centre.x - start.x);
  CBackdrop* backdrop = canvas && canvas->GetWidget()
                            ? dynamic_cast<CBackdrop*>(canvas->GetWidget()->GetBackdrop())
                            : nullptr;
  if (backdrop) backdrop->PushModalSharedTicks(canvas->GetWidget());
  int moved = 0;
  int result = kResultSuccess;
  tCPointF last = start;
  while (app && app->IsLeftButtonHeld() == 1) {
    const tCPointF now = CursorOnCanvas(canvas, last);
    if (now != last) {
      if (!moved && outsideClick && Distance(now, start) < kOutsideClickSlack) {
        app->RunTickNow();
        continue;
      }
      if (!moved) {
        moved = 1;
        SendToBackbone(layer_message::kTextAboutToChange, this,
                       PayloadOf(static_cast<CLayerBase*>(this)));
      }
      const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
      if (drag == EDrag::kMove) {
        m_widget.placement = startPlacement + (now - start);
      } else if (drag == EDrag::kRotate) {
        const float angle = std::atan2(centre.y - now.y, centre.x - now.x);
        float rotation = startRotation - (angle - startAngle) / kTurnToRadians;
        if (app->IsKeyDown(kVirtualShift)) rotation = std::nearbyint(rotation * 24.0f) / 24.0f;
        m_widget.rotation = rotation;
      } else {
        const float s = std::clamp((now.x - start.x) * kScalePerCell + 1.0f, 0.001f, 1000.0f);
        CRichText scaled;
        scaled = startText;
        scaled.ScaleFontSizes(s);
        result = m_widget.SetRichText(scaled, 1);
        if (result) break;
      }
      last = now;
      RenderBoxChange(oldBounds);
    }
    app->RunTickNow();
  }
  if (result == kResultSuccess && outsideClick && !moved) {
    m_widget.CollapseSelection(1);
    const tCRectF bounds = InflatedRect(GetCanvasBounds(), 1.0f);
    RedrawCanvasRect(RoundedRect(bounds), 0);
    RenderIntoPaint(RoundedRect(bounds), 1, 1);
  }
  // A drag while typing is its own step in the history: the edit's own
  // record, when it ends, starts from the box where the drag left it.
  if (moved && m_widget.editing) NoteEditStart();
  // The box where the drag left it enters a recording script.
  if (moved && result == kResultSuccess) RecordTextLayerEvent();
  if (backdrop) backdrop->PopModal();
  return result ? result : kResultHandled;
}

int CTextLayer::HandlePointerDown(CWidget* canvasWidget, CWidget** handled, tCPoint* point) {
  if (!point) return kResultBadParameter;
  int32_t tool = 0;
  QueryBackbone(kQueryToolId, this, PayloadOf(&tool));
  CAppBase* app = GetApp();
  CLayerCanvas* canvas = TextLayerCanvas();
  const tCPointF pressPoint =
      canvas ? canvas->WindowToCanvas({static_cast<float>(point->x), static_cast<float>(point->y)})
             : tCPointF(static_cast<float>(point->x), static_cast<float>(point->y));
  const tChar* text = m_widget.GetText();
  const bool hasText = text && text[0] != 0;
  const int outsideClick =
      m_widget.editing && tool == tool_id::kText && hasText && !HitTestText(*point) ? 1 : 0;
  EDrag drag = EDrag::kNone;
  if ((app && app->IsControlDown()) || tool == tool_id::kRotate) drag = EDrag::kRotate;
  else if ((app && app->IsAltDown()) || tool == tool_id::kScale) drag = EDrag::kScale;
  else if (tool == tool_id::kMove || outsideClick) drag = EDrag::kMove;
  if (drag != EDrag::kNone) {
    if (handled) *handled = canvasWidget;
    return DragBox(static_cast<int>(drag), pressPoint, outsideClick);
  }
  if (tool != tool_id::kText) return kResultSuccess;
  if (!hasText) {
    StartNewText(pressPoint);
    BeginEditing();
    return kResultHandled;
  }
  if (!HitTestText(*point)) return kResultSuccess;
  BeginEditing();
  CWidget* captured = nullptr;
  tCPoint inBox = *point;
  WindowToBoxPoint(&inBox);
  const int result = m_widget.OnLeftDown(&captured, inBox);
  if (handled && captured) *handled = captured;
  SendStyleToTool();
  return result == kResultSuccess && captured ? kResultHandled : result;
}
