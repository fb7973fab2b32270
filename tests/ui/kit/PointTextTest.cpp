/*
 * Checks that both point formatters replace the string's old text and write floats in short form:
 * 2.0f as "2", -1e20f as "-1e+20".
 */
#include "ui/kit/PointText.h"

#include <gtest/gtest.h>

TEST(PointTextTest, CoordinatesAreJoinedByOneCommaAndOneSpace) {
  tCString out(u"old text");
  EXPECT_EQ(FormatPoint(out, {0, 0}).View(), u"0, 0");
  EXPECT_EQ(FormatPoint(out, {-12, 7}).View(), u"-12, 7");
  EXPECT_EQ(FormatPointF(out, {1.5f, 2.0f}).View(), u"1.5, 2");
  EXPECT_EQ(FormatPointF(out, {0.1f, 100000.0f}).View(), u"0.1, 100000");
  EXPECT_EQ(FormatPointF(out, {-1e20f, 3.25f}).View(), u"-1e+20, 3.25");
}
