/*
 * Builds regions from rectangles and checks both the exact list and the bounds after adding,
 * subtracting, clipping and moving. A region keeps its rectangles disjoint and its bounds equal to
 * their union, or all zero when it has none. List order matters in the comparisons: existing
 * rectangles keep their place, and new pieces follow in the order in which cutting produces them.
 * Changing calls answer 0 on success and 5 when memory runs out, except IntersectRect, which tells
 * whether anything is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/base/MemHooks.h"
#include "framework/imaging/Region.h"
#include "tests/framework/imaging/RectPrinter.h"

namespace {

using Rects = std::vector<tCRect>;

// Uses EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a value.
CRegion RegionOf(const Rects& rects) {
  CRegion region;
  for (const tCRect& r : rects) EXPECT_EQ(region.AddRect(r), 0);
  return region;
}

// A new rectangle loses whatever is already covered, and listed ones that it covers entirely are
// removed. In the case across two, {2, 4, 8, 6} is cut to {4, 4, 8, 6} by the first rectangle and
// to {4, 4, 6, 6} by the second.
TEST(CRegionAddRect, KeepsOldRectanglesWholeAndCutsTheNewOne) {
  struct Case {
    const char* name;
    Rects added;
    Rects list;
    tCRect bounds;
  };
  const Case cases[] = {
      {"overlap cuts the second",
       {{0, 0, 10, 10}, {5, 5, 15, 15}},
       {{0, 0, 10, 10}, {5, 10, 15, 15}, {10, 5, 15, 10}},
       {0, 0, 15, 15}},
      {"inside one changes nothing",
       {{0, 0, 10, 10}, {2, 2, 5, 5}},
       {{0, 0, 10, 10}},
       {0, 0, 10, 10}},
      {"covering several replaces them",
       {{0, 0, 2, 2}, {4, 4, 6, 6}, {20, 0, 22, 2}, {0, 0, 10, 10}},
       {{20, 0, 22, 2}, {0, 0, 10, 10}},
       {0, 0, 22, 10}},
      {"empty is ignored", {{0, 0, 0, 5}, {1, 1, 1, 1}}, {}, {0, 0, 0, 0}},
      {"empty after a rectangle", {{1, 1, 3, 3}, {0, 0, 0, 5}}, {{1, 1, 3, 3}}, {1, 1, 3, 3}},
      {"disjoint ones are appended",
       {{0, 0, 2, 2}, {5, 5, 6, 6}},
       {{0, 0, 2, 2}, {5, 5, 6, 6}},
       {0, 0, 6, 6}},
      // Pieces are cut by every listed rectangle in turn.
      {"across two",
       {{0, 0, 4, 10}, {6, 0, 10, 10}, {2, 4, 8, 6}},
       {{0, 0, 4, 10}, {6, 0, 10, 10}, {4, 4, 6, 6}},
       {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    const CRegion region = RegionOf(c.added);
    EXPECT_EQ(RectsOf(region.GetRectList()), c.list) << c.name;
    EXPECT_EQ(region.GetBounds(), c.bounds) << c.name;
  }
}

// The remainders spread 40 rectangles over a small area, so many overlap, and the same set arises
// on each run.
TEST(CRegionAddRect, RectanglesStayDisjointOverManyAdds) {
  CRegion region;
  for (int i = 0; i < 40; ++i) {
    const int x = (i * 7) % 23, y = (i * 11) % 19;
    ASSERT_EQ(region.AddRect({x, y, x + 3 + i % 5, y + 2 + i % 4}), 0);
  }
  const Rects rects = RectsOf(region.GetRectList());
  int64_t area = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_FALSE(rects[i].left == rects[i].right || rects[i].top == rects[i].bottom);
    area += int64_t{rects[i].right - rects[i].left} * (rects[i].bottom - rects[i].top);
    // Strict comparison lets neighbours share an edge; only a common area counts as overlap.
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const bool overlap =
          std::max(rects[i].left, rects[j].left) < std::min(rects[i].right, rects[j].right) &&
          std::max(rects[i].top, rects[j].top) < std::min(rects[i].bottom, rects[j].bottom);
      EXPECT_FALSE(overlap) << i << " " << j;
    }
  }
  // The area is that of the union, counted pixel by pixel.
  int64_t pixels = 0;
  // The largest right edge is 22 + 7 = 29 and the largest bottom edge 18 + 5 = 23, so a 40 x 40
  // grid holds every rectangle.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      bool inside = false;
      for (int i = 0; i < 40 && !inside; ++i) {
        // Repeats the formulas of the adding loop; both must change together.
        const int rx = (i * 7) % 23, ry = (i * 11) % 19;
        inside = x >= rx && x < rx + 3 + i % 5 && y >= ry && y < ry + 2 + i % 4;
      }
      pixels += inside;
    }
  }
  // Disjointness alone would not notice a lost piece; the equal area does.
  EXPECT_EQ(area, pixels);
}

// Bounds have to be rebuilt from what remains: once {0, 0, 2, 2} is covered and gone, they shrink
// from {0, 0, 9, 9} to {5, 5, 9, 9}.
TEST(CRegionSubtract, CutsAndRecomputesTheBounds) {
  struct Case {
    const char* name;
    Rects start;
    Rects subtracted;
    Rects list;
    tCRect bounds;
  };
  const Case cases[] = {
      {"hole",
       {{0, 0, 10, 10}},
       {{2, 2, 8, 8}},
       {{0, 0, 10, 2}, {0, 8, 10, 10}, {0, 2, 2, 8}, {8, 2, 10, 8}},
       {0, 0, 10, 10}},
      {"covered one goes, bounds shrink",
       {{0, 0, 2, 2}, {5, 5, 9, 9}},
       {{-1, -1, 3, 3}},
       {{5, 5, 9, 9}},
       {5, 5, 9, 9}},
      {"disjoint changes nothing", {{0, 0, 2, 2}}, {{5, 5, 9, 9}}, {{0, 0, 2, 2}}, {0, 0, 2, 2}},
      {"empty changes nothing", {{0, 0, 2, 2}}, {{1, 1, 1, 2}}, {{0, 0, 2, 2}}, {0, 0, 2, 2}},
      {"right half",
       {{0, 0, 10, 4}, {0, 6, 10, 8}},
       {{5, -5, 20, 20}},
       {{0, 0, 5, 4}, {0, 6, 5, 8}},
       {0, 0, 5, 8}},
  };
  for (const Case& c : cases) {
    CRegion one = RegionOf(c.start);
    for (const tCRect& r : c.subtracted) EXPECT_EQ(one.SubtractRect(r), 0);
    EXPECT_EQ(RectsOf(one.GetRectList()), c.list) << c.name;
    EXPECT_EQ(one.GetBounds(), c.bounds) << c.name;

    // Subtracting a region of the same rectangles gives the same list.
    CRegion two = RegionOf(c.start);
    ASSERT_EQ(two.SubtractRegion(RegionOf(c.subtracted)), 0);
    EXPECT_EQ(RectsOf(two.GetRectList()), c.list) << c.name;
    EXPECT_EQ(two.GetBounds(), c.bounds) << c.name;
  }
}

// Here the list being walked is also the list being cut. With three rectangles, skipping one as
// the list shrinks would leave a remainder.
TEST(CRegionSubtract, ARegionFromItselfLeavesNothing) {
  CRegion region = RegionOf({{0, 0, 2, 2}, {3, 0, 5, 2}, {6, 0, 8, 2}});
  EXPECT_EQ(region.SubtractRegion(region), 0);
  EXPECT_EQ(region.GetRectList().GetCount(), 0);
  EXPECT_EQ(region.GetBounds(), tCRect());
}

// The answer is 1 when some part remains and 0 when the region ends up empty. A rectangle that
// only touches the clip would be left with zero width, so it is removed.
TEST(CRegionIntersectRect, ClipsRemovesAndAnswers) {
  struct Case {
    const char* name;
    Rects start;
    tCRect clip;
    int answer;
    Rects list;
    tCRect bounds;
  };
  const Case cases[] = {
      {"misses every part", {{0, 0, 2, 2}, {4, 4, 6, 6}}, {10, 10, 20, 20}, 0, {}, {0, 0, 0, 0}},
      {"clips one, keeps one inside",
       {{0, 0, 4, 4}, {5, 5, 6, 6}},
       {2, 2, 8, 8},
       1,
       {{2, 2, 4, 4}, {5, 5, 6, 6}},
       {2, 2, 6, 6}},
      {"touching edge removes", {{0, 0, 4, 4}}, {4, 0, 8, 4}, 0, {}, {0, 0, 0, 0}},
      // Nothing lies inside an empty rectangle.
      {"empty clip", {{0, 0, 4, 4}}, {1, 1, 1, 3}, 0, {}, {0, 0, 0, 0}},
      {"empty region", {}, {0, 0, 4, 4}, 0, {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CRegion region = RegionOf(c.start);
    EXPECT_EQ(region.IntersectRect(c.clip), c.answer) << c.name;
    EXPECT_EQ(RectsOf(region.GetRectList()), c.list) << c.name;
    EXPECT_EQ(region.GetBounds(), c.bounds) << c.name;
  }
}

TEST(CRegion, OffsetCopyAddRegionAndGetRects) {
  CRegion region = RegionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
  region.Offset({3, -2});
  EXPECT_EQ(RectsOf(region.GetRectList()), (Rects{{3, -2, 13, 8}, {8, 8, 18, 13}, {13, 3, 18, 8}}));
  EXPECT_EQ(region.GetBounds(), tCRect(3, -2, 18, 13));

  CRegion empty;
  // Moving an empty region must keep its bounds at zero, not shift them to {3, 3, 3, 3}.
  empty.Offset({3, 3});
  EXPECT_EQ(empty.GetBounds(), tCRect());

  const CRegion copy(region);
  EXPECT_EQ(RectsOf(copy.GetRectList()), RectsOf(region.GetRectList()));
  EXPECT_EQ(copy.GetBounds(), region.GetBounds());

  CRegion sum(tCRect{0, 0, 4, 4});
  EXPECT_EQ(sum.AddRegion(RegionOf({{2, 0, 6, 4}, {10, 10, 11, 11}})), 0);
  EXPECT_EQ(RectsOf(sum.GetRectList()), (Rects{{0, 0, 4, 4}, {4, 0, 6, 4}, {10, 10, 11, 11}}));
  // Adding a region to itself reads the list while changing it; the count has to stay at 3.
  EXPECT_EQ(sum.AddRegion(sum), 0);
  EXPECT_EQ(sum.GetRectList().GetCount(), 3);

  tCArray<tCRect> out;
  // The output array starts with an unrelated rectangle to show that GetRects replaces the
  // contents and does not append.
  out.Add({9, 9, 9, 9});
  EXPECT_EQ(sum.GetRects(out), 0);
  EXPECT_EQ(RectsOf(out), RectsOf(sum.GetRectList()));

  sum.Clear();
  EXPECT_EQ(sum.GetRectList().GetCount(), 0);
  // Clear also gives the memory back, not just the count.
  EXPECT_EQ(sum.GetRectList().GetCapacity(), 0);
  EXPECT_EQ(sum.GetBounds(), tCRect());
}

// Memory that runs out part-way leaves disjoint rectangles and bounds that
// are their union.
TEST(CRegion, OutOfMemoryReportsFiveAndKeepsBoundsTrue) {
  CRegion region(tCRect{0, 0, 10, 10});
  // The hooks are global, so they are saved here and restored before the checks; otherwise later
  // code and tests would run without memory.
  const tCMemHooks saved = gMemHooks;
  gMemHooks.reallocate = [](void*, size_t) -> void* { return nullptr; };
  gMemHooks.allocate = [](size_t) -> void* { return nullptr; };
  const int added = region.AddRect({5, 5, 15, 15});
  // A hole turns one rectangle into four, so this subtraction needs room that the failing hooks
  // refuse.
  const int subtracted = region.SubtractRect({2, 2, 8, 8});
  gMemHooks = saved;
  EXPECT_EQ(added, 5);
  EXPECT_EQ(subtracted, 5);
  // Which pieces survive is left open, so the bounds are compared with the union of the actual
  // list. Starting at element 0 requires at least one remaining rectangle.
  tCRect bounds = region.GetRectList()[0];
  for (int i = 1; i < region.GetRectList().GetCount(); ++i)
    bounds = bounds.Union(region.GetRectList()[i]);
  EXPECT_EQ(region.GetBounds(), bounds);
}

}  // namespace
