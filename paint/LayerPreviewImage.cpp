/*
 * Brings the changed part of a layer's preview into a target image. The dirty rectangle, in cells,
 * is mapped to both the preview and the target; the preview part is rendered again where needed
 * and then resampled into the target part.
 */
#include <algorithm>
#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Resampling.h"
#include "paint/Layer.h"
#include "paint/LayerPreviewRequest.h"

namespace {

bool IsEmptyRect(const tCRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The cells of the rectangle as pixels of an image of the given size,
// widened by one pixel on every side for the interpolation at its edges,
// and clipped to the image.
tCRect ToImage(const tCRect& cells, tCPoint map, tCPoint image) {
  // The product is taken in 64 bits and the division drops the fraction: with 100 cells on 50
  // pixels, cells 10 to 21 become 5 to 10, widened to 4 and 11.
  const auto Scale = [](int v, int to, int from) {
    return static_cast<int>(int64_t{v} * to / from);
  };
  const tCRect wide{Scale(cells.left, image.x, map.x) - 1, Scale(cells.top, image.y, map.y) - 1,
                    Scale(cells.right, image.x, map.x) + 1,
                    Scale(cells.bottom, image.y, map.y) + 1};
  return {std::max(wide.left, 0), std::max(wide.top, 0), std::min(wide.right, image.x),
          std::min(wide.bottom, image.y)};
}

}  // namespace

int CLayer::UpdatePreviewImage(const SLayerPreviewRequest& request, CImage* target,
                               float shownWidth, float shownHeight, tCRect* changed) {
  int render = 1;
  const tCRect bounds = m_paintCells.GetBounds();
  // Only here does the request decide about rendering; a pending dirty area without force is
  // rendered whatever the request says.
  if (IsEmptyRect(m_dirtyRect) || request.force) {
    render = request.render;
    m_dirtyRect = bounds;
  }
  const tCPoint map = bounds.Size();
  // Leaving before the dirty rectangle is cleared keeps it for a later call.
  if (!target || !target->HasPixels() || map.x < 2 || map.y < 2) return 0;
  const tCRect previewRect =
      ToImage(m_dirtyRect, map, {m_preview.GetWidth(), m_preview.GetHeight()});
  const tCRect targetRect = ToImage(m_dirtyRect, map, {target->GetWidth(), target->GetHeight()});
  m_dirtyRect = {};
  if (IsEmptyRect(previewRect) || IsEmptyRect(targetRect)) return 0;
  if (render) {
    if (const int result =
            RenderPreview(previewRect, shownWidth, shownHeight, request.mask, request.second)) {
      return result;
    }
  }
  CImNav source(&m_preview, &previewRect);
  CImNav destination(target, &targetRect);
  if (!source.IsValid() || !destination.IsValid()) return kResultOutOfMemory;
  if (const int result = ResampleNavBilinear(&destination, &source, 0)) return result;
  // Written only on success, in target pixels.
  if (changed) *changed = targetRect;
  return 0;
}
