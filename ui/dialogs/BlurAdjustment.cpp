/*
 * Blurs the rendered look of a rectangle of a layer and writes the result back as paint cells. The
 * snapshot is spread over two scratch images, each holding two 16-bit channels weighted by alpha;
 * both are blurred alike, and the colours are then divided by the blurred alpha again. The scratch
 * covers the rectangle and a margin around it, so coordinates shift between layer and scratch.
 * Whatever is still needed from the source's cells is read before the destination's are written.
 */
#include "ui/dialogs/BlurAdjustment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"

namespace {

// How far the blur reaches past a rectangle, in radii.
constexpr float kMarginFactor = 2.7f;
constexpr float kTwoPassRadius = 4.0f;

tCRect Clipped(tCRect rect, tCPoint size) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.x),
          std::min(rect.bottom, size.y)};
}

bool IsEmpty(const tCRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Gathered over the margin as well as the rectangle, since paint out there can blur into it.
struct SLook {
  bool anyVisible = false;
  bool anyTransparent = false;
};

// Blurs the scratch over the clipped region once or twice.
bool Blur(CImage& scratch, const tCRect& region, float radius, int passes, bool halfOnly) {
  for (int pass = 0; pass < passes; ++pass) {
    CImNav nav(&scratch, &region);
    if (!(halfOnly ? BlurNavHalf(&nav, radius, 0) : BlurNav32(&nav, radius))) return false;
  }
  return true;
}

}  // namespace

float ClampBlurRadius(float radius) {
  // NaN is tested first because std::clamp compares it as neither too low nor too high and would
  // return it unchanged.
  return std::isnan(radius) ? 0.0f : std::clamp(radius, 0.0f, kMaxBlurRadius);
}

int ReadBlurAdjustment(const void* bytes, int32_t size, SBlurAdjustment& adjustment) {
  if (!bytes || size != static_cast<int32_t>(sizeof(SBlurAdjustment))) return kResultBadParameter;
  std::memcpy(&adjustment, bytes, sizeof adjustment);
  adjustment.radius = ClampBlurRadius(adjustment.radius);
  return kResultSuccess;
}

