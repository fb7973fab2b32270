// The layer under a live transform: the canvas area it covers while the
// renderer previews it, and the transform made permanent in its cells.
#include <cmath>

#include "framework/base/Progress.h"
#include "framework/imaging/Region.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"

using namespace layer_kinds;
using namespace layer_message;

namespace {

// A rectangle of cells round the float box, grown by one cell.
tCRect GrownCells(const tCRectF& box) {
  return {static_cast<int>(std::nearbyint(box.left)) - 1,
          static_cast<int>(std::nearbyint(box.top)) - 1,
          static_cast<int>(std::nearbyint(box.right)) + 1,
          static_cast<int>(std::nearbyint(box.bottom)) + 1};
}

bool HasArea(const tCRectF& box) { return box.right > box.left && box.bottom > box.top; }

// Where a tile of the layer, relative to its centre, lands on the canvas
// under the state: the bounding box of its turned corners. The top
// corners reach two cells further up and left, for the resampling's taps.
tCRectF TransformedBox(const tCRectF& tile, const SLayerXFormState& state, tCPointF canvasCentre) {
  const double theta = state.angle * -6.2831855;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const tCPointF corners[4] = {{tile.left - 2.0f, tile.top - 2.0f},
                               {tile.right - 2.0f, tile.top - 2.0f},
                               {tile.left, tile.bottom},
                               {tile.right, tile.bottom}};
  tCRectF box(1e23f, 1e23f, -1e23f, -1e23f);
  for (tCPointF p : corners) {
    if (state.flipX) p.x = -p.x;
    if (state.flipY) p.y = -p.y;
    p.x *= state.scaleX;
    p.y *= state.scaleY;
    const float x = static_cast<float>(p.x * c - p.y * s) + state.offsetX + canvasCentre.x;
    const float y = static_cast<float>(p.x * s + p.y * c) + state.offsetY + canvasCentre.y;
    box = {FloatMin(box.left, x), FloatMin(box.top, y), FloatMax(box.right, x),
           FloatMax(box.bottom, y)};
  }
  return box;
}

tCRectF Intersection(const tCRectF& a, const tCRectF& b) {
  return {FloatMax(a.left, b.left), FloatMax(a.top, b.top), FloatMin(a.right, b.right),
          FloatMin(a.bottom, b.bottom)};
}

}  // namespace

int CLayerManager::AddLayerScreenRegion(CRegion& region, int layerIndex,
                                        const SLayerXFormState& state) {
  const int count = layers.GetCount();
  if (count == 0 || !canvas) return 0;
  const tCRectF visible = canvas->GetVisibleArea();
  if (!HasArea(visible)) return 0;
  if (state.targetLayer == SLayerXFormState::kNoLayer) return region.AddRect(GrownCells(visible));
  int first = layerIndex == -1 ? 0 : ClampUnsigned(layerIndex, count);
  const int last = layerIndex == -1 ? count - 1 : first;
  // A group's head names its members, down to its own end marker.
  if (layerIndex != -1 && IsGroupHeader(KindOf(layers[last]))) {
    for (int i = last - 1; i >= 0; --i) {
      if (KindOf(layers[i]) == CLayerBase::kKindGroupEnd &&
          layers[i]->GetGroupHeaderIndex() == last) {
        first = i;
        break;
      }
    }
  }
  const tCPointF centre(static_cast<float>(canvas->GetWidth()) / 2.0f,
                        static_cast<float>(canvas->GetHeight()) / 2.0f);
  for (int i = first; i <= last; ++i) {
    auto* paint = dynamic_cast<CLayer*>(layers[i]);
    if (!paint || !paint->HasPaint()) continue;
    CRegion tiles;
    if (const int result = paint->GetPaintCellMap()->AddTilesToRegion(&tiles)) return result;
    const tCPoint size = paint->GetSize();
    const float halfX = std::nearbyint(static_cast<float>(size.x) / 2.0f);
    const float halfY = std::nearbyint(static_cast<float>(size.y) / 2.0f);
    const tCArray<tCRect>& rects = tiles.GetRectList();
    for (int t = 0; t < rects.GetCount(); ++t) {
      const tCRect& r = rects[t];
      const tCRectF tile(static_cast<float>(r.left) - halfX, static_cast<float>(r.top) - halfY,
                         static_cast<float>(r.right) - halfX, static_cast<float>(r.bottom) - halfY);
      const tCRectF shown = Intersection(TransformedBox(tile, state, centre), visible);
      if (!HasArea(shown)) continue;
      if (const int result = region.AddRect(GrownCells(shown))) return result;
    }
  }
  return 0;
}

int CLayerManager::ApplyLiveTransform() {
  CLayerBackbone* backbone = GetLayerBackbone();
  SLayerXFormState* live = backbone ? backbone->GetLiveLayerXForm() : nullptr;
  if (!live || live->targetLayer == SLayerXFormState::kNoLayer) return 0;
  const SLayerXFormState transform = *live;
  // From here the renderer draws the layers plainly, whatever follows.
  live->Reset();
  tCProgress progress(100, tCString(), kProgressBusy);
  const int count = layers.GetCount();
  if (count < 1 || !canvas) return 0;
  const int width = canvas->GetWidth();
  const int height = canvas->GetHeight();
  // What the stencils cover of a paint layer stays as it was; a pasted
  // layer the frame places held nothing there before, and text and sticker
  // layers keep their cells equal to their boxes and stickers.
  auto apply = [&](int i) {
    auto* paint = dynamic_cast<CLayer*>(layers[i]);
    if (!paint) return 0;
    const bool guarded = !transform.relative && KindOf(layers[i]) == CLayerBase::kKindPaint;
    if (guarded)
      if (const int result = BackUpLayerForProtection(i)) return result;
    const int result = paint->TransformPaint(transform, width, height, transform.relative);
    if (guarded) ProtectLayerCells(i);
    return result;
  };
  if (transform.targetLayer == -1) {
    // Text and sticker layers take the transform into their own boxes and
    // placements, paint layers into their cells.
    for (int i = 0; i < count; ++i) {
      if (!layers[i] || !layers[i]->HasPaint()) continue;
      if (const int result = apply(i)) return result;
    }
  } else {
    const int index = ClampUnsigned(transform.targetLayer, count);
    CLayerBase* layer = layers[index];
    if (!layer) return 0;
    const int kind = layer->GetKind();
    if (kind == CLayerBase::kKindPaint || kind == CLayerBase::kKindSticker) {
      if (const int result = apply(index)) return result;
    } else if (IsGroupHeader(kind)) {
      // The members lie below the head, down to its own end marker.
      for (int i = index; i >= 0; --i) {
        CLayerBase* member = layers[i];
        const int memberKind = KindOf(member);
        if (memberKind == CLayerBase::kKindGroupEnd && member->GetGroupHeaderIndex() == index)
          break;
        if (!member || !member->HasPaint()) continue;
        if (const int result = apply(i)) return result;
      }
    }
  }
  SendModified(nullptr);
  SendToBackbone(kLayersChanged, this, 1);
  return 0;
}
