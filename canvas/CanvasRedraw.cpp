// Redraw: changed cells composed into the composite, and exactly the
// screen area that shows them marked for repaint under the view's zoom,
// flips and rotation.

#include <algorithm>
#include <array>
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Region.h"
#include "framework/imaging/SineTable.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/blend/ArgbOver.h"
#include "paint/cells/PaintCellNav.h"

namespace {

// A region is cut into this many strips along the rotated outline.
constexpr int kRotatedStrips = 10;

// The four corners of a rectangle turned about a centre: top-left,
// top-right, bottom-right, bottom-left.
std::array<tCPointF, 4> RotatedCorners(const tCRect& r, tCPointF centre, float angle) {
  const SSineCosine sc = TableSineCosine(angle);
  const tCPointF corners[4] = {
      {static_cast<float>(r.left), static_cast<float>(r.top)},
      {static_cast<float>(r.right), static_cast<float>(r.top)},
      {static_cast<float>(r.right), static_cast<float>(r.bottom)},
      {static_cast<float>(r.left), static_cast<float>(r.bottom)}};
  std::array<tCPointF, 4> out;
  for (int i = 0; i < 4; ++i) {
    const float dx = corners[i].x - centre.x;
    const float dy = corners[i].y - centre.y;
    out[i] = {centre.x + dx * sc.cosine - dy * sc.sine, centre.y + dx * sc.sine + dy * sc.cosine};
  }
  return out;
}

// Where the outline's edges cross the line at y: the smallest and largest
// crossing, false when none does.
bool Crossings(const std::array<tCPointF, 4>& c, float y, float* low, float* high) {
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const tCPointF& a = c[i];
    const tCPointF& b = c[(i + 1) % 4];
    // A level edge would divide by zero below; its two ends are also ends of the neighbouring
    // edges, which report them.
    if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
    const float x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
    *low = any ? std::min(*low, x) : x;
    *high = any ? std::max(*high, x) : x;
    any = true;
  }
  return any;
}

// Rounds toward zero, so -0.5 becomes 0 and not -1.
int Trunc(float v) { return static_cast<int>(v); }

}  // namespace

// Approximates the turned rectangle by a stack of upright strips. With inner set each strip keeps
// to the width the outline has at both its top and bottom line; otherwise it is wide enough to
// cover the outline there. Success is 0, also when the region stays empty; a failing AddRect ends
// the work with the strips so far in the region.
int CCanvas::BuildRotatedRegion(const tCRect& rect, CRegion* region, int inner) {
  region->Clear();
  if (!widget) return 0;
  // Unturned, the rectangle goes in as it is, not cut to the widget's height as the strips are.
  if (rotation == 0.0f) return region->AddRect(rect);
  const tCPoint middle = viewRect.Centre();
  const tCPointF centre(static_cast<float>(middle.x), static_cast<float>(middle.y));
  const std::array<tCPointF, 4> c = RotatedCorners(rect, centre, ViewAngle());
  float minY = c[0].y;
  float maxY = c[0].y;
  for (const tCPointF& p : c) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const float h = static_cast<float>(widget->GetHeight());
  // The strips are spread only over the rows inside the widget, so an outline reaching far past
  // the window does not use them up unseen.
  const float top = std::clamp(minY - 0.5f, 0.0f, std::max(h - 1.0f, 0.0f));
  const float bottom = std::clamp(maxY + 1.0f, 0.0f, h);
  for (int d = 0; d < kRotatedStrips; ++d) {
    // Each strip ends on the row where the next begins, so no row is left out: from 0 to 105,
    // strip 3 covers rows 31 to 42 and strip 4 starts at 42. Outlines under ten rows high give
    // some empty strips, which are skipped.
    const int y0 = Trunc(top + (bottom - top) * d / kRotatedStrips);
    const int y1 = Trunc(top + (bottom - top) * (d + 1) / kRotatedStrips);
    if (y0 >= y1) continue;
    float low0 = 0, high0 = 0, low1 = 0, high1 = 0;
    const bool on0 = Crossings(c, static_cast<float>(y0), &low0, &high0);
    const bool on1 = Crossings(c, static_cast<float>(y1), &low1, &high1);
    tCRect strip;
    if (inner) {
      if (!on0 || !on1) continue;
      // The outline is convex, so the larger low and the smaller high bound the narrower span:
      // lows 12.4 and 15.2 with highs 40.7 and 38.3 give 16 to 39.
      strip = {Trunc(std::max(low0, low1) + 1), y0, Trunc(std::min(high0, high1) + 1), y1};
    } else {
      bool any = false;
      float low = 0, high = 0;
      const auto take = [&](float a, float b) {
        low = any ? std::min(low, a) : a;
        high = any ? std::max(high, b) : b;
        any = true;
      };
      if (on0) take(low0, high0);
      if (on1) take(low1, high1);
      // A corner between the two lines sticks out farther than either crossing, and at the tip of
      // the outline it may be the only point found, so corners count as well.
      for (const tCPointF& p : c)
        if (p.y >= y0 && p.y <= y1) take(p.x, p.x);
      if (!any) continue;
      // One pixel of margin on each side covers partly touched pixels: 12.4 to 40.7 becomes 11 to
      // 41.
      strip = {Trunc(low - 1), y0, Trunc(high + 1), y1};
    }
    if (strip.left >= strip.right) continue;
    if (const int result = region->AddRect(strip)) return result;
  }
  return 0;
}

