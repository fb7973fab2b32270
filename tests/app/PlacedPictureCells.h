#pragma once
// The cells of a picture brought in as a layer, and the cells its
// placement on the canvas lays, for the run tests that import pictures.
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/LayerXFormState.h"
#include "tests/app/PictureImport.h"
#include "tests/paint/PaintMapTesting.h"

struct SCell {
  PixelARGB colour;
  uint32_t second;
  bool operator==(const SCell&) const = default;
};

// Every cell of the picture differs from its neighbours across and down.
inline PixelARGB Picture(int x, int y) {
  return 0xFF000000u | static_cast<PixelARGB>((x * 7) & 0xFF) << 16 |
         static_cast<PixelARGB>((y * 5) & 0xFF) << 8 | 0x40u;
}

// The cells over the painting, colour and second word each; all empty
// cells alike.
inline std::vector<SCell> Cells(CPaintCellMap& map, int width, int height) {
  std::vector<SCell> cells;
  const tCRect bounds = map.GetBounds();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const CPaintCell* cell = x < bounds.right && y < bounds.bottom ? CellAt(map, x, y) : nullptr;
      cells.push_back(cell && !cell->IsEmpty() ? SCell{cell->colour, cell->GetSecondWord()}
                                               : SCell{0, 0});
    }
  return cells;
}

inline int PaintedCells(const std::vector<SCell>& cells) {
  int painted = 0;
  for (const SCell& cell : cells) painted += cell.colour > 0x00FFFFFFu || cell.second;
  return painted;
}

// The picture's cells as its placement on the canvas lays them.
inline std::vector<SCell> Placed(CPaintCellMap& picture, const SLayerXFormState& placement,
                                 int width, int height) {
  const tCRect bounds = picture.GetBounds();
  CPaintCellMap placed(bounds.right, bounds.bottom);
  for (int y = 0; y < bounds.bottom; ++y)
    for (int x = 0; x < bounds.right; ++x)
      if (const CPaintCell* cell = CellAt(picture, x, y)) PutCell(placed, x, y, *cell);
  placed.TransformInto(placement, width, height, nullptr);
  return Cells(placed, width, height);
}

// Fills the image with the picture's pixels.
inline void PaintPicture(CImage& picture) {
  CImNav pixels(&picture);
  for (int y = 0; y < pixels.GetHeight(); ++y)
    for (int x = 0; x < pixels.GetWidth(); ++x) pixels.GetRow(y)[x] = Picture(x, y);
}

// The picture of the size added as a layer by the stream command.
inline int AddPicture(CTN3UIManager& ui, int width, int height) {
  CImage picture(width, height, 0);
  PaintPicture(picture);
  return AddPictureLayer(ui, picture);
}
