/*
 * Paints gradient and texture effects on a stage and reads the pixels back. An effect is set on
 * the stage's widget, adjusted through its setters and then painted; on an image widget the image
 * is set first, because what the effect prepares from its shape is made on attaching. The texture
 * tests compute their expected colours with the library's own multiply blend, using textures whose
 * pixels encode their position.
 */
#include "framework/widgets/WidgetEffectGradient.h"

#include <gtest/gtest.h>

#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "tests/framework/widgets/EffectTesting.h"

namespace {

TEST(GradientEffect, TheDefaultRunsBlackAtTheTopToWhiteAtTheBottom) {
  // The background is not a grey, so a pixel the black-to-white gradient left out would stand
  // apart from the ramp.
  EffectStage stage(100, 100, 0, 0xFF336699u);
  auto* gradient = new CWidgetEffectGradient();
  ASSERT_EQ(stage.widget->SetContentEffect(gradient, 0, 0), 0);
  EXPECT_EQ(gradient->GetRect(), tCRect(0, 0, 100, 100));
  ASSERT_EQ(stage.Paint(gradient), 0);
  EXPECT_EQ(stage.At(0, 0), 0xFF000000u);
  EXPECT_GE(Red(stage.At(0, 99)), 250);
  EXPECT_EQ(stage.At(37, 50), stage.At(0, 50)) << "one colour per row";
  for (int y = 1; y < 100; ++y) EXPECT_GE(Red(stage.At(0, y)), Red(stage.At(0, y - 1))) << y;
}

TEST(GradientEffect, AQuarterTurnRunsAcross) {
  EffectStage stage(100, 100, 0);
  auto* gradient = new CWidgetEffectGradient();
  ASSERT_EQ(stage.widget->SetContentEffect(gradient, 0, 0), 0);
  // The angle counts full turns, so 0.25 is 90 degrees. White then lies on the left and black on
  // the right, and the values must never rise from one column to the next.
  ASSERT_EQ(gradient->SetAngle(0.25f, 0), 0);
  ASSERT_EQ(stage.Paint(gradient), 0);
  EXPECT_EQ(stage.At(0, 10), stage.At(0, 90)) << "one colour per column";
  EXPECT_GT(Red(stage.At(0, 50)), 245);
  EXPECT_LT(Red(stage.At(99, 50)), 10);
  for (int x = 1; x < 100; ++x) EXPECT_LE(Red(stage.At(x, 50)), Red(stage.At(x - 1, 50))) << x;
}

TEST(GradientEffect, RadialAndAngularAroundTheCentre) {
  EffectStage stage(100, 100, 0);
  auto* gradient = new CWidgetEffectGradient();
  ASSERT_EQ(stage.widget->SetContentEffect(gradient, 0, 0), 0);
  ASSERT_EQ(gradient->SetKind(kGradientRadial, 0), 0);
  ASSERT_EQ(stage.Paint(gradient), 0);
  EXPECT_EQ(stage.At(50, 50), 0xFF000000u) << "index 0 at the centre";
  EXPECT_EQ(stage.At(0, 0), 0xFFFFFFFFu) << "index 4095 in the corner";
  // Both points are 49 pixels from the centre at 50, 50 on each axis, in opposite directions, so a
  // radial ramp must give them the same colour.
  EXPECT_EQ(stage.At(99, 99), stage.At(1, 1));

  ASSERT_EQ(gradient->SetKind(kGradientAngular, 0), 0);
  ASSERT_EQ(stage.Paint(gradient), 0);
  // Round the centre the ramp runs once: opposite sides differ, a side's
  // neighbours are alike.
  EXPECT_NE(Red(stage.At(50, 5)), Red(stage.At(50, 95)));
  // These neighbours lie on both sides of the vertical line through the centre. The small
  // difference shows that the jump from the ramp's end back to its start is not there.
  EXPECT_NEAR(Red(stage.At(49, 5)), Red(stage.At(50, 5)), 8);
}

TEST(GradientEffect, OtherKindsAndUnknownBlendModesPaintNothing) {
  // Each pair has one value that painting does not know. The setters accept it and Paint still
  // returns 0, so the unchanged background is the only sign.
  for (const auto& [kind, mode] : {std::pair{3, 0}, std::pair{-1, 0}, std::pair{0, 99}}) {
    EffectStage stage(10, 10, 0, 0xFF336699u);
    auto* gradient = new CWidgetEffectGradient();
    ASSERT_EQ(stage.widget->SetContentEffect(gradient, 0, 0), 0);
    ASSERT_EQ(gradient->SetKind(kind, 0), 0);
    ASSERT_EQ(gradient->SetBlendMode(mode, 0), 0);
    ASSERT_EQ(stage.Paint(gradient), 0);
    EXPECT_EQ(stage.At(5, 5), 0xFF336699u) << kind << " " << mode;
  }
}

TEST(GradientEffect, OverAnImageWidgetTheTransparentPartsStay) {
  CImage* image = ImageFrom(20, 20, [](int x, int) { return x < 10 ? 0xFF000000u : 0u; });
  EffectStage<CImWidget> stage(20, 20, 0, 0xFF336699u);
  ASSERT_EQ(stage.widget->SetImage(image, 1, 0), 0);
  auto* gradient = new CWidgetEffectGradient();
  ASSERT_EQ(stage.widget->SetContentEffect(gradient, 0, 0), 0);
  ASSERT_NE(gradient->GetRendered(), nullptr) << "rendered once for the image";
  ASSERT_EQ(stage.Paint(gradient), 0);
  EXPECT_EQ(stage.At(15, 10), 0xFF336699u);
  EXPECT_NE(stage.At(5, 19), 0xFF336699u);
  // The points can be recoloured in place; the table follows.
  gradient->GetGradient().SetPointColour(1, 0xFFFF0000u);
  ASSERT_EQ(stage.widget->ApplyEffect(gradient, 0), 0);
  ASSERT_EQ(stage.Paint(gradient), 0);
  EXPECT_GT(Red(stage.At(5, 19)), 200);
  EXPECT_LT(Green(stage.At(5, 19)), 20);
}

// The pixel of a texture whose pixels say where they are: red x, green y.
PixelARGB CoordinatePixel(int x, int y) {
  // Pixel 5, 5 becomes 0xFF050500. Coordinates must stay below 256, or x would run into the alpha
  // and y into the red.
  return 0xFF000000u | static_cast<PixelARGB>(x) << 16 | static_cast<PixelARGB>(y) << 8;
}

CImage* Coordinates(int width, int height) { return ImageFrom(width, height, CoordinatePixel); }

// What the texture's default blend mode makes of a source over white.
PixelARGB OverWhite(PixelARGB source) {
  // Asking the blend function itself keeps the expected value right whatever its rounding. It
  // holds only for stages filled with white.
  return GetPixelBlendFunction(PixelBlendMode::Multiply)(source, 0xFFFFFFFFu);
}

TEST(TextureEffect, ALargerTextureIsCentredASmallerOneRepeats) {
  // With a side of 20 the texture starts (20 - 10) / 2 = 5 pixels before the widget, so 0, 0 shows
  // its pixel 5, 5. With a side of 4 its middle, 2, 2, still falls on 5, 5, and 1, 1 shows the
  // same pixel one tile earlier.
  for (const int side : {20, 4}) {
    EffectStage stage(10, 10, 0, 0xFFFFFFFFu);
    auto* texture = new CWidgetEffectTexture();
    ASSERT_EQ(stage.widget->SetUnderEffect(texture, 0, 0), 0);
    ASSERT_EQ(texture->SetImage(Coordinates(side, side), 0), 0);
    ASSERT_EQ(stage.Paint(texture), 0);
    // A centre of the texture on the widget's.
    EXPECT_EQ(stage.At(5, 5), OverWhite(CoordinatePixel(side / 2, side / 2))) << side;
    if (side > 10) {
      EXPECT_EQ(stage.At(0, 0), OverWhite(CoordinatePixel(5, 5))) << "the texture's middle part";
    } else {
      EXPECT_EQ(stage.At(1, 1), stage.At(1 + side, 1 + side)) << "repeats";
    }
  }
}

TEST(TextureEffect, ATextureWithoutPlainPixelsPaintsTheColour) {
  CImage* compressed = new CImage(64, 64);
  CImNav(compressed).Fill(0xFF00FF00u);
  ASSERT_EQ(compressed->Compress(), 0);
  // Checked apart from the result of Compress, because an image that kept its plain pixels would
  // be painted green and not test the fallback.
  ASSERT_TRUE(compressed->IsCompressed());
  // An empty image, a compressed one and an empty 8-bit one are all accepted by SetImage; the
  // painting then falls back to the texture's colour.
  for (CImageBase* image : {static_cast<CImageBase*>(new CImage()), static_cast<CImageBase*>(compressed),
                            static_cast<CImageBase*>(new CImage8())}) {
    EffectStage stage(10, 10, 0, 0xFFFFFFFFu);
    auto* texture = new CWidgetEffectTexture();
    ASSERT_EQ(stage.widget->SetUnderEffect(texture, 0, 0), 0);
    ASSERT_EQ(texture->SetImage(image, 0), 0);
    ASSERT_EQ(stage.Paint(texture), 0);
    EXPECT_EQ(stage.At(3, 3), OverWhite(0xFFFFFF00u)) << "the yellow colour";
  }
}

TEST(TextureEffect, AnEightBitTextureModulatesTheColourAndTheImageMasks) {
  CImage8* values = new CImage8(2, 1);
  {
    // The navigator's block ends before the texture is given the image, so nothing is still
    // writing to its pixels by then.
    CImNav8 nav(values);
    nav.GetRow(0)[0] = 0;
    nav.GetRow(0)[1] = 255;
  }
  CImage* image = ImageFrom(4, 4, [](int x, int) { return x < 2 ? 0xFF000000u : 0u; });
  EffectStage<CImWidget> stage(4, 4, 0, 0xFF0000FFu);
  ASSERT_EQ(stage.widget->SetImage(image, 1, 0), 0);
  auto* texture = new CWidgetEffectTexture();
  ASSERT_EQ(stage.widget->SetUnderEffect(texture, 0, 0), 0);
  ASSERT_NE(texture->GetMask(), nullptr);
  ASSERT_EQ(texture->SetColour(0xFFFF0000u, 0), 0);
  ASSERT_EQ(texture->SetImage(values, 0), 0);
  ASSERT_EQ(stage.Paint(texture), 0);
  EXPECT_EQ(stage.At(3, 0), 0xFF0000FFu) << "outside the image: untouched";
  // The texture is 2 pixels wide, so neighbouring columns take the values 0 and 255 and must
  // differ, although both lie inside the image.
  EXPECT_NE(stage.At(0, 0), stage.At(1, 0)) << "the values weigh the colour";
}

}  // namespace
