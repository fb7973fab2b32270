#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "framework/imaging/SurfaceNormals.h"
#include "framework/widgets/Light.h"

class CImNav;

// What stays the same for every pixel of one render.
struct SShadingSetup {
  const CLightList* lights = nullptr;
  const SBaseLight* base = nullptr;
  // The reflected picture, or null; read only inside its bounds.
  const CImNav* environment = nullptr;
  int32_t environmentStrength = 200;
  // The sine and cosine of the turn, 16.16.
  int32_t sine16 = 0;
  int32_t cosine16 = 65536;
};

// The lit colour of one pixel of colour c: the base light, the environment
// reflected along e, then each active light on the surface normal n, in
// 8.16 fixed point per channel; totals past full white spill into the other
// channels.
PixelARGB ShadePixel(const SSurfaceNormal& n, const SSurfaceNormal& e, PixelARGB c,
                     const SShadingSetup& setup);

// The bilinear sample of the environment at an 8.8 position; the neighbour
// beyond the last row or column is the pixel itself.
PixelARGB SampleEnvironment(const CImNav& environment, int32_t column, int32_t row);
