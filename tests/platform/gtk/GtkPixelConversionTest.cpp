/*
 * Pins the exact 32-bit results of the two row conversions, alpha in the top byte, using small
 * pixel arrays.
 */
#include "platform/gtk/GtkPixelConversion.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

TEST(GtkPixelConversionTest, PerPixelAlphaPremultipliesWithRounding) {
  const uint32_t source[] = {0xFFFF8001, 0x80FF8000, 0x00FFFFFF, 0x01FF0000, 0x7F7F7F7F};
  uint32_t target[5] = {};
  ConvertRowForCairo(source, target, 5, true);
  EXPECT_EQ(target[0], 0xFFFF8001u);
  // Alpha 0x80 is 128: 255 * 128 / 255 gives 0x80 and 128 * 128 / 255 = 64.25 gives 0x40; alpha
  // itself stays.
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
  // Half-transparent input is not premultiplied here: only the alpha byte becomes 0xFF.
  EXPECT_EQ(target[1], 0xFFFF8000u);
  EXPECT_EQ(target[2], 0xFFABCDEFu);
}

// Every channel scales, so a premultiplied pixel stays one; full opacity
// keeps the pixels and none clears them.
TEST(GtkPixelConversionTest, TheWindowsOpacityIsMultipliedIntoEveryChannel) {
  const uint32_t source[] = {0xFFFF8000, 0x80804000, 0x00000000};
  const struct {
    uint32_t opacity;
    uint32_t expected[3];
  } cases[] = {{255, {0xFFFF8000u, 0x80804000u, 0u}},
               {128, {0x80804000u, 0x40402000u, 0u}},
               {0, {0u, 0u, 0u}}};
  for (const auto& c : cases) {
    // Starts nonzero so that the expected zeros prove the row was written.
    uint32_t target[3] = {1, 1, 1};
    // At opacity 128, 0x40 becomes 64 * 128 / 255 = 32.1, so 0x20.
    ApplyOpacityToRow(source, target, 3, c.opacity);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(target[i], c.expected[i]) << c.opacity << " " << i;
  }
}

}  // namespace
}  // namespace platform::gtk
