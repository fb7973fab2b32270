/*
 * Checks the coverage that a stencil writes into a 400 by 300 protection mask, whose elements hold
 * coverage in the low byte and the selection in the high byte. The fixture hangs one stencil on a
 * fake host and canvas; a test shapes it, calls Cover and reads the low bytes back. Coverage is
 * merged by maximum, so a test that renders again first takes a fresh mask, or the earlier result
 * would show through. After each test TearDown confirms that the high bytes still hold their
 * starting value.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/stencils/FrisketWidget.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

// Any value but zero would do less well as zero: a cleared high byte could then pass for an
// untouched one.
constexpr int kHigh = 0x5A;

class FrisketCoverageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(HighBytesAre(mask.get(), kHigh)) << "the selection's byte was written";
    stencil.SetHost(nullptr);
  }
  int Cover() { return stencil.RenderCoverage(mask.get(), 0, 0, 400, 300); }
  // The covered elements' bounding box.
  tCRect CoveredBox() {
    // Starts reversed, so with nothing covered the result has its right edge left of its left one.
    // Right and bottom are exclusive.
    tCRect box{400, 300, 0, 0};
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x)
        if (LowAt(mask.get(), x, y)) box = box.Union({x, y, x + 1, y + 1});
    return box;
  }
  // Lowest and highest coverage inside r; an empty r gives 255 and 0, the wrong way round.
  std::pair<int, int> RangeIn(const tCRect& r) {
    int low = 255, high = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        low = std::min(low, LowAt(mask.get(), x, y));
        high = std::max(high, LowAt(mask.get(), x, y));
      }
    return {low, high};
  }

  FakeStencilCanvas canvas{400, 300};
  FakeStencilHost host{&canvas};
  CFrisketWidget stencil;
  std::unique_ptr<CImage16> mask = ProtectionMask(400, 300, kHigh);
};

TEST_F(FrisketCoverageTest, AStencilCoversItsTurnedAndFlippedMask) {
  stencil.SetHost(&host);
  // Left half solid: flipped, the right half covers.
  ASSERT_EQ(stencil.SetMaskImage(MakeMask(40, 10, [](int x, int) { return x < 20 ? 255 : 0; })), 0);
  ASSERT_EQ(Cover(), 0);
  // Centred on the canvas at 200, 150, the 40 by 10 mask spans columns 180 to 220, so 185 lies in
  // its left half and 215 in its right.
  EXPECT_EQ(LowAt(mask.get(), 185, 150), 255);
  EXPECT_EQ(LowAt(mask.get(), 215, 150), 0);

  mask = ProtectionMask(400, 300, kHigh);
  stencil.SetFlipHorizontal(1, 0);
  ASSERT_EQ(Cover(), 0);
  EXPECT_EQ(LowAt(mask.get(), 185, 150), 0);
  EXPECT_EQ(LowAt(mask.get(), 215, 150), 255);

  // A quarter turn stands the 40 x 10 mask upright; the bounds follow.
  mask = ProtectionMask(400, 300, kHigh);
  stencil.SetFlipHorizontal(0, 0);
  stencil.SetMask(SolidMask(40, 10));
  stencil.SetRotation(0.25f, 0, 0);
  ASSERT_EQ(Cover(), 0);
  const tCRect box = CoveredBox();
  EXPECT_NEAR(box.right - box.left, 10, 1);
  EXPECT_NEAR(box.bottom - box.top, 40, 1);
  const tCRect bounds = stencil.GetCanvasBounds();
  // The bounds keep two pixels of room on each side of the turned mask: 193 to 207 across and 128
  // to 172 down.
  EXPECT_EQ(bounds, tCRect(200 - 5 - 2, 150 - 20 - 2, 200 + 5 + 2, 150 + 20 + 2));

  // The caller's rectangle limits the work.
  mask = ProtectionMask(400, 300, kHigh);
  ASSERT_EQ(stencil.RenderCoverage(mask.get(), 0, 0, 200, 150), 0);
  // The upright mask reaches column 205 and row 170, so edges at exactly 200 and 150 come from the
  // rectangle.
  EXPECT_EQ(CoveredBox().right, 200);
  EXPECT_EQ(CoveredBox().bottom, 150);
}

TEST_F(FrisketCoverageTest, ReducedStencilsSampleALevelAndAverageTheStillReducedAxis) {
  stencil.SetHost(&host);
  struct SCase {
    const char* name;
    bool stripesAcrossRows;  // else across columns
    float aspect;
    int low;  // the interior's range
    int high;
  };
  for (SCase c : {SCase{"aspect 1: level 2, rows mixed by the levels", true, 1.0f, 125, 130},
                  {"aspect 4: level 1 averaged along v", true, 4.0f, 126, 128},
                  {"aspect 4: level 1 columns taken one by one", false, 4.0f, 0, 255}}) {
    mask = ProtectionMask(400, 300, kHigh);
    // Bands four pixels wide: level 1 runs 255, 255, 0, 0, level 2
    // alternates 255 and 0. Columns fall half way between level pixels.
    stencil.SetMaskImage(MakeMask(
        1024, 1024, [&](int x, int y) { return ((c.stripesAcrossRows ? y : x) & 4) ? 0 : 255; }));
    // Aspect 4 doubles the width and halves the height: 1024 at a scale of 0.25 becomes 512 by
    // 128. Level 1 then fits the columns one to one while four of its rows fall on each drawn row,
    // and averaging 255, 255, 0, 0 gives about 127.
    stencil.SetAspect(c.aspect, 0);
    stencil.SetScale(0.25f, 0, 0);
    ASSERT_EQ(Cover(), 0) << c.name;
    // The middle of the covered area, away from its fading edges.
    const tCRect inner{190, 140, 210, 160};
    const auto [low, high] = RangeIn(inner);
    EXPECT_GE(low, c.low) << c.name;
    EXPECT_LE(high, c.high) << c.name;
    // A range of 0 to 255 proves nothing by itself, so here both extremes must occur; averaging
    // along the columns' axis as well would turn them grey.
    if (!c.stripesAcrossRows) {
      EXPECT_EQ(low, 0) << c.name;
      EXPECT_EQ(high, 255) << c.name;
    }
  }
  // 1024 * 0.25 * 2 by 1024 * 0.25 / 2.
  const tCRect box = CoveredBox();
  // The aspect 4 of the last case still holds; its width of 512 is cut at the canvas's 400.
  EXPECT_NEAR(box.right - box.left, 400, 2);
  EXPECT_NEAR(box.bottom - box.top, 128, 2);
}

TEST_F(FrisketCoverageTest, AnInvertedStencilCoversOnlyInsideItsMask) {
  stencil.SetHost(&host);
  // A 64 x 64 card with a 20 x 20 hole in its middle.
  stencil.SetMaskImage(MakeMask(
      64, 64, [](int x, int y) { return (x >= 22 && x < 42 && y >= 22 && y < 42) ? 0 : 255; }));
  stencil.SetInvert(1, 0);
  ASSERT_EQ(Cover(), 0);
  // The card spans 168 to 232 by 118 to 182 and its hole 190 to 210 by 140 to 160. The centre lies
  // in the hole, and 172, 122 on the solid card.
  EXPECT_EQ(LowAt(mask.get(), 200, 150), 255);
  EXPECT_EQ(LowAt(mask.get(), 172, 122), 0);
  const tCRect box = CoveredBox();
  // Two pixels beyond the hole's half width of 10 allow for its soft edge.
  EXPECT_GE(box.left, 200 - 12);
  EXPECT_LE(box.right, 200 + 12);
  // Outside the card there is no mask to invert, so nothing is covered there.
  EXPECT_EQ(LowAt(mask.get(), 100, 150), 0);
}

TEST_F(FrisketCoverageTest, TheLargerCoverageWins) {
  stencil.SetHost(&host);
  stencil.SetMaskImage(SolidMask(40, 40, 100));
  {
    CImNav16 nav(mask.get());
    // Row 150 starts above the stencil's 100 and must stay at 200; the 50 below it must rise to
    // 100, as must the untouched row 152.
    for (int x = 0; x < 400; ++x) nav.GetRow(150)[x] = static_cast<uint16_t>(kHigh << 8 | 200);
    nav.GetRow(151)[200] = static_cast<uint16_t>(kHigh << 8 | 50);
  }
  ASSERT_EQ(Cover(), 0);
  EXPECT_EQ(LowAt(mask.get(), 200, 150), 200);
  EXPECT_EQ(LowAt(mask.get(), 200, 151), 100);
  EXPECT_EQ(LowAt(mask.get(), 200, 152), 100);
}

TEST_F(FrisketCoverageTest, RulersFoldTheirTurnIntoAHalfTurn) {
  stencil.SetHost(&host);
  stencil.SetShape(CFrisketWidget::kShapeRuler);
  // Returns whole elements, high bytes included, so equal results mean equal masks. The mask of
  // the last call stays in the fixture for the checks that follow it.
  auto coverageAt = [&](float turns) {
    mask = ProtectionMask(400, 300, kHigh);
    stencil.SetRotation(turns, 0, 0);
    EXPECT_EQ(Cover(), 0);
    CImNav16 nav(mask.get());
    std::vector<uint16_t> all;
    for (int y = 0; y < 300; ++y) all.insert(all.end(), nav.GetRow(y), nav.GetRow(y) + 400);
    return all;
  };
  const auto flat = coverageAt(0.0f);
  // 350 by 65 about the centre.
  EXPECT_EQ(LowAt(mask.get(), 30, 150), 255);
  // A height of 65 about row 150 runs from 117.5 to 182.5, so row 120 is inside and row 110
  // outside.
  EXPECT_EQ(LowAt(mask.get(), 200, 120), 255);
  EXPECT_EQ(LowAt(mask.get(), 200, 110), 0);
  EXPECT_EQ(coverageAt(0.5f), flat);
  // A turn just short of a half must snap to it, or the edges would differ slightly from the flat
  // ruler.
  EXPECT_EQ(coverageAt(0.499995f), flat);
  const auto quarter = coverageAt(0.25f);
  const tCRect upright = CoveredBox();
  EXPECT_NEAR(upright.right - upright.left, 65, 2);
  EXPECT_NEAR(upright.bottom - upright.top, 300, 1);  // cut at the canvas
  EXPECT_EQ(coverageAt(0.75f), quarter);

  // Turned by an eighth: the middle is covered, the bounding box's
  // corners are not.
  coverageAt(0.125f);
  EXPECT_EQ(LowAt(mask.get(), 200, 150), 255);
  // Positive turns run clockwise on the screen, so the ruler points down to the right. The point
  // 100, 100 from the middle is 141 pixels along it, within its half length of 175.
  EXPECT_EQ(LowAt(mask.get(), 200 + 100, 150 - 100), 0);
  EXPECT_EQ(LowAt(mask.get(), 200 + 100, 150 + 100), 255);
}

TEST_F(FrisketCoverageTest, AThinRulerKeepsABodyOfTwoPixels) {
  stencil.SetHost(&host);
  stencil.SetShape(CFrisketWidget::kShapeRuler);
  // The plain scale would leave 3.5 by 0.65 pixels, below both minimums.
  stencil.SetScale(0.01f, 0, 0);
  ASSERT_EQ(Cover(), 0);
  int rows = 0;
  for (int y = 0; y < 300; ++y) rows += LowAt(mask.get(), 200, y) != 0;
  EXPECT_EQ(rows, 2);
  // Ten pixels long at the least.
  const tCRect box = CoveredBox();
  EXPECT_NEAR(box.right - box.left, 10, 1);

  // A circle, and a stencil without a host's canvas, cover nothing.
  mask = ProtectionMask(400, 300, kHigh);
  CFrisketWidget circle;
  circle.SetHost(&host);
  circle.SetShape(CFrisketWidget::kShapeCircle);
  EXPECT_EQ(circle.RenderCoverage(mask.get(), 0, 0, 400, 300), 0);
  EXPECT_EQ(CoveredCount(mask.get()), 0);
  EXPECT_STREQ(circle.Describe(), "circle: draws and covers nothing");
  // The picture is drawn by Update, so that must come before GetImage is read.
  ASSERT_EQ(circle.Update(0), 0);
  CImNav picture(circle.GetImage());
  ASSERT_TRUE(picture.IsValid());
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) ASSERT_EQ(picture.GetRow(y)[x] >> 24, 0u);
  circle.SetHost(nullptr);
}

TEST_F(FrisketCoverageTest, RulerBoundsFollowTheZoom) {
  stencil.SetHost(&host);
  stencil.SetShape(CFrisketWidget::kShapeRuler);
  stencil.SetScale(0.001f, 0, 0);
  for (float zoom : {1.0f, 4.0f}) {
    // The zoom changes on the canvas alone and the stencil is not told, so its bounds must take
    // the zoom afresh at each call.
    canvas.zoom = zoom;
    const tCRect bounds = stencil.GetCanvasBounds();
    // At least 10 by 2 window pixels, that is 10 / zoom by 2 / zoom.
    EXPECT_NEAR(bounds.right - bounds.left, 10.0f / zoom + 4, 1) << zoom;
    EXPECT_NEAR(bounds.bottom - bounds.top, 2.0f / zoom + 4, 1) << zoom;
  }
}

}  // namespace
