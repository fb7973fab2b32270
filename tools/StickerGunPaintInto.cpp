// The sticker spray painting into a paint layer: each sticker is rendered
// alone and laid over the layer's cells, which keep it as paint.
#include "content/stickers/StickerCellBlend.h"
#include "content/stickers/StickerInstance.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "tools/StickerGun.h"

int CStickerGun::PaintIntoLayer(CLayer& layer, const SStickerParams& params, tCRect* dirty) {
  StickerInstance sticker;
  if (const int rendered = sticker.SetParams(params, 1, 0)) return rendered;
  CImage* image = sticker.image;
  if (!image || !image->HasPixels() || image->IsCompressed()) return kResultSuccess;
  const tCRect work =
      IntersectRects(sticker.bounds, tCRect{0, 0, layer.GetWidth(), layer.GetHeight()});
  if (RectIsEmptyOrInverted(work)) return kResultSuccess;
  tCRect imageRect{work.left - sticker.bounds.left, work.top - sticker.bounds.top,
                   work.right - sticker.bounds.left, work.bottom - sticker.bounds.top};
  CImNav pixels(image, &imageRect);
  CPaintCellNav cells(layer.GetPaintCellMap(), &work);
  const int width = work.right - work.left;
  if (!pixels.IsValid() || pixels.GetWidth() != width || cells.GetWidth() != width)
    return kResultOutOfMemory;
  for (int y = 0; y < work.bottom - work.top; ++y) {
    const PixelARGB* row = pixels.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const PixelARGB pixel = row[x];
      if ((pixel >> 24) == 0) continue;
      // Tiles are made only where a visible pixel lands.
      cells.Seek(x, y, 1);
      CPaintCell* cell = cells.NextCell(1);
      if (!cell) return kResultOutOfMemory;
      const bool copied = (pixel >> 24) == 0xFFu || (cell->colour >> 24) == 0;
      cell->colour = copied ? pixel : sticker_blend::Over(cell->colour, pixel);
    }
  }
  cells.ReleaseTiles();
  // The view composes only the dirty spans again: without them the
  // sticker is in the layer but not on the screen.
  MarkDirtyRect({work.left, work.top, work.right - 1, work.bottom - 1});
  if (dirty) *dirty = work;
  return kResultSuccess;
}
