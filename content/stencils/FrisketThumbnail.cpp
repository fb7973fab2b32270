// A stencil's picture for the stencil pane: its display drawn anew, the
// stencil shrunk to fit and centred, then put back as it was.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "paint/layers/LayerCanvas.h"

namespace {

constexpr float kFilledShare = 0.95f;
constexpr int kQuadMargin = 2;
// A ruler is drawn at twice the thumbnail's sides and then shrunk, so that
// its thin lines and numbers come out smooth.
constexpr int kRulerOversampling = 2;

bool HasPixels(const CImage* image) {
  return image && image->HasPixels() && image->GetWidth() > 0 && image->GetHeight() > 0;
}

}  // namespace

void CFrisketWidget::RenderThumbnail(CImage* thumbnail) {
  if (!HasPixels(thumbnail) || !HasPixels(GetImage())) return;
  CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
  if (!canvas) return;
  if (shape != kShapeRuler && (shape != kShapeBitmap || m_levels.size() < 2)) return;

  std::unique_ptr<CImage> oversampled;
  CImage* target = thumbnail;
  if (shape == kShapeRuler) {
    oversampled.reset(new (std::nothrow) CImage(thumbnail->GetWidth() * kRulerOversampling,
                                                thumbnail->GetHeight() * kRulerOversampling));
    if (!HasPixels(oversampled.get())) return;
    target = oversampled.get();
  }

  const std::array<tCPointF, 4> quad = ComputeQuads(canvas).frame;
  float left = quad[0].x, right = quad[0].x, top = quad[0].y, bottom = quad[0].y;
  for (const tCPointF& p : quad) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const float width = std::round(right) - std::round(left) + 2.0f * kQuadMargin;
  const float height = std::round(bottom) - std::round(top) + 2.0f * kQuadMargin;
  const float fit = std::max(width / static_cast<float>(target->GetWidth()),
                             height / static_cast<float>(target->GetHeight()));
  if (!(fit > 0.0f) || !std::isfinite(fit)) return;

  const float keptScale = scale;
  const tCPointF keptPosition = position;
  const tCRect& frame = GetFrame();
  const tCPointF middle{static_cast<float>(frame.left) + static_cast<float>(target->GetWidth()) / 2.0f,
                        static_cast<float>(frame.top) + static_cast<float>(target->GetHeight()) / 2.0f};
  const tCPointF half{static_cast<float>(canvas->GetWidth()) / 2.0f,
                      static_cast<float>(canvas->GetHeight()) / 2.0f};
  scale = keptScale / fit * kFilledShare;
  position = canvas->WindowToCanvas(middle) - half;
  if (shape == kShapeBitmap) {
    RenderBitmapDisplay(thumbnail);
  } else if (!RenderRulerDisplay(oversampled.get())) {
    CImNav to(thumbnail);
    CImNav from(oversampled.get());
    if (to.IsValid() && from.IsValid()) ResampleNavBilinear(&to, &from, 1);
  }
  scale = keptScale;
  position = keptPosition;
}
