#pragma once
#include <vector>

#include "canvas/Canvas.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerManager.h"

// Every cell of the canvas's current layer, tile by tile; an absent tile
// counts as a mark of its own, so that two paintings compare equal only
// when they hold the same paint in the same tiles.
inline std::vector<unsigned char> CurrentLayerCellBytes(CCanvas* canvas) {
  std::vector<unsigned char> bytes;
  auto* const layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
  if (!layer) return bytes;
  CPaintCellMap& map = *layer->GetPaintCellMap();
  for (int i = 0; i < map.GetTileCount(); ++i) {
    CPaintCellMap::CPaintCellTile* tile = map.GetTile(i, 1);
    const auto* cells = tile ? reinterpret_cast<const unsigned char*>(tile->GetCells()) : nullptr;
    bytes.push_back(cells ? 1 : 0);
    if (cells) bytes.insert(bytes.end(), cells, cells + 128 * 128 * sizeof(CPaintCell));
  }
  return bytes;
}
