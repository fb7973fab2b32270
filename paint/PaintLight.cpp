/*
 * Works out, light by light, how strongly a surface of a given normal is lit. Diffuse is scaled by
 * the light's alpha byte, and specular is a rational falloff on the half vector.
 */
#include "paint/PaintLight.h"

#include <algorithm>
#include <cmath>

namespace {

// Divided componentwise by its length, unless that is not above 0.
SVec3 Normalised(SVec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 0.0f) v = {v.x / length, v.y / length, v.z / length};
  return v;
}

// The renderer's sign convention: the y and z terms are subtracted.
float LightDot(const SVec3& light, const SVec3& normal) {
  return light.x * normal.x - light.y * normal.y - light.z * normal.z;
}

}  // namespace

SPaintLight::SPaintLight()
    : colour(0x80FFFFFF),
      direction(Normalised({-50.0f, 50.0f, 50.0f})),
      shininessSetting(32),
      specularSetting(128),
      shininess(32.0f),
      specularScale(32.0f) {
  // Set in the body because halfVector is declared before direction, so an initialiser would read
  // direction too early.
  halfVector = Normalised({direction.x, direction.y, direction.z + 1.0f});
}

void ApplyPaintLighting(const tCArray<SPaintLight>& lights, const SVec3& normal,
                        SPaintLightStrength* out) {
  for (int i = 0; i < lights.GetCount(); ++i) {
    const SPaintLight& light = lights[i];
    const float alpha = static_cast<float>(light.colour >> 24);
    out[i].diffuse = std::max(0.0f, LightDot(light.direction, normal) * alpha);
    out[i].specular = 0.0f;
    if (light.specularSetting == 0) continue;
    const float u = LightDot(light.halfVector, normal);
    // With the default light u = 1 gives 32 * 1 / (32 - 32 + 1) = 32, and u = 0.5 gives 16 / 16.5,
    // about 0.97.
    if (u > 0.0f)
      out[i].specular = light.specularScale * u / (light.shininess - light.shininess * u + u);
  }
}
