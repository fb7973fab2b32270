#include <gtest/gtest.h>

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

}  // namespace
