// The colour sampler's read of the composite: the cell under a point,
// composed afresh, with the display image and the pending redraw left as
// they were.

#include <algorithm>
#include <array>
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "canvas/RendererBand.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"

namespace {

// The lighting of a point depends on its neighbours' heights and glow.
constexpr int kSampleReach = 3;

}  // namespace

// Takes one of three routes: with lighting it renders a small block and reads back only the
// colour, without lighting it renders one pixel straight into the cell, and for the current layer
// alone without lighting it reads the stored cell and renders nothing. Pixels, dirty spans and the
// lighting switch are saved first and put back on all three. A failed render gives an empty cell.
CPaintCell CTN3Renderer::SampleComposite(CImage* image, CCanvas* canvas, tCPointF point,
                                         int currentLayerOnly, int withLighting) {
  CPaintCell cell{};
  if (!image || !canvas) return cell;
  CImNav nav(image);
  if (!nav.IsValid() || nav.GetWidth() <= 0 || nav.GetHeight() <= 0) return cell;
  // Rounds, then clamps into the image: 250.7 in a width of 100 becomes 251, then 99. The negated
  // test also sends NaN to 0, and the cap keeps the cast within int.
  const auto place = [](float v, int size) {
    const float rounded = std::nearbyint(v);
    if (!(rounded > 0.0f)) return 0;
    return std::min(static_cast<int>(std::min(rounded, 1e9f)), size - 1);
  };
  const int x = place(point.x, nav.GetWidth());
  const int y = place(point.y, nav.GetHeight());
  // Right and bottom are exclusive; at x = 1 in a wide image the block covers columns 0 to 4.
  const tCRect block(std::max(x - kSampleReach, 0), std::max(y - kSampleReach, 0),
                     std::min(x + kSampleReach + 1, nav.GetWidth()),
                     std::min(y + kSampleReach + 1, nav.GetHeight()));
  constexpr int kSide = 2 * kSampleReach + 1;
  std::array<PixelARGB, kSide * kSide> saved{};
  const int blockWidth = block.right - block.left;
  for (int by = block.top; by < block.bottom; ++by)
    std::copy_n(nav.GetRow(by) + block.left, blockWidth,
                saved.begin() + (by - block.top) * blockWidth);
  const CCanvas::SDirtySnapshot pending = canvas->SaveDirtySpans();
  const int savedLighting = lightingEnabled;
  lightingEnabled = withLighting;

  if (withLighting) {
    canvas->ResetDirtySpans();
    canvas->MarkDirtyRect(block.left, block.top, block.right, block.bottom);
    // In ShadeRows, -2 means every layer over the paper, without the checkerboard that -1 adds.
    const int selector = currentLayerOnly ? canvas->ClampCurrentLayerIndex() : -2;
    if (RenderRegion(image, canvas, 0, 0, selector, nullptr, 0) == 0) cell.colour = nav.GetRow(y)[x];
  } else if (!currentLayerOnly) {
    canvas->ResetDirtySpans();
    canvas->MarkDirtyRect(x, y, x + 1, y + 1);
    if (RenderRegion(image, canvas, 0, 0, -2, &cell, 0) != 0) cell = CPaintCell{};
  } else {
    CLayerBase* layer = canvas->GetLayerManager()->GetLayer(canvas->ClampCurrentLayerIndex());
    auto* paint = dynamic_cast<CLayer*>(layer);
    if (paint && paint->HasPaint() && paint->GetPaintCellMap()) {
      render_band::CRowCells cells(paint->GetPaintCellMap(), y);
      if (const CPaintCell* found = cells.At(x)) cell = *found;
    }
  }

  // Rows were packed by blockWidth, not kSide, so the copy back must use the same stride.
  for (int by = block.top; by < block.bottom; ++by)
    std::copy_n(saved.begin() + (by - block.top) * blockWidth, blockWidth,
                nav.GetRow(by) + block.left);
  lightingEnabled = savedLighting;
  canvas->RestoreDirtySpans(pending);
  return cell;
}
