#pragma once
#include <algorithm>
#include <cstdint>

// What one line of the table's content image holds outside what was drawn
// into it: every pixel outside [left, right) is clear, a value of alpha 0.
// Drawing that would write clear there skips those pixels, and a paint lays
// only the row background there, which is what the clear pixels give. A
// line whose pixels are not known is one span over its whole width.
struct STableInkSpan {
  int left = 0;
  int right = 0;
  uint32_t clear = 0;

  bool IsEmpty() const { return right <= left; }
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
