/*
 * Attaches shadow and glow effects under a widget on a small stage, then checks three things about
 * them: the rectangle they cover, the blur data they build and the pixels they paint. The usual
 * path is to attach with SetUnderEffect, change a setting or the widget's size, read GetRect, and
 * paint. Rectangles and the points given to the stage are in the widget's own coordinates, with
 * (0, 0) at its top left corner, so the parts outside the widget can be negative. The tests create
 * the effects with new and never delete them.
 */
#include "framework/widgets/WidgetEffectShadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/imaging/RLE8.h"
#include "framework/widgets/WidgetEffectGlow.h"
#include "tests/framework/widgets/EffectTesting.h"

namespace {

// The 7 x 2.2 = 15.4 is truncated to 15, so the left edge is 0 - 15 + 8 = -7 and the right one 100
// + 15 + 8 = 123. The profiles hold one entry per column and row of that rectangle, 100 + 30 and
// 50 + 30, and the offset does not change their length. The drawn area is the same rectangle moved
// by the widget's place in its parent, (10, 10).
TEST(ShadowEffect, ARectangleShadowReachesOutByItsMarginsAndOffset) {
  EffectStage stage(100, 50);
  auto* shadow = new CWidgetEffectShadow();
  ASSERT_EQ(stage.widget->SetUnderEffect(shadow, 0, 0), 0);
  // m = 7 x 2.2 = 15, then the offset (8, 8).
  EXPECT_EQ(shadow->GetRect(), tCRect(-7, -7, 123, 73));
  EXPECT_EQ(shadow->GetHorizontalProfile().GetSize(), 130);
  EXPECT_EQ(shadow->GetVerticalProfile().GetSize(), 80);
  EXPECT_EQ(shadow->GetOpacity(), 200);
  EXPECT_EQ(stage.widget->GetDrawnArea(), tCRect(3, 3, 133, 83)) << "in the parent's coordinates";

  ASSERT_EQ(stage.Paint(shadow), 0);
  // The middle is solid; the edges fade outward, into untouched white.
  EXPECT_EQ(stage.At(58, 33), 0xFF000000u);
  EXPECT_EQ(stage.At(-8, 33), 0xFFFFFFFFu);
  // Starts above the largest possible darkness, 255, so the first comparison holds. The walk runs
  // left from inside the solid part to x = -7, the first column the shadow covers.
  int previous = 256;
  for (int x = 20; x >= -7; --x) {
    const int red = 255 - Red(stage.At(x, 33));
    EXPECT_LE(red, previous) << x;
    previous = red;
  }
  EXPECT_LT(previous, 8) << "nearly nothing at the outer edge";
}

// No setter of the shadow is called after the resize; the widget's new size has to reach the
// effect by itself. The margins stay at 15, so the profile shrinks from 130 to 50 + 30 = 80
// entries.
TEST(ShadowEffect, ANewSizeRebuildsTheShadow) {
  EffectStage stage(100, 50);
  auto* shadow = new CWidgetEffectShadow();
  ASSERT_EQ(stage.widget->SetUnderEffect(shadow, 0, 0), 0);
  ASSERT_EQ(stage.widget->SetSize(50, 20, 0), 0);
  EXPECT_EQ(shadow->GetRect(), tCRect(-7, -7, 73, 43));
  EXPECT_EQ(shadow->GetHorizontalProfile().GetSize(), 80);
  EXPECT_EQ(stage.widget->GetDrawnArea(), tCRect(3, 3, 83, 53));
}

// A zero radius gives a zero margin, so the rectangle is the widget's 20 x 10 moved by (8, 8).
// Right and bottom are exclusive: (27, 17) is the last dark pixel and column 28 is still white.
TEST(ShadowEffect, BlurZeroIsAHardRectangleMovedByTheOffset) {
  EffectStage stage(20, 10);
  auto* shadow = new CWidgetEffectShadow();
  ASSERT_EQ(stage.widget->SetUnderEffect(shadow, 0, 0), 0);
  ASSERT_EQ(shadow->SetBlurRadius(0.0f, 0), 0);
  EXPECT_EQ(shadow->GetRect(), tCRect(8, 8, 28, 18));
  // With no margin there are exactly 20 entries, one for each column, and a sharp edge means that
  // even the first and the last are full.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(shadow->GetHorizontalProfile().GetBuffer()[i], 1.0f);
  ASSERT_EQ(stage.Paint(shadow), 0);
  EXPECT_EQ(stage.At(8, 8), 0xFF000000u);
  EXPECT_EQ(stage.At(27, 17), 0xFF000000u);
  EXPECT_EQ(stage.At(7, 8), 0xFFFFFFFFu);
  EXPECT_EQ(stage.At(28, 17), 0xFFFFFFFFu);
}

// Unclipped, the shadow would span (-7, -7) to (53, 43); the clipped rectangle is the part of it
// that the widget's 30 x 20 frame shares.
TEST(ShadowEffect, ClipToWidgetKeepsOnlyThePartUnderTheWidget) {
  EffectStage stage(30, 20);
  auto* shadow = new CWidgetEffectShadow();
  ASSERT_EQ(stage.widget->SetUnderEffect(shadow, 0, 0), 0);
  ASSERT_EQ(shadow->SetClipToWidget(1, 0), 0);
  EXPECT_EQ(shadow->GetRect(), tCRect(0, 0, 30, 20));
  ASSERT_EQ(shadow->SetClipToWidget(0, 0), 0);
  // Moves the shadow wholly to the left: its right edge becomes 30 + 15 - 60 = -15. The test asks
  // only for an empty rectangle, since the exact edges of an empty one do not matter.
  ASSERT_EQ(shadow->SetOffset({-60, 0}, 0), 0);
  ASSERT_EQ(shadow->SetClipToWidget(1, 0), 0);
  EXPECT_TRUE(shadow->GetRect().right <= shadow->GetRect().left) << "nothing of it lies under the widget";
}

TEST(ShadowEffect, OutsideOnlyCutsTheImageShapeWhereTheImageLies) {
  // Opaque on the left half, half transparent on the right.
  CImage* image = ImageFrom(20, 20, [](int x, int) { return x < 10 ? 0xFF000000u : 0x80000000u; });
  EffectStage<CImWidget> stage(20, 20);
  ASSERT_EQ(stage.widget->SetImage(image, 1, 0), 0);
  auto* shadow = new CWidgetEffectShadow();
  ASSERT_EQ(stage.widget->SetUnderEffect(shadow, 0, 0), 0);
  ASSERT_EQ(shadow->SetBlurRadius(2.0f, 0), 0);
  // Without an offset, image pixel (x, y) lies at (x + m, y + m) in the shape, which is what
  // shapeAt counts on.
  ASSERT_EQ(shadow->SetOffset({0, 0}, 0), 0);
  ASSERT_NE(shadow->GetShape(), nullptr) << "an image shadow keeps its blurred shape";
  const int m = 4;  // 2 x 2.2, truncated
  EXPECT_EQ(shadow->GetRect(), tCRect(-m, -m, 20 + m, 20 + m));
  const auto shapeAt = [&](int x, int y) {
    // Seeking and reading change the mask's read position and are not const, hence the cast.
    auto* shape = const_cast<CRLE8*>(shadow->GetShape());
    shape->SeekPixel(x + m, y + m);
    return static_cast<int>(shape->Read());
  };
  // Both values are read before the cut, because SetOutsideOnly changes the shape itself. The
  // opaque one must be high first, or finding 0 there afterwards would prove nothing.
  const int fullOpaque = shapeAt(5, 10), fullTranslucent = shapeAt(15, 10);
  EXPECT_GT(fullOpaque, 200);
  ASSERT_EQ(shadow->SetOutsideOnly(1, 0), 0);
  EXPECT_EQ(shapeAt(5, 10), 0) << "removed where the image is opaque";
  EXPECT_NEAR(shapeAt(15, 10), fullTranslucent / 2, 2) << "halved where it is half transparent";
  EXPECT_GT(shapeAt(-2, 10), 0) << "kept outside the image";
}

// The shadow covers -7 to 43 on both axes. (15, 15) lies in the widget's 20 x 20 frame and stays
// white, while (25, 15) is just right of the frame and gets darkened.
TEST(ShadowEffect, OutsideOnlyWithoutAnImageSkipsTheWidgetFrame) {
  EffectStage stage(20, 20);
  auto* shadow = new CWidgetEffectShadow();
  ASSERT_EQ(stage.widget->SetUnderEffect(shadow, 0, 0), 0);
  ASSERT_EQ(shadow->SetOutsideOnly(1, 0), 0);
  ASSERT_EQ(stage.Paint(shadow, 255), 0);
  EXPECT_EQ(stage.At(15, 15), 0xFFFFFFFFu);
  EXPECT_NE(stage.At(25, 15), 0xFFFFFFFFu);
}

TEST(ShadowEffect, MarginsAndScratchSizesNeverWrap) {
  EffectStage stage(100, 50);
  auto* shadow = new CWidgetEffectShadow();
  ASSERT_EQ(stage.widget->SetUnderEffect(shadow, 0, 0), 0);
  const tCRect before = shadow->GetRect();
  // 2.2 radii beyond the int range: the frame and margins cannot be sized.
  EXPECT_EQ(shadow->SetBlurRadius(1e9f, 0), kResultOutOfMemory);
  EXPECT_EQ(shadow->GetRect(), before);
  EXPECT_EQ(shadow->SetBlurRadius(std::numeric_limits<float>::quiet_NaN(), 0), 0);
  EXPECT_EQ(shadow->GetRect(), tCRect(8, 8, 108, 58)) << "a radius that is no number has no margin";

  // An image shadow whose scratch image would pass the image limit.
  EffectStage<CImWidget> images(4, 4);
  ASSERT_EQ(images.widget->SetImage(ImageFrom(4, 4, [](int, int) { return 0xFF000000u; }), 1, 0), 0);
  auto* wide = new CWidgetEffectShadow();
  ASSERT_EQ(images.widget->SetUnderEffect(wide, 0, 0), 0);
  EXPECT_EQ(wide->SetBlurRadius(2e8f, 0), kResultOutOfMemory);
}

// The weight counts in 256ths, so 512 adds the light twice. At 256 a full channel adds 254, as the
// blue row shows with 0xFE. In the red row 128 + 254 = 382 is 127 over 255, and half of that, 63
// or 0x3F, goes to each of the other two channels.
TEST(GlowEffect, LightIsAddedAndOverflowSpills) {
  struct Case {
    PixelARGB pixel, colour;
    int t;
    PixelARGB expected;
  } cases[] = {
      {0xFFFFFFFFu, 0xFFFFFF00u, 512, 0xFFFFFFFFu},  // white stays white
      {0xFF800000u, 0xFFFF0000u, 256, 0xFFFF3F3Fu},  // 382 red: half of 127 into green and blue
      {0x00000000u, 0xFF0000FFu, 256, 0xFF0000FEu},  // a lit pixel is opaque
      {0x12345678u, 0xFFFFFFFFu, 0, 0x12345678u},    // no light, no change
      {0x12345678u, 0x00FFFFFFu, 256, 0x12345678u},  // a transparent light adds nothing
      {0xFF00FF00u, 0xFF00FF00u, 512, 0xFFFEFFFEu},  // green spills into red and blue
  };
  for (const Case& c : cases) {
    PixelARGB pixel = c.pixel;
    CWidgetEffectGlow::AddLight(&pixel, c.colour, c.t);
    EXPECT_EQ(pixel, c.expected) << std::hex << c.pixel << " " << c.colour << " " << c.t;
  }
}

// The stage starts black, so what a pixel shows is the light alone. The glow has no offset and
// reaches 22 pixels out on each side, from -22 to 40 + 22 = 62.
TEST(GlowEffect, AYellowLightCentredOnTheWidget) {
  EffectStage stage(40, 40, 50, 0xFF000000u);
  auto* glow = new CWidgetEffectGlow();
  EXPECT_EQ(glow->GetTypeCode(), kEffectKindGlow);
  EXPECT_EQ(glow->GetColour(), 0xFFFFFF00u);
  EXPECT_EQ(glow->GetOpacity(), 100);
  ASSERT_EQ(stage.widget->SetUnderEffect(glow, 0, 0), 0);
  EXPECT_EQ(glow->GetRect(), tCRect(-22, -22, 62, 62));
  ASSERT_EQ(stage.Paint(glow, 255), 0);
  const PixelARGB centre = stage.At(20, 20);
  EXPECT_EQ(centre, 0xFFFFFFFFu) << "the doubled weight overflows the middle into white";
  const PixelARGB edge = stage.At(-20, 20);
  EXPECT_GT(Red(edge), 0);
  EXPECT_LT(Red(edge), Red(stage.At(-5, 20)));
  // Yellow has no blue of its own; blue could only come from overflow, so 0 shows that the light
  // outside the widget does not spill.
  EXPECT_EQ(Blue(stage.At(-5, 20)), 0);
}

}  // namespace
