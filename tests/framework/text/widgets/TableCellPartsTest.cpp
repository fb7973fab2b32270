#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/text/widgets/TableCellParts.h"

namespace {

// A part of one row whose single ink pixel is the value.
struct SOnePixelPart {
  explicit SOnePixelPart(uint32_t value) {
    part.left = 0;
    part.right = 1;
    part.rows = 1;
    part.pixels = {value};
    part.lines = {0, 1, 0};
  }
  STableCellPart part;
};

// A hint finds its own cell's part; one that points at another cell's part
// is passed over for the cell's own, and then points at that; one taken
// before the parts were forgotten finds nothing, nor does it point at
// memory that was freed.
TEST(TableCellPartsTest, AHintFindsItsCellsPartOrIsPassedOver) {
  CTableCellParts parts;
  parts.UseLook(u"look");
  const SOnePixelPart a(0xFF0000AAu);
  const SOnePixelPart b(0xFF0000BBu);
  STableCellPartView kept;
  STableCellPartHint hintA;
  STableCellPartHint hintB;
  ASSERT_TRUE(parts.Keep(u"a", a.part.View(), &kept, &hintA));
  ASSERT_TRUE(parts.Keep(u"b", b.part.View(), &kept, &hintB));
  STableCellPartView found;
  ASSERT_TRUE(parts.Find(u"a", &found, &hintA));
  EXPECT_EQ(found.pixels[0], 0xFF0000AAu);
  // A row moved: its hint is another cell's.
  STableCellPartHint moved = hintA;
  ASSERT_TRUE(parts.Find(u"b", &found, &moved));
  EXPECT_EQ(found.pixels[0], 0xFF0000BBu);
  EXPECT_EQ(moved.block, hintB.block);
  EXPECT_FALSE(parts.Find(u"c", &found, &moved));
  // A new look forgets every part: the hints point at nothing kept.
  parts.UseLook(u"other look");
  EXPECT_FALSE(parts.Find(u"a", &found, &hintA));
  ASSERT_TRUE(parts.Keep(u"a", a.part.View(), &kept, &hintA));
  ASSERT_TRUE(parts.Find(u"a", &found, &hintA));
  EXPECT_EQ(found.pixels[0], 0xFF0000AAu);
}

// Enough parts to fill several chunks, one larger than a chunk among them:
// each is found with its own rows, lines and pixels.
TEST(TableCellPartsTest, PartsKeptAcrossChunksKeepTheirOwnPixels) {
  CTableCellParts parts;
  parts.UseLook(u"look");
  const auto partOf = [](int n) {
    STableCellPart part;
    // Part 7 alone is larger than the largest chunk.
    const int width = n == 7 ? 600 * 1024 : 50 + n % 13;
    part.left = n % 5;
    part.right = part.left + width;
    part.rows = 1 + n % 3;
    for (int row = 0; row < part.rows; ++row) {
      part.lines.insert(part.lines.end(), {0, width, row * width});
      for (int x = 0; x < width; ++x)
        part.pixels.push_back(static_cast<uint32_t>(n) << 20 | static_cast<uint32_t>(row) << 16 |
                              static_cast<uint32_t>(x & 0xFFFF));
    }
    return part;
  };
  const auto keyOf = [](int n) { return u"cell " + std::u16string(1, static_cast<char16_t>(n)); };
  constexpr int kParts = 1500;
  for (int n = 0; n < kParts; ++n) {
    STableCellPartView kept;
    ASSERT_TRUE(parts.Keep(keyOf(n), partOf(n).View(), &kept, nullptr)) << n;
  }
  for (int n = 0; n < kParts; ++n) {
    const STableCellPart expected = partOf(n);
    STableCellPartView found;
    ASSERT_TRUE(parts.Find(keyOf(n), &found, nullptr)) << n;
    ASSERT_EQ(found.left, expected.left);
    ASSERT_EQ(found.right, expected.right);
    ASSERT_EQ(found.rows, expected.rows);
    ASSERT_EQ(found.count, expected.pixels.size());
    ASSERT_TRUE(std::equal(expected.lines.begin(), expected.lines.end(), found.lines)) << n;
    ASSERT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), found.pixels)) << n;
  }
}

}  // namespace
