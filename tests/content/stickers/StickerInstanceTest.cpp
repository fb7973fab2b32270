/*
 * Checks a single sticker outside a layer: the ranges its setters enforce, the defaults a reset
 * brings back, the growth of an array of stickers, and the alpha that counts as a hit. Every test
 * builds its own stickers, so none depends on another. The hit test sets image and bounds by hand,
 * as it never renders the sticker.
 */
#include "content/stickers/StickerInstance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/base/Result.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

TEST(StickerInstance, ScaleAndRotationAreKeptInTheirRanges) {
  StickerInstance sticker;
  struct SCase {
    float given;
    float scale;
  };
  // Zero is raised to 0.001 and 5000 is cut to 1000; a scale between the two is stored as given.
  for (const SCase& c : {SCase{0.0f, 0.001f}, SCase{5000.0f, 1000.0f}, SCase{2.5f, 2.5f}}) {
    sticker.SetScale(c.given, 0);
    EXPECT_EQ(sticker.params.scale, c.scale);
  }
  struct STurn {
    float given;
    float stored;
  };
  // Turns wrap into 0 up to but not including 1: -0.75 + 1 = 0.25. For -1e-9 the same sum rounds
  // to 1.0f, which must still end as 0.
  for (const STurn& c : {STurn{1.0f, 0.0f}, STurn{-0.75f, 0.25f}, STurn{1.25f, 0.25f},
                         STurn{-0.25f, 0.75f}, STurn{-2.0f, 0.0f}, STurn{-1e-9f, 0.0f}}) {
    sticker.SetRotation(c.given, 0);
    EXPECT_FLOAT_EQ(sticker.params.rotation, c.stored) << c.given;
  }
  // A record stored whole keeps its scale but brings its turn into range.
  SStickerParams record;
  record.scale = 0.0f;
  record.rotation = 7.25f;
  sticker.SetParams(record, 0, 0);
  EXPECT_EQ(sticker.params.scale, 0.0f);
  EXPECT_FLOAT_EQ(sticker.params.rotation, 0.25f);
}

TEST(StickerInstance, AResetRecordHasTheDefaults) {
  SStickerParams record;
  record.sheet = 4;
  record.size = 3.0f;
  record.shadowOffsetY = -9;
  record.Reset();
  EXPECT_EQ(record.sheet, 0u);
  EXPECT_EQ(record.size, 100.0f);
  EXPECT_EQ(record.shadowColour, 0xA0000000u);
  EXPECT_EQ(record.shadowBlur, 3.0f);
  EXPECT_EQ(record.shadowOffsetY, 2);
}

TEST(StickerInstance, InsertingPastTheEndLeavesBlankRecordsBetween) {
  tCArray<StickerInstance> stickers;
  ASSERT_EQ(stickers.SetSize(2), kResultSuccess);
  StickerInstance record;
  record.params.x = 12.0f;
  record.gridRow = 3;
  // Index 5 in a list of two needs slots 2 to 4 filled first, which gives six records.
  ASSERT_EQ(stickers.InsertAt(5, record), kResultSuccess);
  ASSERT_EQ(stickers.GetCount(), 6);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(stickers[i].image, nullptr);
    EXPECT_EQ(stickers[i].params.x, 0.0f);
  }
  EXPECT_EQ(stickers[5].params.x, 12.0f);
  EXPECT_EQ(stickers[5].gridRow, 3);
  ASSERT_EQ(stickers.InsertAt(1, record), kResultSuccess);
  EXPECT_EQ(stickers[1].params.x, 12.0f);
  EXPECT_EQ(stickers[6].params.x, 12.0f);
}

TEST(StickerInstance, HitTestNeedsAlphaSeventeenOnPlainAndCompressedImages) {
  for (const int compressed : {0, 1}) {
    StickerInstance sticker;
    // Left half alpha 16, right half alpha 17.
    sticker.image = MakeImage(20, 10, [](int x, int) { return x < 10 ? 0x10FFFFFFu : 0x11000000u; });
    // The right and bottom edges lie outside: x 119 can hit, x 120 can't. Point 115 is image
    // column 15, in the half with alpha 17.
    sticker.bounds = {100, 50, 120, 60};
    if (compressed) {
      ASSERT_EQ(sticker.image->Compress(), kResultSuccess);
      ASSERT_TRUE(sticker.image->IsCompressed());
    }
    EXPECT_EQ(sticker.HitTest({105, 55}), 0);
    EXPECT_EQ(sticker.HitTest({115, 55}), 1);
    EXPECT_EQ(sticker.HitTest({119, 59}), 1);
    EXPECT_EQ(sticker.HitTest({120, 55}), 0);
    EXPECT_EQ(sticker.HitTest({115, 60}), 0);
    EXPECT_EQ(sticker.HitTest({99, 55}), 0);
  }
  StickerInstance blank;
  EXPECT_EQ(blank.HitTest({0, 0}), 0);
}

}  // namespace
