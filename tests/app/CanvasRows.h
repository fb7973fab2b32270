#pragma once
#include <vector>

#include "canvas/Canvas.h"
#include "framework/base/Geometry.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellTile.h"
#include "tests/paint/PaintMapTesting.h"

// The window points of a drag along one row of the canvas, from cell 40 to
// cell 200, through the view as it stands.
inline std::vector<tCPoint> RowDragPoints(CCanvas& canvas, int row) {
  const tCPoint widget = canvas.GetWidget()->GetFrame().TopLeft();
  std::vector<tCPoint> points;
  for (float x = 40.0f; x <= 200.0f; x += 4.0f) {
    const tCPointF at = canvas.CanvasToWindow({x + 0.5f, row + 0.5f});
    points.push_back({widget.x + static_cast<int>(at.x), widget.y + static_cast<int>(at.y)});
  }
  return points;
}

// 1 for each cell of the current layer painted more than half opaque.
inline std::vector<std::vector<int>> CoveredCells(CCanvas& canvas) {
  auto* const layer = static_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer());
  std::vector<std::vector<int>> covered(canvas.GetHeight(),
                                        std::vector<int>(canvas.GetWidth(), 0));
  for (int y = 0; y < canvas.GetHeight(); ++y)
    for (int x = 0; x < canvas.GetWidth(); ++x) {
      const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
      covered[y][x] = cell && (cell->colour >> 24) > 127 ? 1 : 0;
    }
  return covered;
}
