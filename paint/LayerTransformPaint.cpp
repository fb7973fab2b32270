/*
 * Applies a transform to a layer's own paint cells, then brings the dirty rectangle, tiles and
 * preview into line with them; a failed transform returns before those three are touched.
 */
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"

int CLayer::TransformPaint(const SLayerXFormState& transform, int width, int height,
                           int ignoreSelection) {
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone || !backbone->HasCanvas()) return 0;
  CImage16* mask = ignoreSelection ? nullptr : backbone->GetActiveSelectionMask();
  if (const int result = m_paintCells.TransformInto(transform, width, height, mask)) return result;
  m_dirtyRect = m_paintCells.GetBounds();
  m_paintCells.FreeEmptyTiles();
  RefreshPreview(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
  return 0;
}
