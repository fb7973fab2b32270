// The text box under the transform overlay and the layer stack's
// transforms: placement, rotation and font sizes change and the text is
// rendered again; the pixels are never resampled.
#include <cmath>

#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/ResizeRequest.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerMessages.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

// Lets the overlay, the layer stack and a resize change the text box. A hit on the text opens an
// overlay, whose callback passes each record to ApplyOverlayRecord; these codes add only the
// bookkeeping at begin, end and commit, and one static state carries the starting text from call
// to call. Stack transforms and resizes take the old bounds before they change the box, so that
// the render also covers the area it leaves.
constexpr int kOverlayBegin = 0;
constexpr int kOverlayEnd = 1;
constexpr int kOverlayCommit = 11;

// One overlay transform at a time: the overlay ends any previous target
// before it begins another.
struct SOverlayState {
  // Copied at the first change and scaled afresh for each new scale, so that steps do not
  // multiply: size 20 under scales 1.5 and then 2 becomes 30 and then 40, not 60.
  CRichText startText;
  float lastScale = 1.0f;
  int wasEditing = 0;
  int changed = 0;
};

SOverlayState& OverlayState() {
  static SOverlayState state;
  return state;
}

float FractionOfTurn(float turns) {
  // The remainder keeps the sign of turns, so -0.25 needs the added turn to become 0.75, while
  // 1.25 gives 0.25 directly.
  float r = std::fmod(turns, 1.0f);
  if (r < 0.0f) r += 1.0f;
  return r;
}

}  // namespace

int CTextLayer::HitTest(tCPointF point) {
  CLayerCanvas* canvas = TextLayerCanvas();
  if (!canvas || !canvas->GetWidget()) return kNothingHit;
  const tCPointF window = canvas->CanvasToWindow(point);
  const tCPoint rounded(static_cast<int>(std::lround(window.x)),
                        static_cast<int>(std::lround(window.y)));
  return HitTestText(rounded) ? BeginContentTransform() : kNothingHit;
}

int CTextLayer::BeginContentTransform() {
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone || !backbone->HasCanvasView()) return kResultSuccess;
  XFormRecord record;
  const float w = static_cast<float>(m_widget.GetWidth());
  const float h = static_cast<float>(m_widget.GetHeight());
  record.flags = XFormRecord::kMayMove | XFormRecord::kMayRotate | XFormRecord::kMayScale;
  record.bounds = {-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f};
  // The overlay takes the opposite sense of rotation and the box centre in layer coordinates;
  // ApplyOverlayRecord undoes both. In an 800 by 600 layer, placement (50, -20) goes out as (450,
  // 280).
  record.rotation = -m_widget.rotation;
  record.offset = Centre(false) + m_widget.placement;
  backbone->BeginTransform(&record, &CTextLayer::OnTransformOverlay, this, 0, 0);
  return kResultSuccess;
}

int CTextLayer::OnTransformOverlay(tCCmdTarget* target, uint32_t, uint32_t, XFormRecord* record,
                                   int code) {
  auto* layer = dynamic_cast<CTextLayer*>(target);
  CLayerCanvas* canvas = TextLayerCanvas();
  if (!layer || !record || !canvas || !canvas->GetWidget()) return kResultSuccess;
  return layer->ApplyOverlayRecord(*record, code);
}

int CTextLayer::ApplyOverlayRecord(const XFormRecord& record, int code) {
  SOverlayState& state = OverlayState();
  if (code == kOverlayBegin) {
    state.changed = 0;
    state.lastScale = record.scaleX;
    state.wasEditing = m_widget.editing;
    if (m_widget.editing) m_widget.SetEditing(0);
  } else if (code == kOverlayEnd) {
    state.startText.Clear();
    m_firstBaselineOffset = std::fabs(m_widget.GetFirstBaseline());
    if (state.wasEditing) m_widget.SetEditing(1);
  }
  // A committed change enters a recording script with the box it leaves.
  const auto done = [&] {
    // The changed flag stays set until the next begin, so a commit that repeats the last record
    // still records the earlier moves.
    if (code == kOverlayCommit && state.changed) RecordTextLayerEvent();
    return kResultSuccess;
  };
  const tCPointF placement = record.offset - Centre(false);
  const bool moved = placement != m_widget.placement;
  const bool turned = m_widget.rotation != -record.rotation;
  const bool scaled = record.scaleX != state.lastScale;
  if (!moved && !turned && !scaled) return done();
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  if (!state.changed) {
    state.changed = 1;
    // Sent once per overlay transform, while the text and the box still hold their old values.
    SendToBackbone(layer_message::kTextAboutToChange, this, PayloadOf(static_cast<CLayerBase*>(this)));
    state.startText = m_widget.GetRichText();
  }
  if (moved) m_widget.placement = placement;
  if (turned) m_widget.rotation = -record.rotation;
  if (scaled) {
    CRichText text;
    text = state.startText;
    text.ScaleFontSizes(record.scaleX);
    if (const int result = m_widget.SetRichText(text, 1)) return result;
    state.lastScale = record.scaleX;
  }
  RenderBoxChange(oldBounds);
  return done();
}

