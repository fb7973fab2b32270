/*
 * Clips rectangles and moves a block of pixels within one buffer, clipping first the source and
 * then its shifted copy so that reads and writes both stay inside.
 */
#include "platform/FrontPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

WindowRect ClipToSize(const WindowRect& rect, int width, int height) {
  const WindowRect clipped{std::max(rect.left, 0), std::max(rect.top, 0),
                           std::min(rect.right, width), std::min(rect.bottom, height)};
  return clipped.IsEmpty() ? WindowRect{} : clipped;
}

void ScrollPixels(uint32_t* pixels, int width, int height, int stride, const WindowRect& source,
                  int dx, int dy) {
  const WindowRect from = ClipToSize(source, width, height);
  if (from.IsEmpty()) return;
  // The read follows this clipped target: columns 0 to 8 of an 8-wide buffer moved by dx 2 give a
  // target of 2 to 8, so six pixels are read from column 0.
  const WindowRect to = ClipToSize(
      {from.left + dx, from.top + dy, from.right + dx, from.bottom + dy}, width, height);
  if (to.IsEmpty()) return;
  const size_t count = static_cast<size_t>(to.right - to.left);
  const auto row = [&](int y) { return pixels + static_cast<ptrdiff_t>(y) * stride; };
  // Rows are taken in the order that reads each before it is overwritten.
  const auto copyRow = [&](int y) {
    // With dy 0 a row is copied onto itself, so the overlap needs memmove.
    std::memmove(row(y) + to.left, row(y - dy) + (to.left - dx), count * sizeof(uint32_t));
  };
  if (dy > 0)
    for (int y = to.bottom - 1; y >= to.top; --y) copyRow(y);
  else
    for (int y = to.top; y < to.bottom; ++y) copyRow(y);
}

}  // namespace platform
