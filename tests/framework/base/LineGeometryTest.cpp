/*
 * Checks where a segment or line reaches a given height, where two segments meet, and how far a
 * point lies from a line or segment. The first two report having no answer through kNoCoordinate,
 * which the tests compare exactly.
 */
#include "framework/base/LineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const tCPointF kNone(kNoCoordinate, kNoCoordinate);

}  // namespace

TEST(XAtY, SegmentIncludesEndPointHeightsAndRejectsBeyond) {
  const tCPointF a(0.0f, 0.0f);
  const tCPointF b(10.0f, 20.0f);
  // On this slope x is half of y, so height 5 gives 2.5. Both end heights count as on the segment,
  // and a thousandth beyond either gives no answer.
  const struct {
    float y;
    float expected;
  } cases[] = {
      {0.0f, 0.0f},      {20.0f, 10.0f},  {5.0f, 2.5f},
      {20.001f, kNoCoordinate},           {-0.001f, kNoCoordinate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XAtYOnSegment(a, b, c.y), c.expected) << c.y;
    EXPECT_EQ(XAtYOnSegment(b, a, c.y), c.expected) << c.y;  // either direction
  }
}

TEST(XAtY, LineExtendsBeyondTheEndPoints) {
  EXPECT_EQ(XAtYOnLine({0.0f, 0.0f}, {10.0f, 20.0f}, 40.0f), 20.0f);
  EXPECT_EQ(XAtYOnLine({0.0f, 0.0f}, {10.0f, 20.0f}, -20.0f), -10.0f);
}

// Every x on a horizontal line shares the one height, so there is no single x to return.
TEST(XAtY, HorizontalGivesNoAnswerEvenAtItsOwnHeight) {
  EXPECT_EQ(XAtYOnSegment({0.0f, 5.0f}, {10.0f, 5.0f}, 5.0f), kNoCoordinate);
  EXPECT_EQ(XAtYOnLine({0.0f, 5.0f}, {10.0f, 5.0f}, 5.0f), kNoCoordinate);
}

TEST(SegmentIntersection, Cases) {
  // Touching at one point counts as an intersection, but collinear segments that overlap share
  // many points and give kNone.
  const struct {
    const char* name;
    tCPointF p1, p2, p3, p4;
    tCPointF expected;
  } cases[] = {
      {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, {2, 2}},
      {"crossing, second reversed", {0, 0}, {4, 4}, {4, 0}, {0, 4}, {2, 2}},
      {"touching end points", {0, 0}, {1, 1}, {1, 1}, {2, 0}, {1, 1}},
      {"end point on the other's middle", {0, 0}, {4, 0}, {2, 0}, {2, 3}, {2, 0}},
      {"collinear overlapping", {0, 0}, {4, 0}, {2, 0}, {6, 0}, kNone},
      {"parallel", {0, 0}, {4, 4}, {0, 1}, {4, 5}, kNone},
      {"boxes apart", {0, 0}, {1, 1}, {2, 2}, {3, 0}, kNone},
      {"boxes overlap, lines cross outside", {0, 0}, {4, 4}, {3, 0}, {4, 1}, kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.p3, c.p4), c.expected) << c.name;
}

TEST(Distance, ToLineAndToSegment) {
  const tCPointF a(0.0f, 0.0f);
  const tCPointF b(4.0f, 0.0f);
  EXPECT_FLOAT_EQ(DistanceToLine(a, b, {2.0f, 3.0f}), 3.0f);
  EXPECT_FLOAT_EQ(DistanceToLine(a, b, {10.0f, -3.0f}), 3.0f);  // the line has no ends
  EXPECT_FLOAT_EQ(DistanceToLine({1.0f, 1.0f}, {3.0f, 3.0f}, {3.0f, 1.0f}), std::sqrt(2.0f));
  // With both ends equal there is no direction, so the result is the distance to that point, here
  // 5 from the sides 3 and 4.
  EXPECT_FLOAT_EQ(DistanceToLine(a, a, {3.0f, 4.0f}), 5.0f);

  EXPECT_FLOAT_EQ(DistanceToSegment(a, b, {2.0f, -3.0f}), 3.0f);
  EXPECT_FLOAT_EQ(DistanceToSegment(a, b, {7.0f, 0.0f}), 3.0f);   // beyond b on its line
  // The foot of the perpendicular, x = 7, lies past b, so the distance runs to b itself: 3 across
  // and 4 up give 5, not 4.
  EXPECT_FLOAT_EQ(DistanceToSegment(a, b, {7.0f, 4.0f}), 5.0f);   // nearer end b
  EXPECT_FLOAT_EQ(DistanceToSegment(a, b, {-3.0f, 4.0f}), 5.0f);  // nearer end a
  EXPECT_FLOAT_EQ(DistanceToSegment(a, a, {3.0f, 4.0f}), 5.0f);
}
