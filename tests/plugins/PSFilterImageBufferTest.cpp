#include <gtest/gtest.h>

#include <cstring>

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

TEST(PSFilterImageBuffer, SamplesOnePlaneBilinearlyWithZeroOutsideItsActiveSize) {
  CPSFilterImageBuffer buffer;
  EXPECT_EQ(buffer.Sample(0, 0), 0) << "no data";
  ASSERT_EQ(buffer.Allocate(3, 2, 1, 1, 0), 0);
  const uint8_t samples[2][3] = {{0, 100, 200}, {50, 150, 250}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) *buffer.GetPixelAddress(x, y) = samples[y][x];
  struct SCase {
    int x, y, expected;
  };
  for (const SCase c : {SCase{0x10000, 0, 100}, {0x8000, 0, 50}, {0x18000, 0x8000, 175},
                        // Half-way to the zero beyond the last column and row.
                        {0x28000, 0, 100}, {0x20000, 0x18000, 125},
                        // A tap left of the first column is zero too.
                        {-0x8000, 0x10000, 25}, {-0x18000, 0, 0}, {0x30000, 0, 0}, {0, 0x20000, 0}})
    EXPECT_EQ(buffer.Sample(c.x, c.y), c.expected) << c.x << "," << c.y;
  // The active size limits the samples, counted from the first one.
  buffer.SetActiveRect({1, 0, 3, 2});
  EXPECT_EQ(buffer.Sample(0x18000, 0), 50);

  ASSERT_EQ(buffer.Allocate(2, 1, 1, 2, 1), 0);
  const uint16_t wide[2] = {32768, 0};
  std::memcpy(buffer.GetBuffer(), wide, sizeof wide);
  EXPECT_EQ(buffer.Sample(0x8000, 0), 16384);
  ASSERT_EQ(buffer.Allocate(2, 1, 2, 1, 0), 0);
  EXPECT_EQ(buffer.Sample(0, 0), 0) << "more than one plane";
}

}  // namespace
