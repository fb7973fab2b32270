/*
 * Carries cells in bulk between a navigator and another navigator or an image, and sets alpha or
 * whole cells across it. Rows are walked from the top: Seek goes to column 0, then one NextCell or
 * WriteCell per column steps along, so an extra or skipped call would shift the rest of the row.
 * Copies cover the overlap from the top left and leave cells beyond it alone.
 */
#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "paint/cells/PaintCellNav.h"

int CPaintCellNav::CopyFrom(CPaintCellNav& source) {
  const int w = std::min(width, source.width);
  const int h = std::min(height, source.height);
  if (w <= 0 || h <= 0) return kResultSuccess;
  const CPaintCell empty{};
  for (int row = 0; row < h; ++row) {
    Seek(0, row, 0);
    source.Seek(0, row, 0);
    for (int col = 0; col < w; ++col) {
      const CPaintCell* from = source.NextCell(0);
      // A cell missing in source is written as an empty one, so old paint does not remain in the
      // gaps.
      WriteCell(from ? *from : empty);
    }
  }
  return kResultSuccess;
}

int CPaintCellNav::CopyImage(CImNav& image) {
  const int w = std::min(width, image.GetWidth());
  const int h = std::min(height, image.GetHeight());
  if (w <= 0 || h <= 0) return kResultSuccess;
  for (int row = 0; row < h; ++row) {
    const PixelARGB* pixels = image.GetRow(row);
    Seek(0, row, 0);
    for (int col = 0; col < w; ++col) WriteCell(CPaintCell{pixels[col], 0, 0, 0});
  }
  return kResultSuccess;
}

int CPaintCellNav::TileImage(CImNav& image, int anchor) {
  const int iw = image.GetWidth();
  const int ih = image.GetHeight();
  if (iw <= 0 || ih <= 0 || !image.GetPixels() || anchor < 0 || anchor > 4)
    return kResultBadParameter;
  // The image column and row that land on the first cell. The corners
  // start one short of a full alignment, which older paintings show.
  int cx = 0;
  int cy = 0;
  // With iw 4 and width 10, cx is 4 - 2 - 1 = 1, and the last column shows image column (1 + 9) %
  // 4 = 2.
  if (anchor == 1 || anchor == 3) cx = iw - width % iw - 1;
  if (anchor == 2 || anchor == 3) cy = ih - height % ih - 1;
  if (anchor == 4) {
    cx = iw - ((width - iw) / 2) % iw - 1;
    cy = ih - ((height - ih) / 2) % ih - 1;
  }
  // A centred image wider than the target overshoots: iw 10 and width 4 give 10 + 3 - 1 = 12,
  // which wraps to 2.
  cx %= iw;
  cy %= ih;
  if (cx < 0) cx += iw;
  if (cy < 0) cy += ih;
  for (int row = 0, iy = cy; row < height; ++row, iy = iy + 1 == ih ? 0 : iy + 1) {
    const PixelARGB* pixels = image.GetRow(iy);
    Seek(0, row, 0);
    for (int col = 0, ix = cx; col < width; ++col, ix = ix + 1 == iw ? 0 : ix + 1)
      WriteCell(CPaintCell{pixels[ix], 0, 0, 0});
  }
  return kResultSuccess;
}

int CPaintCellNav::CopyColoursTo(CImNav& image) {
  const int w = std::min(width, image.GetWidth());
  const int h = std::min(height, image.GetHeight());
  if (w <= 0 || h <= 0) return kResultSuccess;
  for (int row = 0; row < h; ++row) {
    PixelARGB* pixels = image.GetRow(row);
    Seek(0, row, 0);
    for (int col = 0; col < w; ++col) {
      const CPaintCell* from = NextCell(0);
      pixels[col] = from ? from->colour : 0u;
    }
  }
  return kResultSuccess;
}

void CPaintCellNav::SetAlpha(int alpha) {
  const uint32_t a = static_cast<uint32_t>(alpha) & 0xFFu;
  // A missing cell already reads as colour 0, so cells are created only for a nonzero alpha.
  const int create = a != 0;
  for (int row = 0; row < height; ++row) {
    Seek(0, row, create);
    for (int col = 0; col < width; ++col) {
      if (CPaintCell* c = NextCell(create)) c->colour = (c->colour & 0x00FFFFFFu) | (a << 24);
    }
  }
}

void CPaintCellNav::FillCells(const CPaintCell* value) {
  // Copied before the first write, so value may point at a cell the fill overwrites.
  const CPaintCell fill = value ? *value : CPaintCell{};
  for (int row = 0; row < height; ++row) {
    Seek(0, row, 0);
    for (int col = 0; col < width; ++col) WriteCell(fill);
  }
}
