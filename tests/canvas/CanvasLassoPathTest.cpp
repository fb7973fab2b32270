/*
 * Checks how a lasso path keeps its points: with the flag 1 an added point moves the end once
 * there is one, an appended point makes the path longer, and a write past the end adds nothing.
 */
#include <gtest/gtest.h>

#include "canvas/CanvasLassoPath.h"

namespace {

TEST(CanvasLassoPath, PointsAreReadClampedToThePathAndTheEndFollowsThePointer) {
  CCanvasLassoPath path;
  EXPECT_EQ(path.GetLassoPoint(0), tCPointF()) << "an empty path";
  path.AddLassoPoint({5, 5}, 1);
  EXPECT_EQ(path.GetLassoCount(), 0) << "no end to move without a start";
  path.BeginLasso({1, 2});
  path.AddLassoPoint({3, 4}, 1);
  path.AddLassoPoint({6, 8}, 1);
  ASSERT_EQ(path.GetLassoCount(), 2) << "the end moves; the start stays";
  EXPECT_EQ(path.GetLassoPoint(0), tCPointF(1, 2));
  EXPECT_EQ(path.GetLassoPoint(1), tCPointF(6, 8));
  path.AppendLassoPoint({9, 9}, 0);
  // Three points are stored, so index 7 reads the last and -1 the first.
  EXPECT_EQ(path.GetLassoPoint(7), tCPointF(9, 9));
  EXPECT_EQ(path.GetLassoPoint(-1), tCPointF(1, 2));
  path.SetLassoPoint(1, {0, 0}, 0);
  path.SetLassoPoint(5, {7, 7}, 0);
  EXPECT_EQ(path.GetLassoPoint(1), tCPointF(0, 0));
  EXPECT_EQ(path.GetLassoCount(), 3);
  path.EndRubberEllipse({0, 0}, {4, 4}, 1);
  EXPECT_EQ(path.GetLassoCount(), 0);
}

}  // namespace
