#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Geometry.h"

// What each row of a live ink stamp's nib reaches, the first and last
// column it gives a value (INT_MAX and -1 for none), kept for the replay at
// pen-up, which measures every live stamp again: a nib that is the same in
// every word reaches the same cells.
class CInkStampReaches {
 public:
  // All that a stamp's reach depends on.
  struct SNib {
    tCRect rect;
    float x, y, half, sine, cosine, cap, theta, aspect;
    int flat, softEdge;
    const void* mask;
  };

  // Forgets every stamp's rows.
  void Clear();
  // Room for the rows of live stamp index with this nib, first columns
  // then last ones, each rect's height long, for its bands to fill; null
  // where more rows than a stroke keeps would be needed.
  int* Keep(int index, const SNib& nib);
  // The rows kept for live stamp index, when its nib was this one; else
  // null.
  const int* Find(int index, const SNib& nib) const;

 private:
  struct SStamp {
    SNib nib;
    bool kept = false;
    size_t at = 0;
  };
  std::vector<SStamp> m_stamps;
  std::vector<int> m_rows;
};
