/*
 * Fills the active rectangle of a filter's buffer with a scaled picture of the walker's cells.
 * ExportToFilterBuffer derives a step per axis from the two sizes and then either averages a box
 * of cells for each pixel or interpolates between four neighbours. Both ways end in an SChannels
 * sample, which WritePixel stores as gray, alpha or colour planes. Cells are looked up by
 * position, and the walker's tiles are released once the sampling is done.
 */
#include <algorithm>
#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/BilinearPixel64.h"
#include "paint/cells/PaintCellBoxSum.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/ResampleGeometry.h"
#include "paint/layers/FilterBufferSamples.h"
#include "paint/layers/PaintCellFilterBuffer.h"
#include "plugins/ChannelRequest.h"
#include "plugins/PSFilterImageBuffer.h"

using namespace filter_buffer;
using namespace resample_geometry;

namespace {

// A sample's channels, 0..255 for an 8-bit buffer, 0..65535 for a 16-bit one.
struct SChannels {
  // 64 bits wide, so that Widen can shift a 16-bit alpha up by 48 without losing it.
  uint64_t alpha = 0, red = 0, green = 0, blue = 0;
};

SChannels FromPixel(PixelARGB p) {
  return {p >> 24, (p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu};
}

SChannels FromPixel64(Pixel64 p) {
  return {p >> 48, (p >> 32) & 0xFFFFu, (p >> 16) & 0xFFFFu, p & 0xFFFFu};
}

// Each 8-bit channel copied into both bytes of a 16-bit one.
Pixel64 Widen(PixelARGB p) {
  const SChannels c = FromPixel(p);
  return (c.alpha * 257) << 48 | (c.red * 257) << 32 | (c.green * 257) << 16 | c.blue * 257;
}

// The smoothstep weight of a 16-bit fraction, kept at 16 bits. In 64 bits:
// in 32 the product wraps for fractions next to the far cell and their
// weight fell to 0.
uint16_t SmoothWeight16(uint32_t f) {
  // Computes 3f² - 2f³ with 0x10000 standing for one. For f = 0x4000 the square is 0x1000, times
  // 0x28000 and shifted down gives 0x2800, about 0.156. A full 0x10000 would come out as 0x10000,
  // which the cap keeps from wrapping to 0.
  const uint64_t square = (uint64_t{f} * f) >> 16;
  return static_cast<uint16_t>(std::min<uint64_t>((square * (0x30000u - 2 * f)) >> 16, 0xFFFF));
}

SChannels BoxAverage(const SPaintCellBoxSum& sum, uint64_t n, bool wide) {
  // Returning here also avoids a division by zero below, where the colours are divided by the
  // alpha sum. Alpha is divided by the cell count instead, so missing cells thin the alpha but
  // leave the colour as it is. Multiplying by 257 first keeps the finer levels: an alpha sum of
  // 255 over 4 cells gives 65535 / 4 = 16383.
  if (!sum.alpha) return {};
  if (!wide) return FromPixel(sum.AverageColour(n));
  return {(sum.alpha * 257) / n, (sum.red * 257) / sum.alpha, (sum.green * 257) / sum.alpha,
          (sum.blue * 257) / sum.alpha};
}

// The sample in the buffer's format, as a byte or a 0..32768 value.
uint32_t Stored(uint64_t channel, bool wide) {
  return wide ? FromWord(static_cast<uint32_t>(channel)) : static_cast<uint32_t>(channel);
}

void WritePixel(const SChannels& c, uint8_t* pixel, const CPSFilterImageBuffer& buffer, int first,
                int last) {
  const bool wide = IsWide(buffer.pixelFormat);
  const int bytes = buffer.bytesPerPlane;
  if (IsGray(buffer.pixelFormat)) {
    const uint32_t gray = Stored((c.red + c.green + c.blue) / 3, wide);
    const uint32_t alpha = Stored(c.alpha, wide);
    if (buffer.planes == 2) {
      WriteSample(pixel, wide, gray);
      WriteSample(pixel + bytes, wide, alpha);
    } else {
      WriteSample(pixel, wide, first == 0 ? gray : alpha);
    }
    return;
  }
  const uint64_t planes[4] = {c.red, c.green, c.blue, c.alpha};
  for (int plane = first; plane <= last; ++plane, pixel += bytes) {
    // Keeps the index inside the four-entry array; the pointer still moves on past the skipped
    // plane.
    if (plane > 3) continue;
    WriteSample(pixel, wide, c.alpha ? Stored(planes[plane], wide) : 0);
  }
}

}  // namespace

int ExportToFilterBuffer(CPaintCellNav& cells, const SChannelRequest& request) {
  CPSFilterImageBuffer* buffer = request.buffer;
  if (!buffer) return kResultBadParameter;
  const int first = request.firstChannel;
  const int last = request.lastChannel;
  if (const int result = CheckBuffer(*buffer, first, last)) return result;
  const tCRect active = buffer->activeRect;
  const int dw = active.right - active.left;
  const int dh = active.bottom - active.top;
  // The loops below write without further range checks, so the active rectangle must lie wholly
  // inside the buffer.
  if (dw < 1 || dh < 1 || active.left < 0 || active.top < 0 || active.right > buffer->width ||
      active.bottom > buffer->height) {
    return kResultBadParameter;
  }
  const int width = cells.GetWidth();
  const int height = cells.GetHeight();
  if (width <= 0 || height <= 0 || !IsKnownFormat(buffer->pixelFormat)) return kResultSuccess;
  const bool wide = IsWide(buffer->pixelFormat);
  const int pixelBytes = buffer->planes * buffer->bytesPerPlane;
  const int64_t sx = Step(width, dw);
  const int64_t sy = Step(height, dh);
  const auto Colour = [&cells](int64_t x, int64_t y) -> PixelARGB {
    const CPaintCell* c = cells.PeekCell(static_cast<int>(x), static_cast<int>(y));
    return c ? c->colour : 0;
  };

  if (UsesBoxes(sx, sy) && !request.sampling) {
    for (int i = 0; i < dh; ++i) {
      const SSpan rows = BoxSpan(sy, i, height);
      uint8_t* pixel = buffer->GetPixelAddress(0, i);
      for (int j = 0; j < dw; ++j, pixel += pixelBytes) {
        const SSpan columns = BoxSpan(sx, j, width);
        SPaintCellBoxSum sum;
        for (int64_t y = rows.begin; y < rows.end; ++y) {
          for (int64_t x = columns.begin; x < columns.end; ++x) {
            if (const CPaintCell* c = cells.PeekCell(static_cast<int>(x), static_cast<int>(y))) {
              sum.AddColour(c->colour);
            }
          }
        }
        // Counts the whole box, including the missing cells that added nothing to the sum.
        const uint64_t n =
            static_cast<uint64_t>((rows.end - rows.begin) * (columns.end - columns.begin));
        WritePixel(BoxAverage(sum, n, wide), pixel, *buffer, first, last);
      }
    }
    cells.ReleaseTiles();
    return kResultSuccess;
  }

  const int64_t offX = InterpolationOffset(sx);
  const int64_t offY = InterpolationOffset(sy);
  for (int i = 0; i < dh; ++i) {
    const SAxis row = Position(sy, i, offY);
    // There is no row to blend with before the first position or past the last cell, so the lower
    // pair then repeats the upper one and wy has no effect.
    const bool lastRow = row.before || row.cell >= height - 1;
    const uint16_t wy = SmoothWeight16(row.fraction);
    uint8_t* pixel = buffer->GetPixelAddress(0, i);
    for (int j = 0; j < dw; ++j, pixel += pixelBytes) {
      const SAxis col = Position(sx, j, offX);
      // The same rule for columns: at either edge x1 stays on the cell itself. With width 10, cell
      // 9 pairs with 9 and cell 8 with 9.
      const int64_t x1 = !col.before && col.cell < width - 1 ? col.cell + 1 : col.cell;
      const PixelARGB tl = Colour(col.cell, row.cell);
      const PixelARGB tr = Colour(x1, row.cell);
      const PixelARGB bl = lastRow ? tl : Colour(col.cell, row.cell + 1);
      const PixelARGB br = lastRow ? tr : Colour(x1, row.cell + 1);
      const uint16_t wx = SmoothWeight16(col.fraction);
      // A 16-bit buffer blends widened colours with the full weights, so it can receive levels
      // between two 8-bit ones. The 8-bit blend takes the weights' upper byte, 0x8000 becoming
      // 0x80.
      const SChannels sample =
          wide ? FromPixel64(BilinearPixel64(Widen(tl), Widen(tr), Widen(bl), Widen(br), wx, wy))
               : FromPixel(BilinearPixel(tl, tr, bl, br, wx >> 8, wy >> 8));
      WritePixel(sample, pixel, *buffer, first, last);
    }
  }
  cells.ReleaseTiles();
  return kResultSuccess;
}
