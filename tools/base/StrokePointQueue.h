#pragma once
#include <algorithm>

#include "framework/base/Array.h"
#include "framework/base/Result.h"
#include "framework/base/StrokePoint.h"

// The stroke points a tool has queued and not yet walked past. Points
// leave from the front: they stay in the storage behind a front mark and
// are moved out only once they outnumber the points still queued, so a
// stroke of many known points is not moved again at every step.
class CStrokePointQueue {
 public:
  int GetCount() const { return m_points.GetCount() - m_front; }

  // The index is clamped into the queued points, as the array's is.
  SStrokePoint& operator[](int index) { return m_points.GetData()[m_front + ClampIndex(index)]; }
  const SStrokePoint& operator[](int index) const {
    return m_points.GetData()[m_front + ClampIndex(index)];
  }

  tCResult Add(const SStrokePoint& point) { return m_points.Add(point); }

  tCResult SetSize(int count) {
    Compact();
    return m_points.SetSize(count);
  }

  void RemoveAll() {
    m_points.RemoveAll();
    m_front = 0;
  }

  void RemoveFront(int count) {
    m_front += std::clamp(count, 0, GetCount());
    if (m_front >= GetCount()) Compact();
  }

 private:
  int ClampIndex(int index) const { return std::clamp(index, 0, std::max(GetCount() - 1, 0)); }
  void Compact() {
    m_points.RemoveAt(0, m_front);
    m_front = 0;
  }

  tCArray<SStrokePoint> m_points;
  int m_front = 0;
};
