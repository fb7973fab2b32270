/*
 * Paints the border and cutout effects on a small stage and checks single pixels, and for the
 * cutout also the mask it computes. A stage holds a widget with a margin around it in a target
 * image, and At reads that image in the widget's coordinates, so negative positions lie in the
 * margin. An effect is first set on the widget, which computes its rectangle and mask, and is then
 * painted through the stage.
 */
#include "framework/widgets/WidgetEffectBorder.h"

#include <gtest/gtest.h>

#include "framework/imaging/RLE8.h"
#include "framework/widgets/WidgetEffectCutout.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/widgets/EffectTesting.h"

namespace {

// A middle grey leaves room to become both lighter and darker. Its channels are equal, so
// comparing red alone is enough.
constexpr PixelARGB kGrey = 0xFF808080u;

TEST(BorderEffect, ABevelLightAboveAndLeftDarkBelowAndRight) {
  EffectStage stage(10, 10, 5, kGrey);
  auto* border = new CWidgetEffectBorder();
  ASSERT_EQ(stage.widget->SetOverEffect(border, 0, 0), 0);
  EXPECT_EQ(border->GetRect(), tCRect(0, 0, 10, 10));
  EXPECT_EQ(border->GetWidth(), 1.0f);
  ASSERT_EQ(stage.Paint(border), 0);
  EXPECT_GT(Red(stage.At(5, 0)), 0x80) << "top";
  EXPECT_GT(Red(stage.At(0, 5)), 0x80) << "left";
  EXPECT_LT(Red(stage.At(5, 9)), 0x80) << "bottom";
  EXPECT_LT(Red(stage.At(9, 5)), 0x80) << "right";
  EXPECT_EQ(stage.At(5, 5), kGrey) << "inside";
  EXPECT_EQ(stage.At(-1, 5), kGrey) << "outside";
  // Corners take two plots in order: top then right, left then bottom.
  EXPECT_LT(Red(stage.At(9, 0)), 0x80);
  // The later plot weighs more: the pixel at 9, 0 is first lit by the top edge and then darkened
  // by the right one, and ends below the grey. Changing the order of the edges would change these
  // two corners.
  EXPECT_LT(Red(stage.At(0, 9)), 0x80);
  EXPECT_GT(Red(stage.At(0, 0)), Red(stage.At(5, 0))) << "lit twice";
  EXPECT_LT(Red(stage.At(9, 9)), Red(stage.At(5, 9))) << "darkened twice";
}

TEST(BorderEffect, PaintsOnlyTheEdgesAPieceTouches) {
  EffectStage stage(10, 10, 5, kGrey);
  auto* border = new CWidgetEffectBorder();
  ASSERT_EQ(stage.widget->SetOverEffect(border, 0, 0), 0);
  // This piece lies wholly inside the border and changes nothing. The next one reaches row 0 with
  // columns 3, 4 and 5, but neither side, which gives the three pixels.
  ASSERT_EQ(border->Draw({2, 2, 8, 8}, &stage.target, 255), 0);
  ASSERT_EQ(border->Draw({3, 0, 6, 4}, &stage.target, 255), 0);
  const auto rows = ReadRows<uint32_t>(stage.target);
  // The count runs over the whole target with its margin, so a pixel painted outside the widget
  // would show up as well.
  int changed = 0;
  for (const auto& row : rows)
    for (uint32_t pixel : row) changed += pixel != kGrey;
  EXPECT_EQ(changed, 3) << "three pixels of the top edge";
}

TEST(BorderEffect, WidthAndPatternsAreKeptButNeverPainted) {
  EffectStage first(10, 10, 5, kGrey), second(10, 10, 5, kGrey);
  auto* plain = new CWidgetEffectBorder();
  auto* styled = new CWidgetEffectBorder();
  ASSERT_EQ(first.widget->SetOverEffect(plain, 0, 0), 0);
  ASSERT_EQ(second.widget->SetOverEffect(styled, 0, 0), 0);
  ASSERT_EQ(styled->SetWidth(4.5f, 0), 0);
  // The edges are bit flags, so one call sets two of them. The left edge is not named and keeps
  // its solid default of 0xFFFFFFFF.
  ASSERT_EQ(styled->SetEdgePattern(kBorderEdgeTop | kBorderEdgeRight, 0xCCCCCCCCu, 0), 0);
  EXPECT_EQ(styled->GetWidth(), 4.5f);
  EXPECT_EQ(styled->GetEdgePattern(kBorderEdgeTop), 0xCCCCCCCCu);
  EXPECT_EQ(styled->GetEdgePattern(kBorderEdgeLeft), 0xFFFFFFFFu);
  ASSERT_EQ(first.Paint(plain), 0);
  ASSERT_EQ(second.Paint(styled), 0);
  // A width of 4.5 and a broken pattern give the same picture as the defaults: painting uses
  // neither value, they are only stored and returned.
  EXPECT_EQ(ReadRows<uint32_t>(first.target), ReadRows<uint32_t>(second.target));
}

TEST(BorderEffect, EdgeColoursAndOpacity) {
  EffectStage stage(10, 10, 5, 0xFF000000u);
  auto* border = new CWidgetEffectBorder();
  ASSERT_EQ(stage.widget->SetOverEffect(border, 0, 0), 0);
  // The light colour belongs to the left and top edges, the dark one to the bottom and right. The
  // left is checked through its getter here, the top by its pixel below.
  ASSERT_EQ(border->SetLightColour(0xFFFF0000u, 0), 0);
  ASSERT_EQ(border->SetDarkColour(0xFF0000FFu, 0), 0);
  EXPECT_EQ(border->GetEdgeColour(kBorderEdgeLeft), 0xFFFF0000u);
  EXPECT_EQ(border->GetEdgeColour(kBorderEdgeBottom), 0xFF0000FFu);
  ASSERT_EQ(stage.Paint(border, 127), 0);
  // The alpha is scaled by (opacity + 1) / 256: half red over black.
  EXPECT_EQ(stage.At(5, 0), 0xFF7F0000u);
  // An opacity of 0 is a valid request and must not be reported as an error.
  EXPECT_EQ(stage.Paint(border, 0), 0);
}

// The cutout mask's value at the widget's own point.
int MaskAt(const CWidgetEffectCutout& cutout, int x, int y) {
  // Seeking moves the mask's read position, which a const mask does not allow, hence the cast.
  // Read takes the value at that position, so the seek has to come first.
  auto* mask = const_cast<CRLE8*>(cutout.GetMask());
  mask->SeekPixel(x, y);
  return mask->Read();
}

TEST(CutoutEffect, AnInnerShadowAlongTheTopAndLeft) {
  EffectStage stage(20, 20, 5);
  auto* cutout = new CWidgetEffectCutout();
  ASSERT_EQ(stage.widget->SetContentEffect(cutout, 0, 0), 0);
  EXPECT_EQ(cutout->GetRect(), tCRect(0, 0, 20, 20));
  ASSERT_NE(cutout->GetMask(), nullptr);
  // Mask values give the strength of the shadow, from 0 for none to 255 for full. The bottom and
  // right edges must stay below half of the edge opposite.
  EXPECT_LE(MaskAt(*cutout, 10, 10), 2) << "the interior is covered";
  EXPECT_GT(MaskAt(*cutout, 10, 0), 100) << "top";
  EXPECT_GT(MaskAt(*cutout, 0, 10), 100) << "left";
  EXPECT_LT(MaskAt(*cutout, 10, 19), MaskAt(*cutout, 10, 0) / 2) << "bottom";
  EXPECT_LT(MaskAt(*cutout, 19, 10), MaskAt(*cutout, 0, 10) / 2) << "right";
  ASSERT_EQ(stage.Paint(cutout), 0);
  EXPECT_LT(Red(stage.At(10, 0)), 150);
  EXPECT_GT(Red(stage.At(10, 10)), 250);
}

TEST(CutoutEffect, AnOffsetBeyondTheMarginLeavesTheFullShadow) {
  EffectStage stage(20, 20, 5);
  auto* cutout = new CWidgetEffectCutout();
  ASSERT_EQ(stage.widget->SetContentEffect(cutout, 0, 0), 0);
  // The margin is 2 (1.0 x 2.2): columns 0 .. 2 read outside the blur.
  ASSERT_EQ(cutout->SetOffset({5, 0}, 0), 0);
  // Column x reads the blurred shape at x - 5. For 0 .. 2 that is -5 .. -3, to the left of the
  // margin that ends at -2, so the full 255 applies. Column 12 reads 7, well inside the shape.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(MaskAt(*cutout, x, 10), 255) << x;
  EXPECT_LT(MaskAt(*cutout, 12, 10), 255);
  ASSERT_EQ(cutout->SetColour(0x00FF0000u, 0), 0);
  EXPECT_EQ(cutout->GetColour(), 0xFFFF0000u) << "the alpha byte stays";
}

TEST(CutoutEffect, FollowsTheImageShape) {
  // Only the left half of the image is there.
  CImage* image = ImageFrom(20, 20, [](int x, int) { return x < 10 ? 0xFF000000u : 0u; });
  EffectStage<CImWidget> stage(20, 20, 5);
  // The image is in place before the cutout is set, because the mask is computed while the effect
  // is being attached.
  ASSERT_EQ(stage.widget->SetImage(image, 1, 0), 0);
  auto* cutout = new CWidgetEffectCutout();
  ASSERT_EQ(stage.widget->SetContentEffect(cutout, 0, 0), 0);
  EXPECT_EQ(MaskAt(*cutout, 15, 10), 0) << "nothing where the image is not";
  EXPECT_LE(MaskAt(*cutout, 5, 10), 2);
}

}  // namespace
