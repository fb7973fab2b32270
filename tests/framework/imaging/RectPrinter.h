/*
 * Google Test picks these PrintTo overloads by argument type, so failures show coordinates instead
 * of raw bytes.
 */
#pragma once
#include <ostream>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/Geometry.h"

// Readable points and rectangles in test failures.
inline void PrintTo(const tCPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const tCRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const tCRectF& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Copies the list into a vector, which compares and prints element by element.
inline std::vector<tCRect> RectsOf(const tCArray<tCRect>& list) {
  return std::vector<tCRect>(list.GetData(), list.GetData() + list.GetCount());
}
