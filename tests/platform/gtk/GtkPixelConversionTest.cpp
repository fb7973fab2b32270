#include "platform/gtk/GtkPixelConversion.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

TEST(GtkPixelConversionTest, PerPixelAlphaPremultipliesWithRounding) {
  const uint32_t source[] = {0xFFFF8001, 0x80FF8000, 0x00FFFFFF, 0x01FF0000, 0x7F7F7F7F};
  uint32_t target[5] = {};
  ConvertRowForCairo(source, target, 5, true);
  EXPECT_EQ(target[0], 0xFFFF8001u);
  EXPECT_EQ(target[1], 0x80804000u);
  EXPECT_EQ(target[2], 0x00000000u);
  EXPECT_EQ(target[3], 0x01010000u);
  EXPECT_EQ(target[4], 0x7F3F3F3Fu);
}

TEST(GtkPixelConversionTest, OpaqueWindowsKeepTheColourAndIgnoreAlpha) {
  const uint32_t source[] = {0x00123456, 0x80FF8000, 0xFFABCDEF};
  uint32_t target[3] = {};
  ConvertRowForCairo(source, target, 3, false);
  EXPECT_EQ(target[0], 0xFF123456u);
  EXPECT_EQ(target[1], 0xFFFF8000u);
  EXPECT_EQ(target[2], 0xFFABCDEFu);
}

}  // namespace
}  // namespace platform::gtk
