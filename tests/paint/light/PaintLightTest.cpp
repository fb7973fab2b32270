#include "paint/light/PaintLight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/LayerSizeHint.h"

namespace {

void ExpectNear(const SVec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST(PaintLight, DefaultLightIsHalfStrengthWhiteFromTheUpperLeft) {
  const SRenderLight light;
  EXPECT_EQ(light.colour, 0x80FFFFFFu);
  ExpectNear(light.direction, -0.577350f, 0.577350f, 0.577350f);
  ExpectNear(light.halfVector, -0.325058f, 0.325058f, 0.888074f);
  EXPECT_EQ(light.shininess, 32);
  EXPECT_EQ(light.specular, 128);
  EXPECT_EQ(light.shininessF, 32.0f);
  EXPECT_EQ(light.specularF, 32.0f);
}

TEST(PaintLight, ArrayElementsAreDefaultLights) {
  tCArray<SRenderLight> lights;
  ASSERT_EQ(lights.SetSize(2), 0);
  EXPECT_EQ(lights[1].colour, 0x80FFFFFFu);
  EXPECT_EQ(lights[1].specular, 128);
}

TEST(PaintLight, StrengthGivesDiffuseAndSpecularOfOneLight) {
  SRenderLight light;
  // A normal facing the light head on (in the lighting's signs).
  const SVec3 facing{-0.577350f, -0.577350f, -0.577350f};
  SPaintLightStrength strength = LightStrength(light, facing);
  EXPECT_NEAR(strength.diffuse, 128.0f, 1e-3f);
  const float u = -0.325058f * -0.577350f - 0.325058f * -0.577350f - 0.888074f * -0.577350f;
  EXPECT_NEAR(strength.specular, u / (32.0f - 32.0f * u + u) * 32.0f, 1e-4f);
  light.specular = 0;
  EXPECT_EQ(LightStrength(light, facing).specular, 0.0f);  // switched off

  // Facing away: no light at all.
  strength = LightStrength(SRenderLight(), {0.577350f, 0.577350f, 0.577350f});
  EXPECT_EQ(strength.diffuse, 0.0f);
  EXPECT_EQ(strength.specular, 0.0f);
}

TEST(PaintLight, TheTransparentFormShadesOpaquePaintAsTheOpaqueFormAndKeepsTransparency) {
  tCArray<SRenderLight> lights;
  ASSERT_EQ(lights.SetSize(2), 0);
  const SVec3 tilted = NormalisedVec3({0.2f, -0.1f, -1.0f});
  for (PixelARGB colour : {0xFF806040u, 0xFFFFFFFFu, 0xFF000000u}) {
    EXPECT_EQ(ApplyPaintLightingAlpha(lights, tilted, colour, nullptr, 0, 1, nullptr),
              ApplyPaintLighting(lights, tilted, colour, nullptr, 0, 1, nullptr))
        << std::hex << colour;
  }
  EXPECT_EQ(ApplyPaintLightingAlpha(lights, tilted, 0x00806040u, nullptr, 0, 1, nullptr), 0u);
  // Gloss on half-transparent paint gives a highlight of its own alpha.
  const SVec3 h = lights[0].halfVector;
  const PixelARGB shiny =
      ApplyPaintLightingAlpha(lights, {h.x, -h.y, -h.z}, 0x80806040u, nullptr, 255, 1, nullptr);
  EXPECT_GT(shiny >> 24, 0x80u);
}

TEST(PaintLight, AnOverflowingChannelSpillsHalfItsExcessIntoTheOthers) {
  int64_t r = 255 + 20, g = 100, b = 250;
  SpillChannels(&r, &g, &b, 255);
  // Red gives 10 to each; blue then overflows by 5, gives 2 to red, which
  // passes the excess on to green.
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 114);
  EXPECT_EQ(b, 255);
  int64_t r2 = 10, g2 = 255 + 40, b2 = 10;
  SpillChannels(&r2, &g2, &b2, 255);
  EXPECT_EQ(r2, 30);
  EXPECT_EQ(g2, 255);
  EXPECT_EQ(b2, 30);
}

TEST(PaintLight, GlowBlurFindsNothingWithoutBrightPixelsAndBlursEveryColumn) {
  CImage dark(8, 4);
  CImNav darkNav(&dark);
  darkNav.Fill(0xFF202020u);
  CImage out(8, 4);
  CImNav outNav(&out);
  EXPECT_EQ(GlowBlur(&outNav, &darkNav, 1), 0);
  EXPECT_EQ(outNav.GetRow(2)[7], 0xFF000000u);

  // One bright pixel in the last column of a width that is a multiple of 4.
  darkNav.Fill(0xFF000000u);
  darkNav.GetRow(1)[7] = 0xFFFFFFFFu;
  // Across, its neighbour and itself glow; down, the rows beside it keep the
  // glow and its own row, between two dark ones, is dropped.
  EXPECT_EQ(GlowBlur(&outNav, &darkNav, 1), 1);
  EXPECT_NE(outNav.GetRow(0)[7] & 0xFFFFFFu, 0u);
  EXPECT_NE(outNav.GetRow(2)[7] & 0xFFFFFFu, 0u);
  EXPECT_EQ(outNav.GetRow(1)[7], 0xFF000000u);
  EXPECT_EQ(outNav.GetRow(1)[0], 0xFF000000u);
  // In place, without the threshold, everything is blurred.
  EXPECT_EQ(GlowBlur(&outNav, &outNav, 0), 1);
  EXPECT_EQ(outNav.GetRow(3)[3] >> 24, 0xFFu);
}

// The blur as defined pixel by pixel: across with clamped edges, then down
// over what the first pass left; with the threshold a pixel between two dark
// neighbours goes black.
std::vector<PixelARGB> BlurByDefinition(std::vector<PixelARGB> p, int w, int h, bool threshold) {
  const auto sum = [](PixelARGB c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  const auto blur = [&](PixelARGB a, PixelARGB b, PixelARGB c) {
    if (threshold && sum(a) < 192 && sum(c) < 192) return PixelARGB{0xFF000000u};
    PixelARGB out = 0xFF000000u;
    for (int s = 0; s <= 16; s += 8)
      out |= ((((a >> s) & 0xFF) + 2 * ((b >> s) & 0xFF) + ((c >> s) & 0xFF)) >> 2) << s;
    return out;
  };
  std::vector<PixelARGB> across(p.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      across[y * w + x] = blur(p[y * w + std::max(x - 1, 0)], p[y * w + x],
                               p[y * w + std::min(x + 1, w - 1)]);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[y * w + x] = blur(across[std::max(y - 1, 0) * w + x], across[y * w + x],
                          across[std::min(y + 1, h - 1) * w + x]);
  return p;
}

TEST(PaintLight, GlowBlurGivesThePixelByPixelBlurOverWideImages) {
  // Wider than the vertical pass's strips, with bright pixels scattered
  // among dark ones and a row without any.
  constexpr int w = 601;
  constexpr int h = 7;
  std::mt19937 engine(5);
  std::vector<PixelARGB> pixels(w * h);
  for (int i = 0; i < w * h; ++i)
    pixels[i] = engine() % 7 == 0 ? 0xFF000000u | (engine() & 0xFFFFFFu) : 0xFF101010u;
  std::fill_n(pixels.begin() + 3 * w, w, 0xFF202020u);
  for (const bool threshold : {true, false}) {
    for (const bool inPlace : {false, true}) {
      CImage in(w, h);
      CImage out(w, h);
      CImNav inNav(&in);
      CImNav outNav(&out);
      for (int y = 0; y < h; ++y) std::copy_n(pixels.begin() + y * w, w, inNav.GetRow(y));
      CImNav* destination = inPlace ? &inNav : &outNav;
      ASSERT_EQ(GlowBlur(destination, &inNav, threshold ? 1 : 0), 1);
      const std::vector<PixelARGB> expected = BlurByDefinition(pixels, w, h, threshold);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(destination->GetRow(y)[x], expected[y * w + x])
              << x << "," << y << " threshold " << threshold << " in place " << inPlace;
    }
  }
}

TEST(LayerSizeHint, StartsAtZeroAndGivesACopyOfWhatWasStored) {
  EXPECT_EQ(GetLayerSizeHint(), tCPoint(0, 0));
  SetLayerSizeHint({640, 480});
  EXPECT_EQ(GetLayerSizeHint(), tCPoint(640, 480));
  SetLayerSizeHint({});
}

}  // namespace