// Takes an area in the widget's frame as it lies before the turn. The outer strips are used so
// that the slanted edges are repainted too. If the region cannot be built, nothing is marked, but
// a requested Present still runs.
void CCanvas::InvalidateViewArea(const tCRect& area, int present) {
  if (widget) {
    CRegion region;
    if (BuildRotatedRegion(area, &region, 0) == 0) {
      tCArray<tCRect> strips;
      if (region.GetRects(strips) == 0)
        for (int i = 0; i < strips.GetCount(); ++i) widget->InvalidateRectInFrame(strips[i], 0);
    }
  }
  if (present) Present();
}

// Takes a rectangle in zoomed view pixels, measured from the view's corner before flipping. An
// empty view returns at once, without presenting.
void CCanvas::RedrawRect(const tCRect& rect, int present) {
  if (viewRect.right <= viewRect.left || viewRect.bottom <= viewRect.top) return;
  if (widget) {
    tCRect r = rect;
    const tCPoint size = viewRect.Size();
    // Mirroring swaps the edges, so the old right gives the new left: in a view 800 wide, 100 to
    // 150 becomes 650 to 700. It must come before the shift by the view's corner, since it
    // measures from the view's own width.
    if (flipHorizontal) r = {size.x - rect.right, r.top, size.x - rect.left, r.bottom};
    if (flipVertical) r = {r.left, size.y - rect.bottom, r.right, size.y - rect.top};
    r = r + viewRect.TopLeft();
    r = {std::max(r.left, viewRect.left), std::max(r.top, viewRect.top),
         std::min(r.right, viewRect.right), std::min(r.bottom, viewRect.bottom)};
    if (r.right > r.left && r.bottom > r.top) {
      // A turned view repaints strips along the turned outline only.
      if (rotation == 0.0f)
        widget->InvalidateRectInFrame(r, 0);
      else
        InvalidateViewArea(r, 0);
    }
  }
  if (widget && present) Present();
}

void CCanvas::RedrawView(int present) {
  if (widget && viewRect.right > viewRect.left && viewRect.bottom > viewRect.top)
    InvalidateViewArea(viewRect, 0);
  if (present) Present();
}

