/*
 * Holds a store of stamps' rows to its rules: room is kept under a stamp's number and nib, found
 * again only for that number and a bitwise equal nib, and refused once a stroke has too many rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/InkStampReaches.h"

namespace {

CInkStampReaches::SNib NibAt(float x) {
  return {{10, 20, 50, 23}, x, 30.5f, 20.0f, 1.0f, 0.0f, 65535.0f, 4.7f, 1.0f, 0, 1, nullptr};
}

TEST(InkStampReachesTest, OnlyTheSameNibInEveryWordFindsTheRowsItKept) {
  CInkStampReaches reaches;
  int* kept = reaches.Keep(4, NibAt(31.25f));
  ASSERT_NE(kept, nullptr);
  for (int i = 0; i < 6; ++i) kept[i] = 100 + i;
  const int* found = reaches.Find(4, NibAt(31.25f));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found[5], 105);
  // A nib a float's last bit away, or at zero of the other sign, reaches
  // other cells, and another stamp kept nothing.
  EXPECT_EQ(reaches.Find(4, NibAt(std::nextafter(31.25f, 32.0f))), nullptr);
  ASSERT_NE(reaches.Keep(5, NibAt(0.0f)), nullptr);
  // 0.0f and -0.0f compare equal as floats, so a null here needs the nibs compared by their bits.
  EXPECT_EQ(reaches.Find(5, NibAt(-0.0f)), nullptr);
  EXPECT_EQ(reaches.Find(3, NibAt(31.25f)), nullptr);
  EXPECT_EQ(reaches.Find(-1, NibAt(31.25f)), nullptr);
  reaches.Clear();
  EXPECT_EQ(reaches.Find(4, NibAt(31.25f)), nullptr);
}

TEST(InkStampReachesTest, AStrokeKeepsNoMoreThanItsRowsAllow) {
  CInkStampReaches reaches;
  CInkStampReaches::SNib tall = NibAt(1.0f);
  // Each such nib spans 1048576 rows: two stamps fit, and a third, which would make 3145728, gets
  // null while stamp 1 can still be found.
  tall.rect = {0, 0, 10, 1 << 20};
  ASSERT_NE(reaches.Keep(0, tall), nullptr);
  ASSERT_NE(reaches.Keep(1, tall), nullptr);
  EXPECT_EQ(reaches.Keep(2, tall), nullptr);
  EXPECT_EQ(reaches.Find(2, tall), nullptr);
  EXPECT_NE(reaches.Find(1, tall), nullptr);
}

}  // namespace
