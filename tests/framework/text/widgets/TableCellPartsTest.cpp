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

// Parts whose ink is all of clear's colour are kept as their alphas, in
// ink of every length about the steps the alphas are taken in; a part with
// one pixel of another colour anywhere, its alpha bits alike, is kept as
// its pixels. Either is found with its own rows, lines and ink, and an
// alpha part found is kept again as it was.
TEST(TableCellPartsTest, InkOfClearsColourAloneIsKeptAsItsAlphas) {
  struct Case {
    const char* name;
    uint32_t clear;
    int count;
    // The pixel given another colour, or -1.
    int otherAt;
  };
  const Case cases[] = {
      {"black, one pixel", 0x00000000u, 1, -1},
      {"black, fifteen", 0x00000000u, 15, -1},
      {"black, sixteen", 0x00000000u, 16, -1},
      {"black, seventeen", 0x00000000u, 17, -1},
      {"a colour, long", 0x00102030u, 203, -1},
      {"no ink", 0x00102030u, 0, -1},
      {"another colour first", 0x00102030u, 40, 0},
      {"another colour in the steps' second four", 0x00102030u, 40, 21},
      {"another colour in the steps' third four", 0x00102030u, 40, 9},
      {"another colour in the steps' last four", 0x00102030u, 40, 30},
      {"another colour last", 0x00102030u, 203, 202},
  };
  for (const Case& c : cases) {
    CTableCellParts parts;
    parts.UseLook(u"look");
    STableCellPart part;
    part.left = 2;
    part.right = 2 + std::max(c.count, 1);
    part.rows = 1;
    part.clear = c.clear;
    part.lines = {0, c.count, 0};
    for (int x = 0; x < c.count; ++x) {
      const uint32_t colour = x == c.otherAt ? c.clear ^ 0x00000100u : c.clear;
      part.pixels.push_back(colour | static_cast<uint32_t>((x * 53 + 1) & 0xFF) << 24);
    }
    STableCellPartView kept;
    ASSERT_TRUE(parts.Keep(u"cell", part.View(), &kept, nullptr)) << c.name;
    STableCellPartView found;
    ASSERT_TRUE(parts.Find(u"cell", &found, nullptr)) << c.name;
    ASSERT_EQ(found.left, part.left) << c.name;
    ASSERT_EQ(found.right, part.right) << c.name;
    ASSERT_EQ(found.clear, part.clear) << c.name;
    ASSERT_EQ(found.count, part.pixels.size()) << c.name;
    ASSERT_TRUE(std::equal(part.lines.begin(), part.lines.end(), found.lines)) << c.name;
    const bool oneColour = c.otherAt < 0;
    ASSERT_EQ(found.alphas != nullptr, oneColour) << c.name;
    ASSERT_EQ(found.pixels == nullptr, oneColour) << c.name;
    for (int x = 0; x < c.count; ++x) {
      const uint32_t pixel =
          oneColour ? (c.clear & 0x00FFFFFFu) | static_cast<uint32_t>(found.alphas[x]) << 24
                    : found.pixels[x];
      ASSERT_EQ(pixel, part.pixels[x]) << c.name << " at " << x;
    }
    if (!oneColour) continue;
    CTableCellParts again;
    again.UseLook(u"look");
    STableCellPartView keptAgain;
    ASSERT_TRUE(again.Keep(u"cell", found, &keptAgain, nullptr)) << c.name;
    ASSERT_TRUE(keptAgain.alphas) << c.name;
    ASSERT_TRUE(std::equal(found.alphas, found.alphas + found.count, keptAgain.alphas)) << c.name;
  }
}

}  // namespace
