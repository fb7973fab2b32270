/*
 * Fades the backing image's alpha in place in three passes: the non-clear pixels of each image
 * child are stamped into a 16-bit mask, the mask is blurred, and the last loop turns mask values
 * into an alpha factor. Because the backing itself is changed, a second call further fades edges
 * that the first left half clear.
 */
#include "ui/dialogs/StickerSheetBacking.h"

#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"

namespace StickerSheetBacking {

namespace {

// Marks the mask under every pixel of the cell that is not clear, within
// the area's own bounds.
void MarkCell(CImWidget* cell, const tCRect& areaBounds, const CImNav16& mask) {
  CImage* picture = cell->GetImage();
  if (!picture || !picture->HasPixels()) return;
  const tCRect frame = cell->GetFrame();
  // Clipping to zero, the area and the mask keeps the writes inside the mask for cells that hang
  // over an edge.
  const tCRect inside{std::max({frame.left, areaBounds.left, 0}),
                      std::max({frame.top, areaBounds.top, 0}),
                      std::min({frame.right, areaBounds.right, mask.GetWidth()}),
                      std::min({frame.bottom, areaBounds.bottom, mask.GetHeight()})};
  const CImNav pixels(picture);
  if (!pixels.IsValid()) return;
  for (int y = inside.top; y < inside.bottom; ++y) {
    const int py = y - frame.top;
    // The cell's frame may be larger than its picture; the part beyond the picture marks nothing.
    if (py >= pixels.GetHeight()) break;
    uint16_t* row = mask.GetRow(y);
    const uint32_t* from = pixels.GetRow(py);
    for (int x = inside.left; x < inside.right; ++x) {
      const int px = x - frame.left;
      if (px < pixels.GetWidth() && from[px] > 0x00FFFFFFu) row[x] = 0xFFFF;
    }
  }
}

}  // namespace

int CutUnderCells(CImWidget* area, int maskWidth, int maskHeight) {
  CImage* backing = area ? area->GetImage() : nullptr;
  if (!backing || !backing->HasPixels()) return kResultBadParameter;
  auto mask = std::unique_ptr<CImage16>(new (std::nothrow) CImage16(maskWidth, maskHeight));
  if (!mask || !mask->HasPixels()) return kResultOutOfMemory;
  const tCRect areaBounds{0, 0, area->GetWidth(), area->GetHeight()};
  {
    const CImNav16 marks(mask.get());
    if (!marks.IsValid()) return kResultOutOfMemory;
    for (int i = 0; i < area->GetChildCount(); ++i)
      if (auto* cell = dynamic_cast<CImWidget*>(area->GetChildAt(i)))
        MarkCell(cell, areaBounds, marks);
  }
  BlurImage16(mask.get(), kBlurRadius);
  const CImNav16 marks(mask.get());
  const CImNav paper(backing);
  if (!marks.IsValid() || !paper.IsValid()) return kResultOutOfMemory;
  const int width = std::min(marks.GetWidth(), paper.GetWidth());
  const int height = std::min(marks.GetHeight(), paper.GetHeight());
  for (int y = 0; y < height; ++y) {
    const uint16_t* m = marks.GetRow(y);
    uint32_t* row = paper.GetRow(y);
    for (int x = 0; x < width; ++x) {
      if (m[x] <= 1024) continue;
      // The lift ramps from 0 at 1024 to 256 at 3072, so 2048 gives 1024 >> 3 = 128, or half. The
      // upper end is under a twentieth of a full mark, which is why the cut reaches past the
      // sticker's own edge.
      const uint32_t lift = m[x] > 3072 ? 256u : static_cast<uint32_t>(m[x] - 1024) >> 3;
      // Dropping the low 8 bits first keeps the product within 32 bits. Alpha 200 with a lift of
      // 128 becomes 100.
      const uint32_t alpha = ((row[x] >> 8) * (256u - lift)) >> 24;
      row[x] = (row[x] & 0x00FFFFFFu) | alpha << 24;
    }
  }
  return kResultSuccess;
}

}  // namespace StickerSheetBacking
