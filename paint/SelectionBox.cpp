/*
 * Scans the mask cell by cell and grows a box round the values below 0xFF00, offset by the
 * navigator's own rectangle.
 */
#include "paint/SelectionBox.h"

#include <algorithm>
#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

tCRect SelectedCellsBox(CImage16* mask, const tCRect& within) {
  constexpr uint16_t kUnselected = 0xFF00;
  CImNav16 nav(mask, &within);
  if (!nav.IsValid()) return {};
  const tCRect& r = nav.GetRect();
  // Starts inside out, so the first selected cell sets all four sides; a lone cell (3, 4) gives 3,
  // 4, 4, 5.
  tCRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = 0; y < nav.GetHeight(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(nav.GetRowBytesAt(y));
    for (int x = 0; x < nav.GetWidth(); ++x) {
      if (row[x] >= kUnselected) continue;
      box = {std::min(box.left, r.left + x), std::min(box.top, r.top + y),
             std::max(box.right, r.left + x + 1), std::max(box.bottom, r.top + y + 1)};
    }
  }
  return box.left < box.right ? box : tCRect();
}
