/*
 * Scales an image to the navigator's size and writes the result as cells that hold colour alone.
 * The steps along both axes choose between two paths: averaging a box of source pixels for each
 * cell, or interpolating between neighbouring pixels. On the second path, columns without a right
 * neighbour to blend with use the two rows alone.
 */
#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "paint/cells/PaintCellBoxSum.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/ResampleGeometry.h"

using namespace resample_geometry;

namespace {

// The two pixels of one column, p above q, blended by the row weight alone.
// A transparent pixel first takes its partner's colour, so an opaque pixel
// beside a transparent one fades instead of darkening.
PixelARGB BlendColumn(PixelARGB p, PixelARGB q, int fy) {
  if ((p >> 24) == 0) {
    // The mask keeps p's alpha at 0, so only the colour is borrowed and the pixel still fades.
    p = q & 0x00FFFFFFu;
  } else if ((q >> 24) == 0) {
    q = p & 0x00FFFFFFu;
  }
  // 0..255 onto 0..256.
  const uint32_t w = (static_cast<uint32_t>(fy) * 8454401u) >> 23;
  // With one colour only alpha is blended, rounded where the loop below truncates: alphas 10 and
  // 13 at w 129 step by (387 + 127) >> 8 = 2, giving 12 instead of 11.
  if ((p & 0x00FFFFFFu) == (q & 0x00FFFFFFu)) {
    const uint32_t a = p >> 24;
    const uint32_t b = q >> 24;
    const uint32_t step = ((a > b ? a - b : b - a) * w + 127u) >> 8;
    return ((a > b ? a - step : a + step) << 24) | (p & 0x00FFFFFFu);
  }
  PixelARGB out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (p >> shift) & 0xFFu;
    const uint32_t b = (q >> shift) & 0xFFu;
    // The values are unsigned, so the smaller is taken from the larger to avoid wrapping; w is at
    // most 256, which keeps the step within the difference.
    const uint32_t step = ((a > b ? a - b : b - a) * w) >> 8;
    out |= (a > b ? a - step : a + step) << shift;
  }
  return out;
}

}  // namespace

int CPaintCellNav::ResampleImage(CImNav& image) {
  if (width <= 0 || height <= 0) return kResultBadParameter;
  const int iw = image.GetWidth();
  const int ih = image.GetHeight();
  // An image without pixels counts as success and leaves the cells untouched.
  if (iw <= 0 || ih <= 0 || !image.GetPixels()) return kResultSuccess;
  const int64_t sx = Step(iw, width);
  const int64_t sy = Step(ih, height);
  if (UsesBoxes(sx, sy)) {
    for (int i = 0; i < height; ++i) {
      const SSpan rows = BoxSpan(sy, i, ih);
      Seek(0, i, 0);
      for (int j = 0; j < width; ++j) {
        const SSpan columns = BoxSpan(sx, j, iw);
        SPaintCellBoxSum sum;
        for (int64_t y = rows.begin; y < rows.end; ++y) {
          const PixelARGB* pixels = image.GetRow(static_cast<int>(y));
          for (int64_t x = columns.begin; x < columns.end; ++x) sum.AddColour(pixels[x]);
        }
        // Transparent pixels count in n: one opaque red among four gives alpha 255 / 4 = 63, while
        // red stays 65025 / 255 = 255.
        const uint64_t n =
            static_cast<uint64_t>((rows.end - rows.begin) * (columns.end - columns.begin));
        WriteCell(CPaintCell{sum.AverageColour(n), 0, 0, 0});
      }
    }
    return kResultSuccess;
  }
  const int64_t offX = InterpolationOffset(sx);
  const int64_t offY = InterpolationOffset(sy);
  for (int i = 0; i < height; ++i) {
    const SAxis row = Position(sy, i, offY);
    const bool twoRows = !row.before && row.cell < ih - 1;
    const PixelARGB* upper = image.GetRow(static_cast<int>(row.cell));
    // Without a second row both pointers name the same one, so BlendColumn returns its pixel
    // whatever fy is, and no row past the last is read.
    const PixelARGB* lower = twoRows ? image.GetRow(static_cast<int>(row.cell + 1)) : upper;
    const int fy = LinearWeight(row.fraction);
    Seek(0, i, 0);
    for (int j = 0; j < width; ++j) {
      const SAxis col = Position(sx, j, offX);
      const int64_t x = col.cell;
      const PixelARGB colour =
          !col.before && x < iw - 1
              ? BilinearPixel(upper[x], upper[x + 1], lower[x], lower[x + 1],
                              LinearWeight(col.fraction), fy)
              : BlendColumn(upper[x], lower[x], fy);
      WriteCell(CPaintCell{colour, 0, 0, 0});
    }
  }
  return kResultSuccess;
}
