/*
 * Paints an opaque picture whose colour depends on the column alone, so copies stacked vertically
 * join without a seam.
 */
#include "resources/grain/ScrollTrack.h"

#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr PixelARGB kGroove = 0xFF2A2A2Au;
constexpr PixelARGB kEdge = 0xFF4A4A4Au;

}  // namespace

CImage* MakeScrollTrack(int width, int height) {
  // Three columns are the fewest that leave a groove pixel between the two edges.
  if (width < 3 || height < 1) return nullptr;
  auto* image = new (std::nothrow) CImage(width, height);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  CImNav nav(image);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) row[x] = x == 0 || x == width - 1 ? kEdge : kGroove;
  }
  return image;
}