int BlurLayerRegion(CLayer* destination, CLayer* source, tCRect rect, float radius, int preview,
                    CImage* snapshot) {
  if (!destination || !source) return kResultSuccess;
  const tCPoint size = source->GetSize();
  if (!snapshot || snapshot->GetWidth() != size.x || snapshot->GetHeight() != size.y)
    return kResultBadParameter;
  radius = ClampBlurRadius(radius);
  // A radius of 10 gives a margin of 27 pixels on each side.
  const int margin = static_cast<int>(std::lround(kMarginFactor * radius));
  const tCRect work{rect.left - margin, rect.top - margin, rect.right + margin,
                    rect.bottom + margin};
  // The scratch keeps the size of the unclipped work region. For a rectangle starting at x = 0
  // with a margin of 27, work starts at -27, so layer column 0 lies in scratch column 27.
  const tCRect clipped = Clipped(work, size);
  rect = Clipped(rect, size);
  if (IsEmpty(rect)) return kResultSuccess;
  // The scratch's (0, 0) stands for the work region's top-left corner.
  CImage alphaRed(0), greenBlue(0);
  if (alphaRed.Resize(work.right - work.left, work.bottom - work.top) ||
      greenBlue.Resize(work.right - work.left, work.bottom - work.top))
    return kResultOutOfMemory;
  SLook look;
  {
    CImNav from(snapshot, &clipped);
    const tCRect inScratch = clipped - work.TopLeft();
    CImNav ar(&alphaRed, &inScratch);
    CImNav gb(&greenBlue, &inScratch);
    if (!from.GetPixels() || !ar.GetPixels() || !gb.GetPixels()) return kResultOutOfMemory;
    for (int y = 0; y < clipped.bottom - clipped.top; ++y) {
      const PixelARGB* in = from.GetRow(y);
      PixelARGB* a = ar.GetRow(y);
      PixelARGB* g = gb.GetRow(y);
      for (int x = 0; x < clipped.right - clipped.left; ++x) {
        const uint32_t p = in[x];
        const uint32_t alpha = p >> 24;
        look.anyVisible |= alpha != 0;
        look.anyTransparent |= alpha != 255;
        const uint32_t r8 = (p >> 16) & 0xFF, g8 = (p >> 8) & 0xFF, b8 = p & 0xFF;
        // Alpha fills the high half (255 * 257 = 65535) and red times alpha the low half.
        // Weighting by alpha keeps the colour of transparent pixels out of the blur. The largest
        // product, 255 * 255 * 0x10202, still fits in 32 bits.
        a[x] = alpha * 0x1010000u + ((r8 * alpha * 0x10202u) >> 16);
        g[x] = ((g8 * alpha * 0x10202u) & 0xFFFF0000u) + ((b8 * alpha * 0x10202u) >> 16);
      }
    }
  }
  // Nothing in reach can show, so the cells that exist are emptied and no new ones are made.
  if (!look.anyVisible) {
    CPaintCellNav cells(destination->GetPaintCellMap(), &rect);
    for (int row = 0; row < cells.GetHeight(); ++row) {
      cells.Seek(0, row, 0);
      for (int col = 0; col < cells.GetWidth(); ++col)
        if (CPaintCell* cell = cells.NextCell(0)) *cell = {0, 0, 0, 0};
    }
    return kResultSuccess;
  }
  const bool twoPasses = !preview && radius >= kTwoPassRadius;
  // The squares of the radii of successive blurs add up: radius 10 becomes two passes of about
  // 7.07, and 50 + 50 = 100.
  const float passRadius =
      twoPasses ? static_cast<float>(std::sqrt(double(radius) * radius / 2.0)) : radius;
  const tCRect blurred = clipped - work.TopLeft();
  if (!Blur(alphaRed, blurred, passRadius, twoPasses ? 2 : 1, false) ||
      !Blur(greenBlue, blurred, passRadius, twoPasses ? 2 : 1, false))
    return kResultOutOfMemory;
  const bool locked = look.anyTransparent && source->GetTransparencyLock();
  const tCRect inScratch = rect - work.TopLeft();
  CImNav ar(&alphaRed, &inScratch);
  CImNav gb(&greenBlue, &inScratch);
  // The source's own alpha, read before the destination (maybe the same
  // layer) is written.
  std::unique_ptr<uint32_t[]> ownColours;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (locked) {
    ownColours.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
    if (!ownColours) return kResultOutOfMemory;
    CPaintCellNav own(source->GetPaintCellMap(), &rect);
    for (int row = 0; row < height; ++row) {
      own.Seek(0, row, 0);
      for (int col = 0; col < width; ++col) {
        const CPaintCell* cell = own.NextCell(0);
        ownColours[static_cast<size_t>(row) * width + col] = cell ? cell->colour : 0;
      }
    }
  }
  CPaintCellNav cells(destination->GetPaintCellMap(), &rect);
  for (int row = 0; row < height; ++row) {
    const PixelARGB* a = ar.GetRow(row);
    const PixelARGB* g = gb.GetRow(row);
    cells.Seek(0, row, 0);
    for (int col = 0; col < width; ++col) {
      const uint32_t a16 = a[col] >> 16;
      const uint32_t own = locked ? ownColours[static_cast<size_t>(row) * width + col] : 0;
      // Decides only whether a missing cell is worth making. A cell that exists is rewritten in
      // any case, and so emptied where nothing remains.
      const bool wanted = locked ? (own >> 24) != 0 : a16 != 0;
      CPaintCell* cell = cells.NextCell(0);
      if (!cell && wanted) {
        // NextCell has already stepped past this column, so the walk goes back to it before asking
        // for a cell to be made.
        cells.Seek(col, row, 1);
        cell = cells.NextCell(1);
      }
      if (!cell) continue;
      uint32_t colour = 0;
      if (a16 != 0) {
        // Undoes the weighting: red 200 at alpha 128 was stored as 25800 beside 32896, and 25800 *
        // 256 / 32896 gives 200. The limit catches rounding that leaves a colour slightly above
        // its alpha.
        const uint32_t red = std::min(255u, ((a[col] & 0xFFFFu) << 8) / a16);
        // Green sits in the high half, so it is divided first and shifted down afterwards;
        // shifting it up first would overflow.
        const uint32_t green = std::min(255u, ((g[col] & 0xFFFF0000u) / a16) >> 8);
        const uint32_t blue = std::min(255u, ((g[col] & 0xFFFFu) << 8) / a16);
        const uint32_t alpha = locked ? own >> 24 : (a16 >> 8);
        colour = alpha << 24 | red << 16 | green << 8 | blue;
      } else if (locked) {
        // No blurred colour is left to take here, so a locked cell keeps its own colour along with
        // its alpha.
        colour = own;
      }
      *cell = {colour, 0, 0, 0};
    }
  }
  return kResultSuccess;
}
