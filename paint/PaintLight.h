#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "paint/Vec3.h"

// One light of the renderer's paint lighting. A new light is the default
// one: white, half strength, from the upper left and in front.
struct SPaintLight {
  SPaintLight();

  uint32_t colour;       // ARGB; the alpha byte is the diffuse strength 0 to 255
  SVec3 halfVector;      // halfway between the direction and the view (0, 0, 1)
  SVec3 direction;       // unit vector
  int32_t shininessSetting;
  int32_t specularSetting;  // 0 switches the specular term off
  float shininess;          // n
  float specularScale;      // s, the specular setting / 4
};

// How strongly one light lights a surface point.
struct SPaintLightStrength {
  float diffuse = 0.0f;
  float specular = 0.0f;
};

// The strength of each light on a surface of unit normal N, one entry of
// `out` per light (out holds at least lights.GetCount() entries).
void ApplyPaintLighting(const tCArray<SPaintLight>& lights, const SVec3& normal,
                        SPaintLightStrength* out);
