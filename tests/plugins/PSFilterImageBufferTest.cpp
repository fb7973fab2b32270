#include <gtest/gtest.h>

#include "plugins/PSFilterImageBuffer.h"

namespace {

TEST(PSFilterImageBuffer, AllocatesAlignedZeroedRowsAndClipsItsActiveRectangle) {
  CPSFilterImageBuffer buffer;
  EXPECT_EQ(buffer.GetPixelAddress(0, 0), nullptr);
  EXPECT_EQ(buffer.pixelFormat, -1);
  ASSERT_EQ(buffer.Allocate(3, 2, 3, 1, 2), 0);
  EXPECT_EQ(buffer.rowBytes, 12);
  EXPECT_EQ(buffer.GetSize(), 24);
  EXPECT_EQ(buffer.activeRect, tCRect(0, 0, 3, 2));
  EXPECT_EQ(buffer.GetBuffer()[23], 0);
  buffer.SetActiveRect({1, -4, 9, 1});
  EXPECT_EQ(buffer.activeRect, tCRect(1, 0, 3, 1));
  EXPECT_EQ(buffer.GetPixelAddress(1, 0), buffer.GetBuffer() + 6);
  // A size that does not fit leaves the buffer holding nothing.
  EXPECT_EQ(buffer.Allocate(1 << 20, 1 << 20, 4, 2, 3), 5);
  EXPECT_EQ(buffer.GetBuffer(), nullptr);
  EXPECT_EQ(buffer.GetBounds(), tCRect());
  EXPECT_EQ(buffer.pixelFormat, -1);
}

}  // namespace
