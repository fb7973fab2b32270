/*
 * Checks the default light, the strengths computed from a surface normal, and the stored layer
 * size hint. The lighting writes one strength per light into an array the caller provides, which
 * must be at least as long as the list of lights.
 */
#include "paint/PaintLight.h"

#include <gtest/gtest.h>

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
  // This is the direction plus (0, 0, 1), scaled to length 1: 1.577350 / 1.776 gives about 0.888.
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

TEST(PaintLight, LightingGivesDiffuseAndSpecularStrengthPerLight) {
  tCArray<SRenderLight> lights;
  ASSERT_EQ(lights.SetSize(2), 0);
  // Only this field changes and specularF keeps its default, yet the highlight must vanish.
  lights[1].specular = 0;
  SRenderLightStrength strength[2];

  // A normal facing the light head on (in the lighting's signs).
  const SVec3 facing{-0.577350f, -0.577350f, -0.577350f};
  ApplyPaintLighting(lights, facing, strength);
  EXPECT_NEAR(strength[0].diffuse, 128.0f, 1e-3f);
  // The x product is added while y and z are subtracted, which gives u of about 0.888 and a
  // highlight of about 6.36.
  const float u = -0.325058f * -0.577350f - 0.325058f * -0.577350f - 0.888074f * -0.577350f;
  EXPECT_NEAR(strength[0].specular, 32.0f * u / (32.0f - 32.0f * u + u), 1e-4f);
  EXPECT_EQ(strength[1].specular, 0.0f);  // switched off

  // Facing away: no light at all.
  ApplyPaintLighting(lights, {0.577350f, 0.577350f, 0.577350f}, strength);
  EXPECT_EQ(strength[0].diffuse, 0.0f);
  EXPECT_EQ(strength[0].specular, 0.0f);
}

TEST(LayerSizeHint, StartsAtZeroAndGivesACopyOfWhatWasStored) {
  EXPECT_EQ(GetLayerSizeHint(), tCPoint(0, 0));
  SetLayerSizeHint({640, 480});
  EXPECT_EQ(GetLayerSizeHint(), tCPoint(640, 480));
  // Puts the shared hint back, since the first check relies on finding zero.
  SetLayerSizeHint({});
}

}  // namespace
