#pragma once

class CLayerBase;
class CPaintCellMap;

// What one stroke paints into, filled by the canvas when the pen goes down
// and handed unchanged through every stroke operation.
struct SStrokeTarget {
  CLayerBase* layer = nullptr;
  // The layer's paint cells; null when the layer has none.
  CPaintCellMap* paintCells = nullptr;
};