// RenderRegion gets no rectangle here: the caller marks the dirty spans first, as RefreshLayerArea
// does, and rect only says what to repaint. If rendering fails, nothing is invalidated.
int CCanvas::RenderAndInvalidate(const tCRect& rect, int present) {
  CTN3Renderer* renderer = GetRenderer();
  if (!renderer) return kResultCreateFailed;
  if (const int result = renderer->RenderRegion(compositeImage.get(), this, 0, 0, -1, nullptr, 0))
    return result;
  // The right and bottom of rect count as its last cells, so cells 10 to 19 become the half-open
  // 10 to 20.
  const tCRect exclusive(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  RedrawRect(exclusive.Scaled(zoom), present);
  // The dirty mark goes to the current layer, whichever layer the change came from.
  CLayerBase* current = layers.GetLayer(layers.ClampCurrentIndex());
  if (current && current->HasPaint())
    if (auto* paint = dynamic_cast<CLayer*>(current)) paint->AddDirtyRect(exclusive);
  return 0;
}

// A negative selector leaves the composing to the renderer. A single layer is shown at full
// opacity even when hidden: the renderer path forces this for the call, and the direct copy reads
// neither setting. A layer without paint leaves the composite as it was.
int CCanvas::RenderLayerToComposite(int layerSelector, int paper, int includeBelow) {
  CTN3Renderer* renderer = GetRenderer();
  if (!renderer) return kResultCreateFailed;
  if (layerSelector < 0)
    return renderer->RenderRegion(compositeImage.get(), this, 1, paper, layerSelector, nullptr, 0);
  auto* layer = dynamic_cast<CLayer*>(layers.GetLayer(layerSelector));
  if (!layer || !layer->HasPaint()) return 0;
  CPaintCellMap* map = layer->GetPaintCellMap();
  // Only a layer without depth can be copied cell by cell; the bottom layer also needs the layers'
  // own depth to be zero.
  const bool flat = map && map->HasNoDepth() && (layerSelector != 0 || layers.GetDepth() == 0.0f);
  if (!flat) {
    const float opacity = layer->GetOpacity();
    const int visible = layer->IsVisible();
    layer->SetOpacity(1.0f);
    layer->SetVisible(1);
    const int result = renderer->RenderRegion(compositeImage.get(), this, 1, paper,
                                              layerSelector, nullptr, includeBelow);
    // Put back before the result is returned, so a failed render does not leave the layer altered.
    layer->SetVisible(visible);
    layer->SetOpacity(opacity);
    return result;
  }
  CImNav nav(compositeImage.get());
  if (!nav.IsValid() || nav.GetWidth() <= 0 || nav.GetHeight() <= 0) return kResultOutOfMemory;
  const bool overPaper = layerSelector == 0 && layers.GetOpacity() > 0.0f;
  const PixelARGB paperColour = layers.GetPaperColour();
  // The added one makes the shift by 8 exact at full opacity: 255 * 256 >> 8 is 255. At one half,
  // 127.5 rounds to 128, and 255 * 129 >> 8 gives 128.
  const uint32_t paperOpacity =
      static_cast<uint32_t>(RoundHalfEvenToInt(layers.GetOpacity() * 255.0f)) + 1;
  const PixelARGB paperPixel =
      (paperColour & 0xFFFFFFu) | ((((paperColour >> 24) * paperOpacity) >> 8) << 24);
  CPaintCellNav cells(map);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    cells.Seek(0, y, 0);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      // The composite may be larger than the cell map; beyond the map, and where no cell is
      // returned, the pixel is transparent or bare paper.
      const CPaintCell* cell = x < cells.GetWidth() && y < cells.GetHeight() ? cells.NextCell(0)
                                                                              : nullptr;
      const PixelARGB colour = cell ? cell->colour : 0u;
      row[x] = overPaper ? ArgbOver(paperPixel, colour) : colour;
    }
  }
  return 0;
}