int CTextLayer::TransformPaint(const SLayerXFormState& transform, int, int, int) {
  if (CPaintCellMap* cells = GetPaintCellMap()) cells->ClearTiles();
  float a = transform.angle;
  // Each flip below negates the rotation after the turn, so the angle is negated here to keep its
  // direction. Rotation 0.1 with angle 0.25 and flipX goes to 0.85 and then 0.15, as if the box
  // were mirrored first and turned by 0.25 after. Two flips cancel out.
  if (transform.flipX) a = -a;
  if (transform.flipY) a = -a;
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  tCPointF& placement = m_widget.placement;
  if (a != 0.0f) {
    m_widget.rotation = FractionOfTurn(a + m_widget.rotation);
    placement = RotateBy(placement, a * -kTurnToRadians);
  }
  if (transform.scaleX != 1.0f) {
    // The font sizes take scaleX alone; scaleY only moves the box centre.
    m_widget.ScaleFontSizes(transform.scaleX, 0);
    m_firstBaselineOffset = std::fabs(m_widget.GetFirstBaseline());
  }
  if (transform.scaleX != 1.0f || transform.scaleY != 1.0f)
    placement = {placement.x * transform.scaleX, placement.y * transform.scaleY};
  if (transform.flipX) {
    m_widget.rotation = FractionOfTurn(-m_widget.rotation);
    placement.x = -placement.x;
  }
  if (transform.flipY) {
    m_widget.rotation = FractionOfTurn(-m_widget.rotation);
    placement.y = -placement.y;
  }
  placement = placement + transform.GetOffset();
  RenderIntoPaint(RoundedRect(UnionRect(InflatedRect(GetCanvasBounds(), 1.0f), oldBounds)), 1, 1);
  SendStyleToTool();
  return RefreshPreview(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

int CTextLayer::ResizePoint(const SResizeRequest& request) {
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  const tCPointF oldSize(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
  const tCPointF oldCentre = Centre(false);
  // The old bounds, size and centre are read before this call because it changes the layer's size.
  // A failure returns before the text or its placement is touched.
  if (const int result = CLayer::Resize(request.width, request.height)) return result;
  CPaintCellMap* cells = GetPaintCellMap();
  // The cells are rendered from the text again; nothing of the old size stays.
  cells->ClearTiles();
  tCPointF& placement = m_widget.placement;
  if (request.resample) {
    // An old size of zero has no ratio and counts as 1. From 400 by 300 to 800 by 300 the font
    // sizes double and placement (50, 20) becomes (100, 20).
    const float sx = oldSize.x > 0.0f ? static_cast<float>(request.width) / oldSize.x : 1.0f;
    const float sy = oldSize.y > 0.0f ? static_cast<float>(request.height) / oldSize.y : 1.0f;
    m_widget.ScaleFontSizes(sx, 0);
    m_firstBaselineOffset = std::fabs(m_widget.GetFirstBaseline());
    placement = {placement.x * sx, placement.y * sy};
  } else {
    const tCPointF anchor(static_cast<float>(request.offsetX), static_cast<float>(request.offsetY));
    // The centre that placement counts from moves with the size. Widening 400 to 600 with offsetX
    // 100 leaves a placement.x of 10 at 10 + 100 + 200 - 300 = 10, while the box centre goes from
    // 210 to 310.
    placement = placement + anchor + oldCentre - Centre(false);
  }
  AddDirtyRect(cells->GetBounds());
  // The map's whole bounds are already marked dirty, so redraw is 0 here.
  RenderIntoPaint(RoundedRect(UnionRect(InflatedRect(GetCanvasBounds(), 1.0f), oldBounds)), 0, 1);
  SendStyleToTool();
  return RefreshPreview(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}
