#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/tools/base/XFormOverlayTesting.h"

namespace {

// A widget that keeps the rectangles invalidated on it.
class InvalidationWidget : public CWidget {
 public:
  void InvalidateRect(const tCRect& rect, int) override { rects.push_back(rect); }
  std::vector<tCRect> rects;
};

class XFormOverlayHandlesTest : public XFormOverlayTest {
 protected:
  XFormOverlayHandlesTest() { overlay.AttachWidget(&invalidated); }
  bool Covered(tCPointF p) const {
    for (const tCRect& r : invalidated.rects)
      if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return true;
    return false;
  }
  InvalidationWidget invalidated;
};

void ExpectPoint(tCPointF p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-4f);
  EXPECT_NEAR(p.y, y, 1e-4f);
}

TEST_F(XFormOverlayHandlesTest, TheFrameFollowsTheRecordAndItsAreaIsInvalidated) {
  // Bounds 10..50 x 20..40 about (30, 30), twice as wide, a quarter turn,
  // moved by (5, -5); the pivot stays where the record puts it.
  record.scaleX = 2.0f;
  record.rotation = 0.25f;
  record.offset = {5.0f, -5.0f};
  record.pivot = {3.0f, 4.0f};
  Begin();
  invalidated.rects.clear();
  overlay.UpdateHandles(0);
  ASSERT_EQ(overlay.HandlesValid(), 1);
  const tCPointF* points = overlay.GetHandlePoints();
  ExpectPoint(points[0], 45.0f, -15.0f);
  ExpectPoint(points[1], 45.0f, 65.0f);
  ExpectPoint(points[2], 25.0f, 65.0f);
  ExpectPoint(points[3], 25.0f, -15.0f);
  ExpectPoint(points[4], 33.0f, 34.0f);
  // Straight edges take one strip each, 3.25 pixels to either side.
  ASSERT_EQ(invalidated.rects.size(), 4u);
  EXPECT_EQ(invalidated.rects[0], (tCRect{42, -18, 48, 68}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Covered(points[i])) << i;
}

TEST_F(XFormOverlayHandlesTest, ATiltedEdgeIsInvalidatedInStripsThatHugIt) {
  record.rotation = 0.07f;
  record.scaleX = 5.0f;
  Begin();
  invalidated.rects.clear();
  overlay.UpdateHandles(0);
  const tCPointF* points = overlay.GetHandlePoints();
  EXPECT_GT(invalidated.rects.size(), 4u) << "the long edges are cut";
  // No strip is more than the drift of 20 pixels plus the reach across.
  for (const tCRect& r : invalidated.rects)
    EXPECT_LE(std::min(r.right - r.left, r.bottom - r.top), 20 + 7 + 1);
  for (int i = 0; i < 4; ++i) {
    const tCPointF a = points[i];
    const tCPointF b = points[(i + 1) % 4];
    for (int k = 0; k <= 32; ++k) {
      const float t = static_cast<float>(k) / 32.0f;
      EXPECT_TRUE(Covered({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) << i << " at " << t;
    }
  }
}

// The frame erased after any turn leaves nothing of itself behind: every
// pixel its edges and handle pictures drew lies in the area invalidated.
TEST_F(XFormOverlayHandlesTest, EveryPixelTheFrameDrewIsInTheAreaItsEraseInvalidates) {
  auto* corner = new CImage(13, 13, 0);
  CImNav(corner).Fill(0xFFFFFFFFu);
  auto* side = new CImage(11, 9, 0);
  CImNav(side).Fill(0xFFFFFFFFu);
  overlay.SetHandleImages(corner, side);
  record.flags |= XFormRecord::kMayStretch;
  record.bounds = {60.0f, 50.0f, 140.0f, 110.0f};
  const auto covered = [this](int x, int y) {
    for (const tCRect& r : invalidated.rects)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  for (const float turn : {0.0f, 0.125f, 0.25f, 0.5f, 0.8f}) {
    SCOPED_TRACE(turn);
    record.rotation = turn;
    Begin();
    CImage image(200, 160, 0);
    CImNav(&image).Fill(0xFF000000u);
    ASSERT_EQ(overlay.Draw({0, 0, 200, 160}, &image), 0);
    invalidated.rects.clear();
    overlay.EraseHandles(0);
    int drawn = 0, left = 0;
    CImNav pixels(&image);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 200; ++x)
        if (pixels.GetRow(y)[x] != 0xFF000000u) {
          ++drawn;
          left += !covered(x, y);
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(left, 0) << "pixels of the frame left behind";
    overlay.EndTransform(&target, 0);
  }
}

TEST_F(XFormOverlayHandlesTest, AHiddenOverlayHasNoHandles) {
  overlay.UpdateHandles(0);
  EXPECT_EQ(overlay.HandlesValid(), 0) << "no target";
  Begin();
  overlay.SetShown(0, 0);
  invalidated.rects.clear();
  overlay.UpdateHandles(0);
  EXPECT_EQ(overlay.HandlesValid(), 0);
  EXPECT_TRUE(invalidated.rects.empty());
  // Shown again, the frame waits for a quiet second and is not drawn, so
  // there is nothing to erase; a new begin draws it at once, and ending
  // invalidates where it was and forgets it.
  overlay.SetShown(1, 0);
  ASSERT_EQ(overlay.HandlesValid(), 1);
  EXPECT_EQ(overlay.IsChanging(), 1);
  Begin();
  invalidated.rects.clear();
  overlay.EndTransform(&target, 0);
  EXPECT_EQ(overlay.HandlesValid(), 0);
  EXPECT_EQ(invalidated.rects.size(), 4u);
}

}  // namespace
