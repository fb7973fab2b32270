#pragma once

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"

// An area of pixels: a list of pairwise disjoint, non-empty rectangles in
// the order they were added, with their bounding rectangle ((0, 0, 0, 0)
// when the list is empty). Rectangles already in the list are never cut: a
// new one is stored whole where it covers older ones and cut into pieces
// around the others. Rectangles given to a region must have left <= right
// and top <= bottom; empty ones (zero width or height) are ignored.
//
// Growing operations return 0, or 5 when memory runs out; the region then
// keeps what was done so far, its bounds the union of its list.
class CRegion : public tCBaseObject {
 public:
  CRegion() = default;
  explicit CRegion(const tCRect& rect);
  // An empty region when the copy cannot be had.
  CRegion(const CRegion& other);
  CRegion& operator=(const CRegion&) = delete;
  ~CRegion() override = default;

  // Bounds (0, 0, 0, 0), the list freed.
  void Clear();

  // Nothing is added for an empty rectangle or one the region covers.
  int AddRect(const tCRect& rect);
  // The other region's rectangles one by one; stops at the first failure.
  int AddRegion(const CRegion& other);
  int SubtractRect(const tCRect& rect);
  int SubtractRegion(const CRegion& other);
  // Clips the region to the rectangle: 1 when something remains, else 0.
  int IntersectRect(const tCRect& rect);
  void Offset(tCPoint d);
  void UpdateBounds();
  // The rectangles in list order, the out array resized to their count.
  int GetRects(tCArray<tCRect>& out) const;

  const tCRect& GetBounds() const { return m_bounds; }
  const tCArray<tCRect>& GetRectList() const { return m_rects; }

 private:
  // Removes the rectangles the cut covers and cuts the others around it;
  // changed is set when the list changed. Bounds are left to the caller.
  int CutAway(const tCRect& cut, bool* changed);
  // Appends r's pieces outside every rectangle of the list.
  int AddPiecesAround(const tCRect& r);

  tCRect m_bounds;
  tCArray<tCRect> m_rects;
};
