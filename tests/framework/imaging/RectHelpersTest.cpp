/*
 * Checks the free rectangle functions against tables of worked figures. Right and bottom edges lie
 * outside a rectangle, so rectangles that only touch do not overlap. Cutting one rectangle by
 * another gives disjoint parts in a fixed order, which the expected lists depend on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/RectHelpers.h"
#include "tests/framework/imaging/RectPrinter.h"

namespace {

// The strips above and below b come first at a's full width, then the left and right pieces
// between them. Strips without area are left out.
TEST(SubtractRect, GivesThePartsOutsideInTheirOrder) {
  struct Case {
    const char* name;
    tCRect a, b;
    std::vector<tCRect> parts;
  };
  const Case cases[] = {
      {"hole in the middle",
       {0, 0, 10, 10},
       {2, 2, 8, 8},
       {{0, 0, 10, 2}, {0, 8, 10, 10}, {0, 2, 2, 8}, {8, 2, 10, 8}}},
      {"b covers a", {2, 2, 4, 4}, {0, 0, 10, 10}, {}},
      {"equal", {1, 1, 5, 5}, {1, 1, 5, 5}, {}},
      {"disjoint", {0, 0, 4, 4}, {6, 6, 9, 9}, {{0, 0, 4, 4}}},
      {"touching edges do not overlap", {0, 0, 4, 4}, {4, 0, 8, 4}, {{0, 0, 4, 4}}},
      {"b over the bottom right", {0, 0, 10, 10}, {5, 5, 15, 15}, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {"b across the middle rows", {0, 0, 10, 10}, {-5, 3, 20, 6}, {{0, 0, 10, 3}, {0, 6, 10, 10}}},
      {"b across the middle columns",
       {0, 0, 10, 10},
       {3, -1, 6, 11},
       {{0, 0, 3, 10}, {6, 0, 10, 10}}},
  };
  for (const Case& c : cases) {
    // A hole strictly inside leaves four parts, the largest number, so the caller's array needs
    // four places.
    tCRect parts[4];
    const int count = SubtractRect(c.a, c.b, parts);
    EXPECT_EQ(std::vector<tCRect>(parts, parts + count), c.parts) << c.name;
  }
}

// The result takes the larger left and top and the smaller right and bottom. For disjoint input
// that gives left 6 and right 4, an inverted rectangle.
TEST(IntersectRects, IsNotNormalised) {
  EXPECT_EQ(IntersectRects({0, 0, 10, 10}, {5, -5, 20, 5}), tCRect(5, 0, 10, 5));
  EXPECT_EQ(IntersectRects({0, 0, 4, 4}, {6, 6, 9, 9}), tCRect(6, 6, 4, 4));
}

// Empty means that two opposite edges are equal. The inverted result of intersecting disjoint
// rectangles is therefore not empty by this test; RectsOverlap answers that question.
TEST(RectTests, EmptyCoverAndOverlapAreTheirFigures) {
  EXPECT_TRUE(RectIsEmpty({3, 0, 3, 5}));
  EXPECT_TRUE(RectIsEmpty({0, 2, 5, 2}));
  EXPECT_FALSE(RectIsEmpty({5, 0, 3, 5}));  // inverted, not empty
  EXPECT_TRUE(RectCovers({0, 0, 10, 10}, {0, 0, 10, 10}));
  EXPECT_FALSE(RectCovers({0, 0, 10, 10}, {0, 0, 11, 10}));
  EXPECT_TRUE(RectsOverlap({0, 0, 5, 5}, {4, 4, 8, 8}));
  EXPECT_FALSE(RectsOverlap({0, 0, 5, 5}, {5, 0, 8, 5}));
  EXPECT_TRUE(RectContains({2, 3, 6, 8}, {2, 3}));
  EXPECT_FALSE(RectContains({2, 3, 6, 8}, {6, 7}));  // right edge outside
  EXPECT_FALSE(RectContains({2, 3, 6, 8}, {5, 8}));  // bottom edge outside
}

// The source is scaled down to fit but never up, then centred. A 100 x 300 source in a 100 x 100
// target becomes 33 wide; the margin (100 - 33) / 2 truncates to 33, so left is 10 + 33 = 43.
TEST(FitRectCentred, CentresOrScalesDown) {
  struct Case {
    tCRect source, target, expected;
  };
  const Case cases[] = {
      {{0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}},
      {{0, 0, 50, 20}, {0, 0, 100, 100}, {25, 40, 75, 60}},
      {{0, 0, 100, 300}, {10, 10, 110, 110}, {43, 10, 76, 110}},
      {{5, 5, 105, 105}, {0, 0, 100, 100}, {0, 0, 100, 100}},
      // An odd margin truncates.
      {{0, 0, 3, 3}, {0, 0, 10, 10}, {3, 3, 6, 6}},
      // An empty source side scales to nothing instead of dividing by 0.
      {{0, 0, 0, 50}, {0, 0, -10, 10}, {0, 5, -10, 5}},
  };
  for (const Case& c : cases) {
    tCRect out;
    FitRectCentred(&out, c.source, c.target);
    EXPECT_EQ(out, c.expected);
  }
}

// These values are exact in binary, so comparing floats for equality works.
TEST(PointMinusFloat, MovesBothAxes) {
  EXPECT_EQ(tCPointF(3.5f, -1.0f) - 0.5f, tCPointF(3.0f, -1.5f));
}

}  // namespace
