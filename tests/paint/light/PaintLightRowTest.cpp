/*
 * Checks the row forms of paint lighting and of gradient normals against their one-pixel forms,
 * which serve as the reference. SRow draws random but repeatable pixels from a seed; a test lights
 * them one by one into an expected row, then lets each set of kernels do the whole row and demands
 * exactly equal results. Ranges start and stop inside the buffers, so a write just past either end
 * shows too. LightsFitRowSteps decides which lights the row form may take.
 */
#include "paint/light/PaintLightRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// The renderer's two lights.
tCArray<SRenderLight> TwoLights() {
  tCArray<SRenderLight> lights;
  SRenderLight first;
  first.colour = 0xFFFFFFFFu;
  // (-50, 50, 65) is not of unit length; SetDirection has to make it so, since LightsFitRowSteps
  // refuses other lengths. In both lights specularF is specular / 4: 144 gives 36, 88 gives 22.
  first.SetDirection({-50.0f, 50.0f, 65.0f});
  first.shininessF = 208.0f;
  first.specular = 144;
  first.specularF = 36.0f;
  SRenderLight second;
  second.colour = 0xB0FFFFFFu;
  second.SetDirection({40.0f, 0.0f, 20.0f});
  second.shininessF = 255.0f;
  second.specular = 88;
  second.specularF = 22.0f;
  lights.Add(first);
  lights.Add(second);
  return lights;
}

// A row of paint with every kind of pixel the lighting tells apart: clear,
// thin and opaque colours, no gloss and full gloss, no metal and full metal
// (so that some sparkle), under normals from flat to steep.
struct SRow {
  explicit SRow(int width, uint32_t seed) : colours(width), attributes(width), x(width),
                                             y(width), z(width) {
    std::mt19937 engine(seed);
    const uint32_t alphas[] = {0, 1, 128, 255};
    const uint32_t glosses[] = {0, 90, 254, 255};
    const uint32_t metals[] = {0, 1, 140, 255};
    for (int i = 0; i < width; ++i) {
      colours[i] = alphas[engine() % 4] << 24 | (engine() & 0xFFFFFFu);
      // Gloss in bits 16 to 23, metal in the low byte: 254 and 140 make 0x00FE008C. The tests pass
      // metal + 1 to the pixel form, so 1 to 256.
      attributes[i] = glosses[engine() % 4] << 16 | metals[engine() % 4];
      // Cast before subtracting, because the engine's value is unsigned and would wrap below zero.
      const double gx = engine() % 3 == 0 ? 0.0 : static_cast<double>(engine() % 400000) - 200000.0;
      const double gy = engine() % 3 == 0 ? 0.0 : static_cast<double>(engine() % 400000) - 200000.0;
      const double length = std::sqrt(gx * gx + gy * gy + 112680.0 * 112680.0);
      x[i] = static_cast<float>(gx / length);
      y[i] = static_cast<float>(gy / length);
      // Flat paint comes out as (0, 0, -1); gx = 112680 with gy = 0 gives about (0.707, 0,
      // -0.707).
      z[i] = static_cast<float>(-112680.0 / length);
    }
  }
  SNormalRow Normals() const { return {x.data(), y.data(), z.data()}; }

  std::vector<PixelARGB> colours;
  std::vector<uint32_t> attributes;
  std::vector<float> x, y, z;
};

TEST(PaintLightRow, LightsARowAsEachPixelIsLit) {
  const tCArray<SRenderLight> lights = TwoLights();
  ASSERT_TRUE(LightsFitRowSteps(lights));
  CImage8 map(40, 24);
  {
    CImNav8 nav(&map);
    // Neighbours differ by 37 along a row and 91 down a column, modulo 256, so a lookup one pixel
    // off reads another value: column 10 of row 2 holds 552 & 0xFF = 40.
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 40; ++c) nav.GetRow(r)[c] = static_cast<uint8_t>((c * 37 + r * 91) & 0xFF);
  }
  CImNav8 reflection(&map);
  constexpr int kWidth = 203;
  const CImNav8* maps[] = {nullptr, &reflection};
  for (const CImNav8* withMap : maps) {
    SRow row(kWidth, withMap ? 3 : 4);
    // Every fifth normal faces the first light's half vector, where glossy
    // metal sparkles.
    const SVec3& half = lights[0].halfVector;
    for (int x = 0; x < kWidth; x += 5) {
      row.x[x] = half.x;
      // The row's normals point to negative z, so the half vector goes in with y and z turned
      // round.
      row.y[x] = -half.y;
      row.z[x] = -half.z;
    }
    std::vector<PixelARGB> expected = row.colours;
    // One glow pixel serves two columns, x >> 1, so 203 columns need 102; columns 4 and 5 share
    // entry 2.
    std::vector<PixelARGB> expectedGlow(kWidth / 2 + 1, 0xFF102030u);
    std::vector<PixelARGB> glow = expectedGlow;
    // Columns 3 to 200: a start and an end off the register boundaries.
    for (int x = 3; x <= 200; ++x)
      expected[x] = ApplyPaintLighting(lights, {row.x[x], row.y[x], row.z[x]}, expected[x],
                                       withMap, row.attributes[x] >> 16,
                                       (row.attributes[x] & 0xFFu) + 1, &expectedGlow[x >> 1]);
    // glow still holds the fill. Were the two equal, the glow comparison below would prove
    // nothing.
    EXPECT_NE(expectedGlow, glow) << "nothing sparkled";
    for (ELayerRowKernels kernels : {ELayerRowKernels::kSse42, BestLayerRowKernels()}) {
      SRow lit = row;
      std::vector<PixelARGB> litGlow = glow;
      ApplyPaintLightingRow(lights, lit.Normals(), lit.attributes.data(), lit.colours.data(), 3,
                            200, withMap, litGlow.data(), kernels);
      EXPECT_EQ(lit.colours, expected);
      EXPECT_EQ(litGlow, expectedGlow);
    }
  }
}

