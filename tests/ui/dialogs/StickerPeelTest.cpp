/*
 * Checks the pixel work behind the peeling sticker and the backing that is cut away under
 * stickers. StickerPeel is tested from its parts upwards: tinting, mixing two pixels, then whole
 * frames at a given progress. The backing test builds a small tree of image widgets and reads the
 * alpha left in the parent's image. Solid colours are used so that a single pixel tells which
 * layer it came from.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "ui/dialogs/StickerPeel.h"
#include "ui/dialogs/StickerSheetBacking.h"

namespace {

// The caller owns the image; tests that give one to a widget release it from the pointer.
std::unique_ptr<CImage> Filled(int width, int height, uint32_t colour) {
  auto image = std::make_unique<CImage>(width, height);
  CImNav(image.get()).Fill(colour);
  return image;
}

uint32_t At(CImage* image, int x, int y) { return CImNav(image).GetRow(y)[x]; }

TEST(StickerPeelTest, TheTintMovesEachChannelMostOfTheWayToThePaperAndKeepsTheAlpha) {
  struct Case {
    uint32_t pixel, tinted;
  };
  // The paper is C8C8E0, which is why the last pixel does not change. Black moves about 70 percent
  // of the way: 200 x 0.705 = 141, which is 0x8D. The alpha byte comes through as it was, as 0x80
  // shows.
  for (const Case c : {Case{0xFF000000u, 0xFF8D8D9Eu}, Case{0xFFFFFFFFu, 0xFFD9D9EAu},
                       Case{0x80000000u, 0x808D8D9Eu}, Case{0x40C8C8E0u, 0x40C8C8E0u}})
    EXPECT_EQ(StickerPeel::TintTowardsPaper(c.pixel), c.tinted) << std::hex << c.pixel;
}

TEST(StickerPeelTest, OverMixesByTheTopsAlpha) {
  struct Case {
    uint32_t top, under, out;
  };
  // Half-clear white over solid black gives 255 x 128 / 255 = 128, or 0x80. Over an empty pixel
  // the half-clear red keeps its full 0xFF, so colours are not multiplied by alpha, and two empty
  // pixels give 0.
  for (const Case c :
       {Case{0x00FFFFFFu, 0xFF102030u, 0xFF102030u}, Case{0xFF405060u, 0xFF102030u, 0xFF405060u},
        Case{0x80FFFFFFu, 0xFF000000u, 0xFF808080u}, Case{0x80FF0000u, 0x00000000u, 0x80FF0000u},
        Case{0, 0, 0}})
    EXPECT_EQ(StickerPeel::Over(c.top, c.under), c.out) << std::hex << c.top << " " << c.under;
}

TEST(StickerPeelTest, TheFoldCrossesTheCornerWithTheTintedBackBeforeItAndNothingBeyond) {
  const auto source = Filled(20, 20, 0xFF000000u);
  // The frame starts with a colour found nowhere in the source, so a pixel that DrawFrame failed
  // to write would be noticed.
  const auto frame = Filled(20, 20, 0x12345678u);
  const CImNav to(frame.get());
  StickerPeel::DrawFrame(to, CImNav(source.get()), 0);
  EXPECT_EQ(At(frame.get(), 19, 19), 0xFF000000u) << "not peeled yet";

  // At 10 of 20 the bottom right corner has gone clear. The folded back covers (15, 10), while
  // (12, 9) still shows the front.
  StickerPeel::DrawFrame(to, CImNav(source.get()), 10);
  EXPECT_EQ(At(frame.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(At(frame.get(), 19, 19), 0u) << "peeled away";
  EXPECT_EQ(At(frame.get(), 15, 10), 0xFF8D8D9Eu) << "the back over the front";
  EXPECT_EQ(At(frame.get(), 12, 9), 0xFF000000u) << "before the back reaches";

  EXPECT_EQ(StickerPeel::Progress(20, 0), 0);
  // Half of the 280 needed for the full peel gives half the way: 20 x 140 / 280 = 10.
  EXPECT_EQ(StickerPeel::Progress(20, 140), 10);
  EXPECT_EQ(StickerPeel::Progress(20, 280), 20);
}

TEST(StickerPeelTest, ASmallerSourceLiesInTheBottomRightCorner) {
  const auto source = Filled(8, 20, 0xFF00FF00u);
  const auto frame = Filled(20, 20, 0x12345678u);
  StickerPeel::DrawFrame(CImNav(frame.get()), CImNav(source.get()), 0);
  // A source 8 wide in a frame of 20 begins at x = 20 - 8 = 12. Column 11 is cleared and does not
  // keep the frame's old colour.
  EXPECT_EQ(At(frame.get(), 11, 5), 0u);
  EXPECT_EQ(At(frame.get(), 12, 5), 0xFF00FF00u);
}

// The backing fades out under a sticker and a little around it, and
// stays where no sticker lies; a cell reaching out of the area marks only
// inside it.
TEST(StickerSheetBackingTest, TheBackingIsCutOutUnderTheStickersWithASoftEdge) {
  CImWidget area;
  ASSERT_EQ(area.SetImage(Filled(60, 40, 0xFFF4F1E6u).release(), 1, 0), 0);
  auto* cell = new CImWidget();
  ASSERT_EQ(cell->SetImage(Filled(10, 10, 0xFF202020u).release(), 1, 0), 0);
  // The sticker covers x 20 to 29 and y 10 to 19 of the 60 x 40 area, so (25, 15) lies well inside
  // it.
  cell->SetPositionPoint({20, 10}, 0);
  ASSERT_EQ(area.AddChild(cell, 0), 0);
  auto* outside = new CImWidget();
  ASSERT_EQ(outside->SetImage(Filled(10, 10, 0xFF202020u).release(), 1, 0), 0);
  // This cell reaches to x = 65 and y = 45, beyond the area's edges, so the marking has to be
  // clipped to the backing image.
  outside->SetPositionPoint({55, 35}, 0);
  ASSERT_EQ(area.AddChild(outside, 0), 0);

  ASSERT_EQ(StickerSheetBacking::CutUnderCells(&area, 180, 180), 0);
  CImage* backing = area.GetImage();
  EXPECT_EQ(At(backing, 25, 15) >> 24, 0u);
  EXPECT_EQ(At(backing, 25, 15) & 0xFFFFFFu, 0xF4F1E6u) << "the colour stays";
  EXPECT_EQ(At(backing, 2, 2), 0xFFF4F1E6u);
  EXPECT_EQ(At(backing, 10, 30), 0xFFF4F1E6u);
  // Left of the sticker the alpha falls through part values to 0.
  int softened = 0;
  // Walks towards the sticker's left edge at x = 20. The alpha may not rise from one pixel to the
  // next, and the first pixel has no neighbour to compare with, so 255 is its limit.
  for (int x = 12; x < 20; ++x) {
    const uint32_t alpha = At(backing, x, 15) >> 24;
    EXPECT_LE(alpha, x == 12 ? 255u : At(backing, x - 1, 15) >> 24) << x;
    // Adds 1 for a pixel that is neither clear nor solid. A hard edge would leave the sum at 0.
    softened += alpha > 0 && alpha < 255;
  }
  EXPECT_GT(softened, 0);
  // One pixel outside the sticker the backing is already fully clear, so the fade lies further
  // out.
  EXPECT_EQ(At(backing, 19, 15) >> 24, 0u);
  EXPECT_EQ(At(backing, 58, 38) >> 24, 0u);
  // Without an area nothing can be cut, and the call answers 6 instead of 0.
  EXPECT_EQ(StickerSheetBacking::CutUnderCells(nullptr, 10, 10), 6);
}

}  // namespace
