#pragma once

class CImage8;
class CImage16;
class CLayerBase;
class CPaintCellMap;

// What one stroke paints into, filled by the canvas when the pen goes down
// (and by a replayed stroke on every point) and handed unchanged through
// every stroke operation.
struct SStrokeTarget {
  CLayerBase* layer = nullptr;
  // The layer's paint cells; null when the layer has none.
  CPaintCellMap* paintCells = nullptr;
  // While a selection is in force: the layer stack's scratch paint layer
  // and the canvas's selection mask; null otherwise.
  CPaintCellMap* scratchCells = nullptr;
  CImage16* selectionMask = nullptr;
  // The paper grain under the stroke; its depth times 512 (0 for the
  // canvas's blank grain) and its step per canvas pixel in 16.16 fixed
  // point.
  const CImage8* grain = nullptr;
  int grainDepth = 0;
  int grainStep = 65536;
};