TEST(PaintLightRow, LightsWhoseSumsCouldPassThirtyTwoBitsAreLeftToThePixelForm) {
  tCArray<SRenderLight> lights = TwoLights();
  EXPECT_TRUE(LightsFitRowSteps(lights));
  lights[0].specular = 0;
  lights[0].shininessF = 0.5f;  // no specular term: the exponent plays no part
  EXPECT_TRUE(LightsFitRowSteps(lights));
  // Each limit is tried on a fresh pair, so a refusal has one cause.
  lights = TwoLights();
  lights[1].shininessF = 0.5f;  // a ratio without bound near grazing normals
  EXPECT_FALSE(LightsFitRowSteps(lights));
  lights = TwoLights();
  lights[0].specularF = 1e6f;
  EXPECT_FALSE(LightsFitRowSteps(lights));
  lights = TwoLights();
  lights[0].direction = {3.0f, 0.0f, 0.0f};  // not of unit length
  EXPECT_FALSE(LightsFitRowSteps(lights));
  lights = TwoLights();
  // Every ordered comparison with NaN is false, so a check that merely looks for too large a value
  // would let it through.
  lights[0].specularF = std::nanf("");
  EXPECT_FALSE(LightsFitRowSteps(lights));
}

TEST(PaintLightRow, LightsARowOfTranslucentColoursAsEachIsLitWithItsAlpha) {
  const tCArray<SRenderLight> lights = TwoLights();
  CImage8 map(40, 24);
  {
    CImNav8 nav(&map);
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 40; ++c) nav.GetRow(r)[c] = static_cast<uint8_t>((c * 37 + r * 91) & 0xFF);
  }
  CImNav8 reflection(&map);
  constexpr int kWidth = 203;
  const CImNav8* maps[] = {nullptr, &reflection};
  for (const CImNav8* withMap : maps) {
    const SRow row(kWidth, withMap ? 5 : 6);
    // This form writes to a separate row, leaving its colours alone; the fill must survive in
    // columns 0 to 2, 201 and 202.
    std::vector<PixelARGB> expected(kWidth, 0x12345678u);
    for (int x = 3; x <= 200; ++x)
      expected[x] = ApplyPaintLightingAlpha(lights, {row.x[x], row.y[x], row.z[x]}, row.colours[x],
                                            withMap, row.attributes[x] >> 16,
                                            (row.attributes[x] & 0xFFu) + 1, nullptr);
    for (ELayerRowKernels kernels :
         {ELayerRowKernels::kReference, ELayerRowKernels::kSse42, BestLayerRowKernels()}) {
      std::vector<PixelARGB> lit(kWidth, 0x12345678u);
      ApplyPaintLightingAlphaRow(lights, row.Normals(), row.attributes.data(), row.colours.data(),
                                 3, 200, withMap, lit.data(), kernels);
      EXPECT_EQ(lit, expected) << static_cast<int>(kernels);
    }
  }
}

TEST(PaintLightRow, GradientNormalsOfARowAreThoseOfEachGradient) {
  // Flat (both signs of zero), shallow, steep and one-sided gradients.
  const float gradients[] = {0.0f, -0.0f, 1.0f, -3.5f, 200000.0f, -151234.5f, 7.25e-3f, 99999.0f};
  std::vector<float> dx, dy;
  for (const float a : gradients)
    for (const float b : gradients) {
      dx.push_back(a);
      dy.push_back(b);
    }
  // 64 pairs, of which 1 to 62 are converted; 0 and 63 stay outside to show the range is kept.
  const int last = static_cast<int>(dx.size()) - 2;
  for (ELayerRowKernels kernels :
       {ELayerRowKernels::kReference, ELayerRowKernels::kSse42, BestLayerRowKernels()}) {
    // In place, as the sticker composer keeps them.
    std::vector<float> x = dx, y = dy, z(dx.size(), 5.0f);
    // The output overlays the gradients, so x and y of a pixel must both be read before either is
    // written. dx and dy keep the originals for the check.
    GradientNormalsRow(x.data(), y.data(), 112680.0f, {x.data(), y.data(), z.data()}, 1, last,
                       kernels);
    for (int i = 1; i <= last; ++i) {
      const SVec3 n = GradientNormal(dx[i], dy[i], 112680.0f);
      EXPECT_EQ(x[i], n.x) << i;
      EXPECT_EQ(y[i], n.y) << i;
      EXPECT_EQ(z[i], n.z) << i;
    }
    EXPECT_EQ(z[0], 5.0f);
    EXPECT_EQ(z[last + 1], 5.0f);
  }
}

}  // namespace
