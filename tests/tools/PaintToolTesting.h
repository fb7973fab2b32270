#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "paint/cells/TransitTile.h"
#include "tests/tools/base/FillTesting.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/ToolPaintSource.h"

// The paint colour the tools read, as the backbone would hold it.
class CColourSource : public CToolPaintSource {
 public:
  explicit CColourSource(PixelARGB colour) : colour(colour) { SetToolPaintSource(this); }
  ~CColourSource() { SetToolPaintSource(nullptr); }
  PixelARGB GetCurrentColour() override { return colour; }
  float GetCurrentMetallic() override { return 0.0f; }
  void SetCurrentColour(PixelARGB value) override { colour = value; }
  void SetCurrentMetallic(float) override {}
  PixelARGB colour;
};

// A pen as a drag gives it: its pressure, altitude (1 upright) and azimuth.
struct SPenPose {
  float pressure = 0.8f;
  float tilt = 1.0f;
  float rotation = 0.0f;
};

inline SStrokePoint PoseAt(float x, float y, const SPenPose& pose) {
  SStrokePoint p = PenAt(x, y, pose.pressure);
  p.tilt = pose.tilt;
  p.rotation = pose.rotation;
  return p;
}

// A live drag from a to b, samples 2.5 cells and 8 ms apart, through the
// whole stroke input of the tool, as the canvas hands it pen samples.
inline void DragStroke(platform::headless::HeadlessPlatform& headless, CToolBase& tool,
                       CStrokeCanvas& canvas, const SStrokeTarget& target, tCPointF a, tCPointF b,
                       const SPenPose& pose = {}) {
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  const int steps = std::max(1, static_cast<int>(length / 2.5f));
  ASSERT_EQ(tool.StrokeStart(&canvas, target, PoseAt(a.x, a.y, pose)), 0);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    headless.GetClock().AdvanceMilliseconds(8);
    SStrokePoint p = PoseAt(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, pose);
    ASSERT_EQ(tool.StrokePoint(&canvas, target, &p, 1), 0);
  }
  ASSERT_EQ(tool.StrokeEnd(&canvas, target, PoseAt(b.x, b.y, pose)), 0);
}

// The sum of one channel over every cell of the bed.
template <class Channel>
long long SumCells(SPaintBed& bed, Channel channel) {
  long long sum = 0;
  const tCRect b = bed.cells.GetBounds();
  for (int y = 0; y < b.bottom; ++y) {
    for (int x = 0; x < b.right; ++x) sum += channel(bed.Cell(x, y));
  }
  return sum;
}

// The transit coverage of one cell, 0 where no tile is.
inline int TransitAt(CPaintCellMap& map, int x, int y) {
  CTransitTile* tile = map.GetTransitTile(map.GetTileIndex(x, y), 1);
  if (!tile) return 0;
  CImNav16 nav(tile);
  return nav.GetRow(y & 127)[x & 127];
}