// Renders one layer into the request's target, visible and opaque for the call. The rectangle is
// half-open and cut to the canvas; an empty one succeeds without drawing, and an index out of
// range is clamped to the nearest layer.
int CCanvas::RenderLayerAlone(const SLayerRenderRequest& request, const tCRect& rect) {
  const tCRect r(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                 std::min(rect.bottom, height));
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  const int count = layers.GetLayerCount();
  const int index = std::clamp(request.layerIndex, 0, std::max(count - 1, 0));
  CLayerBase* layer = layers.GetLayer(index);
  if (!layer) return 0;
  CTN3Renderer* renderer = GetRenderer();
  if (!renderer) return kResultCreateFailed;
  const int visible = layer->IsVisible();
  const float opacity = layer->GetOpacity();
  layer->SetVisible(1);
  layer->SetOpacity(1.0f);
  // The dirty spans confine the render to r; spans marked earlier are dropped.
  ResetDirtySpans();
  MarkDirtyRect(r.left, r.top, r.right, r.bottom);
  const int result =
      renderer->RenderRegion(request.target, this, 0, request.paper, index, nullptr, 0);
  layer->SetVisible(visible);
  layer->SetOpacity(opacity);
  return result;
}

int CCanvas::RedrawLayerArea(CLayerBase* layer) {
  if (!widget) return 0;
  return RefreshLayerArea(dynamic_cast<CLayer*>(layer));
}

int CCanvas::RenderLayers(int index) { return RenderLayerToComposite(index, 1, 1); }

// Recomposes and marks for repaint the areas where the layer has paint. A null layer, which
// RedrawLayerArea passes when its cast fails, is a success with nothing done.
int CCanvas::RefreshLayerArea(CLayer* layer) {
  if (!layer) return 0;
  CRegion region;
  if (const int result = layer->AddPaintedRegion(region)) return result;
  tCArray<tCRect> rects;
  if (const int result = region.GetRects(rects)) return result;
  // Without a composite both sizes are 0, so each rectangle is cut away and only the message and
  // the dirty mark below remain.
  const int w = compositeImage ? compositeImage->GetWidth() : 0;
  const int h = compositeImage ? compositeImage->GetHeight() : 0;
  for (int i = 0; i < rects.GetCount(); ++i) {
    const tCRect r(std::max(rects[i].left, 0), std::max(rects[i].top, 0),
                   std::min(rects[i].right, w), std::min(rects[i].bottom, h));
    if (r.right <= r.left || r.bottom <= r.top) continue;
    // Reset for each rectangle, or the earlier ones would be rendered again.
    ResetDirtySpans();
    MarkDirtyRect(r.left, r.top, r.right, r.bottom);
    if (const int result = RenderAndInvalidate(r, 0)) return result;
  }
  SendToBackdrop(kMessageRedraw, this, 0);
  // RenderAndInvalidate marks only the current layer, which may be another one, so this layer is
  // marked whole here.
  layer->AddDirtyRect(tCRect(0, 0, layer->GetWidth(), layer->GetHeight()));
  return 0;
}

// Recomposes the composite for a layer under a transform still in progress. It marks no screen
// area itself.
int CCanvas::ShowLiveTransform() {
  CTN3Renderer* renderer = GetRenderer();
  if (!renderer || !compositeImage) return kResultSuccess;
  const SLayerXFormState live = renderer->GetLayerXFormState();
  if (live.targetLayer == SLayerXFormState::kNoLayer) return kResultSuccess;
  // The state at rest differs from the live one by carrying only the target. Both places go into
  // the region: leaving out the resting one would keep the layer's old picture there beside the
  // moved one.
  SLayerXFormState still;
  still.targetLayer = live.targetLayer;
  CRegion region;
  const int target = live.targetLayer;
  if (const int result = layers.AddLayerScreenRegion(region, target, still)) return result;
  if (const int result = layers.AddLayerScreenRegion(region, target, live)) return result;
  const tCArray<tCRect>& rects = region.GetRectList();
  for (int i = 0; i < rects.GetCount(); ++i) {
    tCRect rect = rects[i];
    const int result =
        renderer->RenderToImage(compositeImage.get(), this, rect, target, live.relative);
    if (result != kResultSuccess) return result;
  }
  return kResultSuccess;
}
