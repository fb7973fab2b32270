/*
 * Moves colour samples between a filter's plane buffer and the cells of a paint map, in either
 * direction. ApplyFilterBuffer checks the request, clips it to the map, trims the buffer in
 * proportion and then walks both row by row through ReadPixel or WritePixel. A buffer of another
 * size goes to ExportToFilterBuffer instead. That function takes its target from the buffer's
 * active rectangle, so the rectangle has to be set before the call.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/Result.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/FilterBufferSamples.h"
#include "paint/layers/PaintCellFilterBuffer.h"
#include "plugins/ChannelRequest.h"
#include "plugins/PSFilterImageBuffer.h"

using namespace filter_buffer;

namespace {

// Plain mean of the three channels, rounded down and without regard to alpha: 200, 100 and 51 give
// 351 / 3 = 117.
uint32_t GrayOf(PixelARGB c) { return (((c >> 16) & 0xFFu) + ((c >> 8) & 0xFFu) + (c & 0xFFu)) / 3; }

// One pixel of the cells into the buffer; a missing cell reads as empty.
void ReadPixel(const CPaintCell* cell, uint8_t* pixel, const CPSFilterImageBuffer& buffer,
               int first, int last) {
  const PixelARGB colour = cell ? cell->colour : 0;
  const bool wide = IsWide(buffer.pixelFormat);
  const int bytes = buffer.bytesPerPlane;
  const uint32_t alpha = colour >> 24;
  if (IsGray(buffer.pixelFormat)) {
    // Two planes take gray and then alpha, bytesPerPlane apart. A single plane takes what first
    // selects: gray for 0, otherwise alpha.
    if (buffer.planes == 2) {
      WriteSample(pixel, wide, FromByte(GrayOf(colour), wide));
      WriteSample(pixel + bytes, wide, FromByte(alpha, wide));
    } else {
      WriteSample(pixel, wide, FromByte(first == 0 ? GrayOf(colour) : alpha, wide));
    }
    return;
  }
  for (int plane = first; plane <= last; ++plane, pixel += bytes) {
    // A cell has no channel for planes past 3. The loop's step still runs on continue, so the
    // pointer keeps pace with the plane number.
    if (plane > 3) continue;
    const uint32_t value = alpha ? (colour >> PlaneShift(plane)) & 0xFFu : 0;
    WriteSample(pixel, wide, FromByte(value, wide));
  }
}

// One pixel of the buffer into the cells. Gray and alpha together replace
// the whole cell, creating no tile for a transparent one; every other write
// changes only the colour of a cell whose tile it creates.
void WritePixel(CPaintCellNav& nav, const uint8_t* pixel, const CPSFilterImageBuffer& buffer,
                int first, int last) {
  const bool wide = IsWide(buffer.pixelFormat);
  const int bytes = buffer.bytesPerPlane;
  if (IsGray(buffer.pixelFormat) && buffer.planes == 2) {
    const uint32_t gray = ToByte(ReadSample(pixel, wide), wide);
    const uint32_t alpha = ToByte(ReadSample(pixel + bytes, wide), wide);
    nav.WriteCell(CPaintCell{alpha << 24 | gray * 0x010101u, 0, 0, 0});
    return;
  }
  CPaintCell* cell = nav.NextCell(1);
  if (!cell) return;
  if (IsGray(buffer.pixelFormat)) {
    const uint32_t value = ToByte(ReadSample(pixel, wide), wide);
    // A gray write makes the cell opaque, while an alpha write keeps its colour: on 0xFF102030 a
    // value of 0x40 gives 0xFF404040 or 0x40102030.
    cell->colour = first == 0 ? 0xFF000000u | value * 0x010101u
                              : (cell->colour & 0x00FFFFFFu) | value << 24;
    return;
  }
  for (int plane = first; plane <= last; ++plane, pixel += bytes) {
    if (plane > 3) continue;
    const int shift = PlaneShift(plane);
    const uint32_t value = ToByte(ReadSample(pixel, wide), wide);
    cell->colour = (cell->colour & ~(0xFFu << shift)) | value << shift;
  }
}

}  // namespace

int ApplyFilterBuffer(CPaintCellMap& map, const SChannelRequest& request, int toCells) {
  CPSFilterImageBuffer* buffer = request.buffer;
  if (!buffer) return kResultBadParameter;
  const int first = request.firstChannel;
  const int last = request.lastChannel;
  if (const int result = CheckBuffer(*buffer, first, last)) return result;
  const tCRect& r = request.rect;
  // Subtracted in 64 bits, since the distance between two far-apart int edges can overflow an int.
  const int64_t requestWidth = int64_t{r.right} - r.left;
  const int64_t requestHeight = int64_t{r.bottom} - r.top;
  if (requestWidth <= 0 || requestHeight <= 0) return kResultBadParameter;
  const bool sameSize = requestWidth == buffer->width && requestHeight == buffer->height;
  if (toCells && !sameSize) return kResultBadParameter;
  if (!IsKnownFormat(buffer->pixelFormat)) return kResultSuccess;

  // The request clipped to the map, and the buffer cut alike.
  const tCRect bounds = map.GetBounds();
  const int64_t left = std::max<int64_t>(r.left, bounds.left);
  const int64_t top = std::max<int64_t>(r.top, bounds.top);
  const int64_t right = std::min<int64_t>(r.right, bounds.right);
  const int64_t bottom = std::min<int64_t>(r.bottom, bounds.bottom);
  if (right <= left || bottom <= top) return kResultSuccess;
  const double scaleX = static_cast<double>(buffer->width) / static_cast<double>(requestWidth);
  const double scaleY = static_cast<double>(buffer->height) / static_cast<double>(requestHeight);
  const auto Cut = [](double v) { return static_cast<int>(std::lround(v)); };
  // Each clipped edge is scaled to buffer pixels. A request of 0..100 on a map of 20..80 with a
  // buffer 50 wide has scale 0.5 and keeps pixels 10 to 50 - 20 * 0.5 = 40.
  const tCRect bufferRect{Cut((left - r.left) * scaleX), Cut((top - r.top) * scaleY),
                          Cut(buffer->width - (r.right - right) * scaleX),
                          Cut(buffer->height - (r.bottom - bottom) * scaleY)};
  // Rounding can leave nothing of a thin overlap: cells 500..510 of a request 0..1000 wide, in a
  // buffer 10 wide, give 5 for both edges.
  if (bufferRect.right <= bufferRect.left || bufferRect.bottom <= bufferRect.top) {
    return kResultSuccess;
  }
  buffer->SetActiveRect(bufferRect);
  const tCRect cells{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                     static_cast<int>(bottom)};
  CPaintCellNav nav(&map, &cells);
  // Just reads get here with another size, as such a write was refused above.
  if (!sameSize) return ExportToFilterBuffer(nav, request);

  const tCRect& active = buffer->activeRect;
  const int width = std::min(nav.GetWidth(), active.right - active.left);
  const int height = std::min(nav.GetHeight(), active.bottom - active.top);
  const int pixelBytes = buffer->planes * buffer->bytesPerPlane;
  const bool wholeCells = IsGray(buffer->pixelFormat) && buffer->planes == 2;
  for (int i = 0; i < height; ++i) {
    uint8_t* pixel = buffer->GetPixelAddress(0, i);
    // The flag is set for the writes that go through NextCell(1). Gray with alpha passes false,
    // because WriteCell makes no tile for a transparent pixel.
    nav.Seek(0, i, toCells && !wholeCells);
    for (int j = 0; j < width; ++j, pixel += pixelBytes) {
      if (toCells) {
        WritePixel(nav, pixel, *buffer, first, last);
      } else {
        ReadPixel(nav.NextCell(0), pixel, *buffer, first, last);
      }
    }
  }
  nav.ReleaseTiles();
  return kResultSuccess;
}
