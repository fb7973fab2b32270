#pragma once
#include <algorithm>

#include "framework/base/FloatRounding.h"
#include "framework/base/Geometry.h"

// The rows a piece of a stroke covers, from its four corners: the old and
// new left edges and the old and new right edges. A side that lies flat
// along a row only grazes that row, which is then left out.
struct SQuadRows {
  SQuadRows(tCPointF oldLeft, tCPointF oldRight, tCPointF newLeft, tCPointF newRight,
            int mapHeight) {
    const bool leftFlat = oldLeft.y == newLeft.y;
    const bool rightFlat = oldRight.y == newRight.y;
    top = (leftFlat && newLeft.y < newRight.y) || (rightFlat && newRight.y < newLeft.y);
    bottom = (leftFlat && newLeft.y > newRight.y) || (rightFlat && newRight.y > newLeft.y);
    float y[4] = {oldLeft.y, oldRight.y, newLeft.y, newRight.y};
    std::sort(y, y + 4);
    for (int i = 0; i < 4; ++i) sorted[i] = y[i];
    first = RoundHalfEvenToInt(std::max(0.0f, y[0] + (top ? 0.0f : 0.5f)));
    end = std::min(mapHeight, RoundHalfEvenToInt(y[3] + (bottom ? 1.0f : 0.5f)));
  }

  bool top;
  bool bottom;
  float sorted[4];
  int first;
  int end;  // exclusive
};
