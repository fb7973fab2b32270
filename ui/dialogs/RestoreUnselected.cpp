/*
 * Undoes a change to a layer's paint cells wherever a 16-bit mask asks for it. BackUpCells stores
 * the cells of a rectangle before the change; RestoreUnselected then walks layer, backup and mask
 * together, row by row, and blends towards the stored cells. A missing cell counts as an empty one
 * in both.
 */
#include "ui/dialogs/RestoreUnselected.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"

int RestoreUnselected(CLayer& layer, CPaintCellMap& backup, tCPoint origin, CImage16& mask,
                      tCRect rect) {
  rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, mask.GetWidth()),
          std::min(rect.bottom, mask.GetHeight())};
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultSuccess;
  CImNav16 outside(&mask, &rect);
  if (!outside.GetPixels()) return kResultOutOfMemory;
  // A backup made with origin (100, 40) holds layer cell (120, 50) at (20, 10).
  const tCRect inBackup = rect - origin;
  CPaintCellNav earlier(&backup, &inBackup);
  CPaintCellNav cells(layer.GetPaintCellMap(), &rect);
  const int width = rect.right - rect.left;
  for (int row = 0; row < rect.bottom - rect.top; ++row) {
    const uint16_t* amounts = outside.GetRow(row);
    earlier.Seek(0, row, 0);
    cells.Seek(0, row, 0);
    for (int col = 0; col < width; ++col) {
      const uint32_t t = amounts[col] >> 8;
      // Both navigators step before the zero test, or later columns would read the wrong cells.
      const CPaintCell* before = earlier.NextCell(0);
      CPaintCell* cell = cells.NextCell(0);
      if (t == 0) continue;
      const CPaintCell empty{0, 0, 0, 0};
      const CPaintCell& target = before ? *before : empty;
      if (!cell) {
        if (target.IsEmpty()) continue;
        // NextCell has already moved past this column, so it is sought again, this time allowing a
        // cell to be made.
        cells.Seek(col, row, 1);
        cell = cells.NextCell(1);
        if (!cell) return kResultOutOfMemory;
        *cell = empty;
      }
      if (t == 255)
        *cell = target;
      else
        cell->LerpToward(target, t);
    }
  }
  return kResultSuccess;
}

int BackUpCells(CLayer& layer, const tCRect& rect, CPaintCellMap& backup) {
  if (backup.SetSize(rect.right - rect.left, rect.bottom - rect.top)) return kResultOutOfMemory;
  CPaintCellNav from(layer.GetPaintCellMap(), &rect);
  CPaintCellNav to(&backup);
  for (int row = 0; row < from.GetHeight(); ++row) {
    from.Seek(0, row, 0);
    to.Seek(0, row, 1);
    for (int col = 0; col < from.GetWidth(); ++col) {
      const CPaintCell* cell = from.NextCell(0);
      // Empty cells ask for no storage in the backup.
      CPaintCell* copy = to.NextCell(cell && !cell->IsEmpty() ? 1 : 0);
      if (copy) *copy = cell ? *cell : CPaintCell{0, 0, 0, 0};
    }
  }
  return kResultSuccess;
}
