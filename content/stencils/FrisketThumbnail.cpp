// A stencil's picture for the stencil pane: its display drawn anew, the
// stencil shrunk to fit and centred, then put back as it was.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/QuadBounds.h"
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
  // A null pointer counts as an image without pixels, so a missing picture and a failed allocation
  // take the same way out.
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

  // The box encloses the turned frame in window pixels, so a rotated stencil is fitted by the room
  // it takes on screen.
  const tCRect box = QuadBounds(ComputeQuads(canvas).frame);
  const float width = static_cast<float>(box.right - box.left + 2 * kQuadMargin);
  const float height = static_cast<float>(box.bottom - box.top + 2 * kQuadMargin);
  // The tighter side decides: a box of 396 by 196 grows by the margins to 400 by 200, and a 100 by
  // 100 target gives max(4, 2) = 4. The scale then becomes 0.95 / 4 = 0.2375 of the kept one.
  const float fit = std::max(width / static_cast<float>(target->GetWidth()),
                             height / static_cast<float>(target->GetHeight()));
  // The negated comparison catches NaN too. This is the last early exit: once scale and position
  // are changed, control must reach the lines that put them back.
  if (!(fit > 0.0f) || !std::isfinite(fit)) return;

  const float keptScale = scale;
  const tCPointF keptPosition = position;
  const tCRect& frame = GetFrame();
  const tCPointF middle{static_cast<float>(frame.left) + static_cast<float>(target->GetWidth()) / 2.0f,
                        static_cast<float>(frame.top) + static_cast<float>(target->GetHeight()) / 2.0f};
  const tCPointF half{static_cast<float>(canvas->GetWidth()) / 2.0f,
                      static_cast<float>(canvas->GetHeight()) / 2.0f};
  // Written straight to the member, since SetScale would hold it to the least scale and mark the
  // stencil dirty.
  scale = keptScale / fit * kFilledShare;
  // The position counts from the canvas centre, hence the subtraction of half the canvas size.
  position = canvas->WindowToCanvas(middle) - half;
  if (shape == kShapeBitmap) {
    RenderBitmapDisplay(thumbnail);
  } else if (!RenderRulerDisplay(oversampled.get())) {
    // After a failed ruler drawing the thumbnail keeps what it held.
    CImNav to(thumbnail);
    CImNav from(oversampled.get());
    if (to.IsValid() && from.IsValid()) ResampleNavBilinear(&to, &from, 1);
  }
  scale = keptScale;
  position = keptPosition;
}
