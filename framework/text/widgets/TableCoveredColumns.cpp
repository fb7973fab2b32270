#include "framework/text/widgets/TableCoveredColumns.h"

#include <algorithm>

#include "framework/text/widgets/TablePixels.h"

std::pair<int, int> CoveredColumns(uint8_t* textPixels, const CImage& text) {
  const int width = text.GetWidth();
  int first = width;
  int last = -1;
  for (int y = 0; y < text.GetHeight(); ++y) {
    const uint32_t* in = PixelRow(textPixels, text, y);
    // Sixteen and four pixels without alpha at a time, then the one that
    // has some.
    int x = 0;
    while (x + 16 <= first && !AnyAlphaInSixteen(in + x)) x += 16;
    while (x + 4 <= first && !AnyAlphaInFour(in + x)) x += 4;
    for (; x < first; ++x)
      if (in[x] >> 24) {
        first = x;
        break;
      }
    // The row has no ink left of x: a row above the glyphs is not looked
    // at a second time from the right.
    const int seen = std::max(last, x - 1);
    int end = width;
    while (end - 16 > seen && !AnyAlphaInSixteen(in + end - 16)) end -= 16;
    while (end - 4 > seen && !AnyAlphaInFour(in + end - 4)) end -= 4;
    for (x = end - 1; x > seen; --x)
      if (in[x] >> 24) {
        last = x;
        break;
      }
  }
  return last < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}
