#pragma once

class CImNav8;
class CImNav16;
class CLayerBase;
class CPaintCellMap;

// What one stroke paints into, filled by the canvas when the pen goes down
// (and by a replayed stroke on every point) and handed unchanged through
// every stroke operation.
struct SStrokeTarget {
  CLayerBase* layer = nullptr;
  // The layer's paint cells; null when the layer has none.
  CPaintCellMap* paintCells = nullptr;
  // The scratch layer's cells, which keep partly masked tiles as they were
  // before the stroke; given with the mask only, while the canvas masks.
  CPaintCellMap* scratchCells = nullptr;
  // The paper grain (8 bits); a fill needs it.
  CImNav8* grain = nullptr;
  // Low byte the stencils' mask, high byte 255 minus the selection.
  CImNav16* mask = nullptr;
  // Signed: 0 no grain, below 0 the grain inverted.
  int grainStrength = 0;
  // Grain pixels per canvas cell, 16.16 fixed point.
  int grainStep = 65536;
};
