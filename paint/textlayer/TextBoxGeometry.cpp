/*
 * Converts float rectangles to integer ones without leaving the int range, and finds the part of a
 * cell map that its existing tiles cover.
 */
#include "paint/textlayer/TextBoxGeometry.h"

#include <algorithm>

#include "paint/cells/PaintCellMap.h"

namespace {

int RoundedEdge(float value) {
  if (!(value > -2.0e9f)) return -2000000000;
  if (!(value < 2.0e9f)) return 2000000000;
  return static_cast<int>(std::lround(value));
}

}  // namespace

tCRect RoundedRect(const tCRectF& r) {
  return {RoundedEdge(r.left), RoundedEdge(r.top), RoundedEdge(r.right), RoundedEdge(r.bottom)};
}

tCRect TileRegionBounds(CPaintCellMap& map) {
  tCRect box;
  bool any = false;
  for (int index = 0; index < map.GetTileCount(); ++index) {
    if (!map.GetTile(index, 1)) continue;
    const tCRect tile = map.GetTileRect(index);
    box = any ? box.Union(tile) : tile;
    any = true;
  }
  if (!any) return {};
  const tCRect bounds = map.GetBounds();
  return {std::max(box.left, bounds.left), std::max(box.top, bounds.top),
          std::min(box.right, bounds.right), std::min(box.bottom, bounds.bottom)};
}
