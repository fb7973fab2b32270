#pragma once

class CImage16;
class CPaintCellNav;

// Where the paint of a stroke's blocks is read before they change: the
// layer's cells, and, for tools that blend a second layer in by a weight,
// that layer's cells and the 16-bit weight of every cell.
struct PaintSource {
  CPaintCellNav* layer = nullptr;
  CPaintCellNav* second = nullptr;
  CImage16* weight = nullptr;
};
