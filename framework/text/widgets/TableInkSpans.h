#pragma once
#include <algorithm>
#include <cstdint>

// What one line of the table's content image holds outside what was drawn
// into it: every pixel outside [left, right) is clear, a value of alpha 0.
// Drawing that would write clear there skips those pixels, and a paint lays
// only the row background there, which is what the clear pixels give. A
// line whose pixels are not known is one span over its whole width.
//
// A line placed whole from a kept part (TableCellParts.h) may leave its
// ink there: kept then points at the pixels from left to right, or
// keptAlphas at their alphas for a part that holds clear's colour alone,
// and the content image's own line holds nothing of use until it is
// written out (CTableWidget::WriteKeptLine), which comes before anything
// else that reads or writes that line's pixels. A paint reads the ink
// where it is.
struct STableInkSpan {
  int left = 0;
  int right = 0;
  uint32_t clear = 0;
  const uint32_t* kept = nullptr;
  const uint8_t* keptAlphas = nullptr;

  bool IsEmpty() const { return right <= left; }
  bool IsKept() const { return kept || keptAlphas; }
  // Pixel x of a kept line's ink, counted from left.
  uint32_t KeptPixel(int x) const {
    return kept ? kept[x] : (clear & 0x00FFFFFFu) | static_cast<uint32_t>(keptAlphas[x]) << 24;
  }
  // Pixels from .. to - 1 were written with any values.
  void Widen(int from, int to) {
    if (to <= from) return;
    if (IsEmpty()) {
      left = from;
      right = to;
      return;
    }
    left = std::min(left, from);
    right = std::max(right, to);
  }
};
