/*
 * Checks the arithmetic that blends glyph coverage into ARGB pixels, and the choice between hinted
 * and grey glyphs from a font's gasp table. Coverage runs from 0 to 255, and alpha is the top byte
 * of a pixel. The functions are called directly with numbers and small tables, so no font or image
 * is needed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/text/RichTextCoverage.h"
#include "framework/text/RichTextGlyphQuality.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000;

TEST(RichTextCoverage, ScratchDarknessIsCoverage) {
  EXPECT_EQ(ScratchCoverage(0xFFFFFFFF), 0u);
  EXPECT_EQ(ScratchCoverage(0xFF000000), 255u);
  // Grey 0x80 is 128, and 255 - 128 leaves a coverage of 127.
  EXPECT_EQ(ScratchCoverage(0xFF808080), 127u);
}

TEST(RichTextCoverage, TextColourOverTargets) {
  // No coverage leaves the target, full coverage is the opaque colour.
  EXPECT_EQ(BlendTextCoverage(0x80123456, kRed, 0), 0x80123456u);
  // The alpha of the text colour is ignored: with 0 there, full coverage still gives opaque red.
  EXPECT_EQ(BlendTextCoverage(0x80123456, 0x00FF0000, 255), kRed);
  // Over transparency the alpha is the coverage, the colour the text's.
  for (const uint32_t coverage : {1u, 77u, 200u, 254u})
    EXPECT_EQ(BlendTextCoverage(0x00FFFFFF, 0x0000FF00, coverage), (coverage << 24) | 0x00FF00u);
  // Over an opaque target the channels move by coverage, alpha stays.
  EXPECT_EQ(BlendTextCoverage(0xFFFFFFFF, 0xFF000000, 128), 0xFF7F7F7Fu);
  // Red moves from 0 towards 255 by 64/255, which gives 64, or 0x40.
  EXPECT_EQ(BlendTextCoverage(0xFF000000, kRed, 64), 0xFF400000u);
  // In between: straight-alpha over-compositing.
  const PixelARGB half = BlendTextCoverage(0x800000FF, kRed, 128);
  // Alpha is 128 + 128 * 127 / 255, about 191. Red supplies 128 of that, giving 255 * 128 / 191.75
  // = 170, and blue the rest, 85. One step of rounding is allowed.
  EXPECT_NEAR(static_cast<int>(half >> 24), 191, 1);
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 170, 1);
  EXPECT_EQ((half >> 8) & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 85, 1);
  // The same colour changes only the alpha.
  EXPECT_EQ(BlendTextCoverage(0x40FF0000, kRed, 100) & 0x00FFFFFF, 0x00FF0000u);
}

TEST(RichTextCoverage, SecondTargetMovesAllChannels) {
  EXPECT_EQ(BlendSecondCoverage(0x00000000, 0xFFFFFFFF, 0), 0u);
  EXPECT_EQ(BlendSecondCoverage(0x00000000, 0xFFFFFFFF, 255), 0xFFFFFFFFu);
  // Here alpha is blended like the other channels: at 128/255, 0x80 becomes 0x40, 0xFF becomes
  // 0x80 and 0x40 becomes 0x20.
  EXPECT_EQ(BlendSecondCoverage(0x00000000, 0x80FF4000, 128), 0x40802000u);
}

// Builds a gasp table of version 1 with the high byte of each value first. The range count fills
// only its low byte, so at most 255 ranges can be given.
std::vector<uint8_t> Gasp(std::initializer_list<std::pair<uint16_t, uint16_t>> ranges) {
  std::vector<uint8_t> table = {0, 1, 0, static_cast<uint8_t>(ranges.size())};
  for (const auto& [ppem, behaviour] : ranges) {
    table.insert(table.end(), {static_cast<uint8_t>(ppem >> 8), static_cast<uint8_t>(ppem),
                               static_cast<uint8_t>(behaviour >> 8), static_cast<uint8_t>(behaviour)});
  }
  return table;
}

TEST(RichTextGlyphQuality, GaspDecidesUpToSixteenOnly) {
  // Each range holds up to and including its size: 8 falls in the first, 12 and 16 in the second.
  const std::vector<uint8_t> table = Gasp({{8, 0x0002}, {16, 0x0001}, {0xFFFF, 0x000A}});
  const auto quality = [&](float size) {
    return GlyphQualityFromGasp(size, true, table.data(), table.size());
  };
  EXPECT_EQ(quality(7.5f), RichGlyphQuality::kGrey);
  EXPECT_EQ(quality(8.0f), RichGlyphQuality::kGrey);
  EXPECT_EQ(quality(12.0f), RichGlyphQuality::kHinted);
  EXPECT_EQ(quality(16.0f), RichGlyphQuality::kHinted);
  EXPECT_EQ(quality(16.5f), RichGlyphQuality::kGrey);  // never consulted
  EXPECT_EQ(GlyphQualityFromGasp(12, false, nullptr, 0), RichGlyphQuality::kHinted);
  EXPECT_EQ(GlyphQualityFromGasp(12, true, nullptr, 0), RichGlyphQuality::kGrey);
  const std::vector<uint8_t> large(1000, 0xFF);
  EXPECT_EQ(GlyphQualityFromGasp(12, true, large.data(), large.size()), RichGlyphQuality::kHinted);
  // A range count beyond the table's bytes reads what is there.
  std::vector<uint8_t> cut = Gasp({{4, 0x0002}});
  // The count now claims 200 ranges while the bytes hold one, which ends at 4, so size 12 matches
  // none.
  cut[3] = 200;
  EXPECT_EQ(GlyphQualityFromGasp(12, true, cut.data(), cut.size()), RichGlyphQuality::kGrey);
}

}  // namespace
