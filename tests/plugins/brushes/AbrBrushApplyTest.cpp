/*
 * Checks how a brush tip read from a brush file is put into the sticker gun. MakeTip builds a
 * fully covered tip, ApplyAbrBrushTip hands it to a gun, and the tests read back the sticker, its
 * name and the density property. The last test sends the result through the gun's settings and
 * back.
 */
#include <gtest/gtest.h>

#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "plugins/brushes/AbrBrushes.h"
#include "tools/StickerGun.h"

namespace {

void MakeTip(SAbrBrushTip* tip, int width, int height, uint16_t spacing) {
  tip->image = new CImage8(width, height);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(tip->image->LockAllPixels(&pixels), 0);
  // Rows are stepped by the image's row bytes, which may be larger than its width.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[y * tip->image->GetRowBytes() + x] = 255;
  tip->image->UnlockAllPixels();
  tip->spacing = spacing;
  tip->name = u"Leaf";
}

TEST(AbrBrushApplyTest, SmallTipsAreEnlargedToTwoHundredAndLargeOnesKept) {
  // A tip whose longer side is below 200 is scaled until that side is 200: 50 x 100 doubles to 100
  // x 200, and 3 x 7 grows by 200 / 7 to 85.7, rounded to 86, by 200. A longer side of 200 or more
  // is kept as it is.
  struct Case {
    int width, height, stickerWidth, stickerHeight;
  } cases[] = {{50, 100, 100, 200}, {300, 20, 300, 20}, {3, 7, 86, 200}, {200, 10, 200, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    SAbrBrushTip tip;
    MakeTip(&tip, c.width, c.height, 25);
    CStickerGun gun;
    ASSERT_EQ(ApplyAbrBrushTip(&gun, tip), 0);
    ASSERT_NE(gun.GetSingleSticker(), nullptr);
    EXPECT_EQ(gun.GetSingleSticker()->GetWidth(), c.stickerWidth);
    EXPECT_EQ(gun.GetSingleSticker()->GetHeight(), c.stickerHeight);
    EXPECT_EQ(std::u16string(gun.GetSingleStickerName().View()), u"Leaf");
  }
}

TEST(AbrBrushApplyTest, TheSpacingBecomesTheDensityAboveOne) {
  // The density is 1 - spacing / 100, held between 0 and 0.95. Spacing 25 gives 0.75, 250 would
  // give -1.5 and becomes 0, and 1 would give 0.99 and becomes 0.95.
  struct Case {
    uint16_t spacing;
    float density;
  } cases[] = {{25, 0.75f}, {100, 0.0f}, {250, 0.0f}, {1, 0.95f}, {0, 0.95f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    SAbrBrushTip tip;
    MakeTip(&tip, 10, 10, c.spacing);
    CStickerGun gun;
    ASSERT_EQ(ApplyAbrBrushTip(&gun, tip), 0);
    EXPECT_FLOAT_EQ(gun.GetProperty(CStickerGun::kDensityId), c.density);
  }
}

TEST(AbrBrushApplyTest, ATipWithoutAUsableImageChangesNothing) {
  SAbrBrushTip none;
  SAbrBrushTip thin;
  // A width of 2 is too thin, while the 3 x 7 tip above is accepted. Such a tip is no error: the
  // call answers 0, and the density stays 0.2 although spacing 25 would make it 0.75.
  MakeTip(&thin, 2, 50, 25);
  for (const SAbrBrushTip* tip : {&none, &thin}) {
    CStickerGun gun;
    gun.SetProperty(CStickerGun::kDensityId, 0.2f);
    EXPECT_EQ(ApplyAbrBrushTip(&gun, *tip), 0);
    EXPECT_EQ(gun.GetSingleSticker(), nullptr);
    EXPECT_FLOAT_EQ(gun.GetProperty(CStickerGun::kDensityId), 0.2f);
  }
}

TEST(AbrBrushApplyTest, TheStickerTravelsInTheToolsSettings) {
  SAbrBrushTip tip;
  MakeTip(&tip, 250, 240, 40);
  CStickerGun gun;
  ASSERT_EQ(ApplyAbrBrushTip(&gun, tip), 0);
  tCMemFile stream;
  ASSERT_EQ(gun.WriteSettings(&stream), 0);
  // The position after writing is the length of the record, which the reader needs; it must be
  // taken before the stream is rewound.
  const int length = static_cast<int>(stream.GetPosition());
  stream.SetPosition(0);
  CStickerGun read;
  ASSERT_EQ(read.ReadSettings(&stream, length), 0);
  ASSERT_NE(read.GetSingleSticker(), nullptr);
  EXPECT_EQ(read.GetSingleSticker()->GetWidth(), 250);
  EXPECT_EQ(read.GetSingleSticker()->GetHeight(), 240);
  EXPECT_EQ(std::u16string(read.GetSingleStickerName().View()), u"Leaf");
  EXPECT_FLOAT_EQ(read.GetProperty(CStickerGun::kDensityId), 0.6f);
  // A record without a sticker leaves none behind.
  CStickerGun plain;
  tCMemFile plainStream;
  ASSERT_EQ(plain.WriteSettings(&plainStream), 0);
  const int plainLength = static_cast<int>(plainStream.GetPosition());
  plainStream.SetPosition(0);
  // The record goes into the gun that still holds the leaf, so the old sticker has to be dropped
  // by the read itself.
  ASSERT_EQ(read.ReadSettings(&plainStream, plainLength), 0);
  EXPECT_EQ(read.GetSingleSticker(), nullptr);
}

}  // namespace
