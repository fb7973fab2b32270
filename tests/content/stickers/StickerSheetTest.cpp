/*
 * Checks how a sheet stores stickers by index, finds the one nearest a point or pixel, and how a
 * table gives sheets numbers that stay tied to their ids. The helper sets a plane before it moves
 * a centre, because setting the plane is what fills the slot with a sticker. The table test
 * follows one id through adding, removing and adding again under a second sheet object.
 */
#include "content/stickers/StickerSheet.h"

#include <gtest/gtest.h>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/Result.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// A sheet with a sticker at each centre, in index order.
void AddStickersAt(CStickerSheet* sheet, std::initializer_list<tCPointF> centres) {
  // Numbering starts at the current count, so a further call appends and leaves earlier stickers
  // alone.
  int index = sheet->GetStickerCount();
  for (const tCPointF centre : centres) {
    ASSERT_EQ(sheet->SetStickerPlane(index, 0, MakeFilled(4, 4, 0xFF000000u)), kResultSuccess);
    sheet->GetSticker(index)->SetRelativeCentre(centre);
    ++index;
  }
}

TEST(StickerSheet, FindNearestStickerTakesTheLowestIndexOnTies) {
  CStickerSheet sheet;
  EXPECT_EQ(sheet.FindNearestSticker({0.5f, 0.5f}), -1);
  // From (0.5, 0.5) stickers 1 and 2 are both 0.25 away and sticker 0 about 0.57, so the tie must
  // go to index 1.
  AddStickersAt(&sheet, {{0.9f, 0.9f}, {0.25f, 0.5f}, {0.75f, 0.5f}});
  EXPECT_EQ(sheet.FindNearestSticker({0.5f, 0.5f}), 1);
  EXPECT_EQ(sheet.FindNearestSticker({0.8f, 0.6f}), 2);
  EXPECT_EQ(sheet.FindNearestSticker({1.0f, 1.0f}), 0);
}

TEST(StickerSheet, SetStickerPlaneGrowsTheListWithEmptySlots) {
  CStickerSheet sheet;
  ASSERT_EQ(sheet.SetStickerPlane(5, 4, MakeFilled(3, 3, 0xFF000000u)), kResultSuccess);
  ASSERT_EQ(sheet.GetStickerCount(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sheet.GetSticker(i), nullptr);
  EXPECT_NE(sheet.GetSticker(5), nullptr);
  EXPECT_EQ(sheet.GetSticker(-1), nullptr);
  EXPECT_EQ(sheet.GetSticker(6), nullptr);
  // A second plane goes to the same sticker.
  ASSERT_EQ(sheet.SetStickerPlane(5, 5, MakeFilled8(3, 3, 1)), kResultSuccess);
  EXPECT_NE(sheet.GetSticker(5)->GetPlane(5), nullptr);
  EXPECT_EQ(sheet.SetStickerPlane(-1, 0, nullptr), kResultBadParameter);
}

TEST(StickerSheet, StickerAtPixelOnSheetsOfOnePixelOrMore) {
  struct SCase {
    tCPoint imageSize;
    tCPoint pixel;
    int sticker;
  };
  for (const SCase& c : {SCase{{101, 51}, {100, 25}, 1}, SCase{{101, 51}, {0, 25}, 0},
                         SCase{{1, 51}, {0, 25}, 0}, SCase{{101, 1}, {100, 0}, 1},
                         SCase{{1, 1}, {0, 0}, 0}}) {
    CStickerSheet sheet;
    AddStickersAt(&sheet, {{0.0f, 0.5f}, {1.0f, 0.5f}});
    // Centres are relative, so the pixel has to be scaled by the image size: column 100 of 101
    // lies at the right-hand sticker. On an image one pixel wide, column 0 must still count as the
    // left edge and give sticker 0.
    sheet.SetImageSize(c.imageSize);
    EXPECT_EQ(sheet.StickerAtPixel(c.pixel), c.sticker) << c.imageSize.x << " x " << c.imageSize.y;
  }
}

TEST(StickerSheetTable, NumbersAreNeverReusedAndFollowTheSheetsId) {
  CStickerSheetTable table;
  // The first number given out is 1, so 0 stands for no sheet, and 7 has not been given out.
  EXPECT_EQ(table.Resolve(0), nullptr);
  EXPECT_EQ(table.Resolve(7), nullptr);
  CStickerSheet a, b, reloaded;
  const uint8_t idA[16] = {1, 2, 3};
  const uint8_t idB[16] = {9};
  a.SetId(idA);
  b.SetId(idB);
  reloaded.SetId(idA);
  const uint32_t numberA = table.Add(&a);
  const uint32_t numberB = table.Add(&b);
  EXPECT_EQ(numberA, 1u);
  EXPECT_EQ(numberB, 2u);
  EXPECT_EQ(table.Add(&a), numberA);
  EXPECT_EQ(table.Resolve(numberA), &a);
  table.Remove(&a);
  EXPECT_EQ(table.Resolve(numberA), nullptr);
  // Removal drops the sheet but keeps the number for its id, which is how the reload below gets 1
  // back.
  EXPECT_EQ(table.NumberOf(idA), numberA);
  // A new sheet gets a new number; a reload of a known id its old one.
  CStickerSheet fresh;
  const uint8_t idC[16] = {7, 7};
  fresh.SetId(idC);
  EXPECT_EQ(table.Add(&fresh), 3u);
  EXPECT_EQ(table.Add(&reloaded), numberA);
  EXPECT_EQ(table.Resolve(numberA), &reloaded);
  // Sheets without an id yet never share a number.
  CStickerSheet unsaved1, unsaved2;
  // The two calls may run in either order, so only the difference between the numbers is checked,
  // not their values.
  EXPECT_NE(table.Add(&unsaved1), table.Add(&unsaved2));
}

}  // namespace
