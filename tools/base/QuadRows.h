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
    // Four heights sorted by five exchanges, without a sort's call.
    const float low01 = std::min(oldLeft.y, oldRight.y), high01 = std::max(oldLeft.y, oldRight.y);
    const float low23 = std::min(newLeft.y, newRight.y), high23 = std::max(newLeft.y, newRight.y);
    const float innerLow = std::max(low01, low23), innerHigh = std::min(high01, high23);
    sorted[0] = std::min(low01, low23);
    sorted[1] = std::min(innerLow, innerHigh);
    sorted[2] = std::max(innerLow, innerHigh);
    sorted[3] = std::max(high01, high23);
    first = RoundHalfEvenToInt(std::max(0.0f, sorted[0] + (top ? 0.0f : 0.5f)));
    end = std::min(mapHeight, RoundHalfEvenToInt(sorted[3] + (bottom ? 1.0f : 0.5f)));
  }

  bool top;
  bool bottom;
  float sorted[4];
  int first;
  int end;  // exclusive
};
