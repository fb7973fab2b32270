#include "paint/LayerTransformCallback.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/Region.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/XFormRecord.h"

namespace {

// Tells the backbone that a layer's transform is under way (1) or over (0).
constexpr uint32_t kMessageLayerTransforming = 0xFF001021u;

// The overlay's events: the start, the end (which applies what was
// previewed unless a commit or cancel said so first), cancel and commit.
enum : int { kStart = 0, kEnded = 1, kEndCancelled = 10, kEndConfirmed = 11 };

// What the callback keeps between the events of one transform.
tCPointF gLastOffset;
int gAnnounced = 0;

tCPointF Rotated(tCPointF p, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)};
}

bool Differs(const XFormRecord& record, const SLayerXFormState& state) {
  return record.offset != gLastOffset || -record.rotation != state.angle ||
         record.scaleX != state.scaleX || record.scaleY != state.scaleY ||
         record.flipX != state.flipX || record.flipY != state.flipY;
}

// The renderer turns the layer about the canvas centre; the overlay about
// the centre of its frame. The offset that makes the two agree.
tCPointF RendererOffset(const XFormRecord& record, tCPoint canvas) {
  const double turn = 2.0 * std::numbers::pi * record.rotation;
  const tCPointF centre = record.bounds.Centre();
  const tCPointF h = {static_cast<float>(canvas.x) / 2.0f - centre.x,
                      static_cast<float>(canvas.y) / 2.0f - centre.y};
  tCPointF p = h + Rotated({-h.x, -h.y}, -turn);
  p.x -= (1.0f - record.scaleX) * h.x;
  p.y -= (1.0f - record.scaleY) * h.y;
  if (record.flipX) p.x -= 2.0f * h.x * record.scaleX;
  if (record.flipY) p.y -= 2.0f * h.y * record.scaleY;
  return Rotated(p, turn) + record.offset;
}

// Whether the region's rectangles, which never overlap, cover its bounds.
bool FillsItsBounds(const CRegion& region) {
  const tCArray<tCRect>& rects = region.GetRectList();
  const tCRect& bounds = region.GetBounds();
  int64_t area = 0;
  for (int i = 0; i < rects.GetCount(); ++i)
    area += static_cast<int64_t>(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
  return area == static_cast<int64_t>(bounds.right - bounds.left) * (bounds.bottom - bounds.top);
}

int Redraw(CLayerBackbone& backbone, const CRegion& region, int layerIndex, int flags) {
  const float scale = backbone.GetDisplayScale();
  const tCArray<tCRect>& rects = region.GetRectList();
  // A region that is one rectangle in pieces (a layer's tiles before and
  // after a step) is rendered in one piece, whose rows the workers share.
  const bool whole = rects.GetCount() > 1 && FillsItsBounds(region);
  const int count = whole ? 1 : rects.GetCount();
  for (int i = 0; i < count; ++i) {
    tCRect rect = whole ? region.GetBounds() : rects[i];
    if (const int result = backbone.RenderToImage(rect, layerIndex, flags)) return result;
    if (const int result = backbone.RedrawRect(rect.Scaled(scale), 0)) return result;
  }
  return 0;
}

}  // namespace

int LayerTransformCallback(tCCmdTarget* layer, uint32_t layerIndex, uint32_t, XFormRecord* record,
                           int type) {
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone || !backbone->HasCanvas() || !backbone->HasCanvasView()) return 0;
  SLayerXFormState* state = backbone->GetLiveLayerXForm();
  const int index = static_cast<int>(layerIndex);
  const bool ending = type == kEnded || type == kEndCancelled || type == kEndConfirmed;
  const int live = state ? state->targetLayer : SLayerXFormState::kNoLayer;
  // The live state belongs to another layer now (this frame's transform
  // was applied elsewhere, by a replay say): the frame neither shows nor
  // ends that one.
  if (type != kStart && live != SLayerXFormState::kNoLayer && live != index) {
    if (ending) gAnnounced = 1;
    return 0;
  }
  // At the end with nothing live the record is not shown again: showing it
  // would make it live, and the end would apply it a second time.
  const bool spent = ending && live == SLayerXFormState::kNoLayer;
  if (type == kStart) {
    gLastOffset = {};
    gAnnounced = 0;
  } else if (gAnnounced && !ending) {
    // Confirmed or cancelled already (the frame hidden as its layer goes,
    // say): showing the record again would make it live once more.
    return 0;
  } else if (type == kEnded) {
    if (!gAnnounced && layer) layer->SendToBackbone(kMessageLayerTransforming, layer, 1);
    gAnnounced = 1;
    return 0;
  }
  if (record && state && !spent && Differs(*record, *state)) {
    CRegion region;
    if (const int result = backbone->AddLayerScreenRegion(region, index, *state)) return result;
    gLastOffset = record->offset;
    const tCPointF offset = RendererOffset(*record, backbone->GetCanvasSize());
    state->offsetX = offset.x;
    state->offsetY = offset.y;
    state->angle = -record->rotation;
    state->scaleX = record->scaleX;
    state->scaleY = record->scaleY;
    state->flipX = record->flipX;
    state->flipY = record->flipY;
    if (const int result = backbone->AddLayerScreenRegion(region, index, *state)) return result;
    if (const int result = Redraw(*backbone, region, index, state->relative)) return result;
    backbone->RestartLiveUpdateTimer();
  }
  if (type == kEndConfirmed || type == kEndCancelled) {
    // Before the message: what the end does calls back.
    gAnnounced = 1;
    if (layer) layer->SendToBackbone(kMessageLayerTransforming, layer, type == kEndConfirmed);
  }
  return 0;
}
