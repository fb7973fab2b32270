#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/light/Vec3.h"

class CImNav;
class CImNav8;

// One light of the renderer's paint lighting. A new light is the default
// one: white, half strength, from the upper left and in front.
struct SRenderLight {
  SRenderLight();
  // Points it at the direction (normalised) and renews the half vector.
  void SetDirection(const SVec3& towardLight);

  uint32_t colour;    // ARGB; the alpha byte is the diffuse weight 0 to 255
  SVec3 halfVector;   // halfway between the direction and the view (0, 0, 1)
  SVec3 direction;    // unit vector toward the light
  int32_t shininess;  // the specular exponent
  int32_t specular;   // in quarter units; 0 switches the specular term off
  float shininessF;
  float specularF;    // specular / 4
};

// How strongly one light lights a surface point.
struct SPaintLightStrength {
  float diffuse = 0.0f;
  float specular = 0.0f;
};

// Divided by its length, unless that is not above 0.
SVec3 NormalisedVec3(const SVec3& v);

// The lighting's dot product: the y and z terms are subtracted, so flat
// paint, whose normal is (0, 0, -1), faces a light by its z.
float LightDot(const SVec3& light, const SVec3& normal);

// How strongly the light lights a surface of unit normal N.
SPaintLightStrength LightStrength(const SRenderLight& light, const SVec3& normal);

// A weight 0..255 as 0..256 (128 becomes 129, 255 becomes 256).
inline uint32_t WeightOf(uint32_t amount) { return (amount * 0x40807Fu) >> 22; }

// a moved toward b by w/256 (w 0..256), rounded.
inline uint32_t LerpChannel(uint32_t a, uint32_t b, uint32_t w) {
  return a <= b ? a + (((b - a) * w + 127) >> 8) : a - (((a - b) * w + 127) >> 8);
}

// The shaded colour of paint of colour `colour` under the lights: diffuse
// light, the reflection of the map (metal 2..256; 0 and 1 reflect nothing)
// and the specular highlights of gloss 0..255. Fully glossy, fully metallic
// paint also blends its sparkle into the glow pixel when one is given.
// Transparent paint gives 0 and leaves the glow pixel.
PixelARGB ApplyPaintLighting(const tCArray<SRenderLight>& lights, const SVec3& normal,
                             PixelARGB colour, const CImNav8* reflection, uint32_t gloss,
                             uint32_t metal, PixelARGB* glow);

// The same for colours with transparency: the highlight gets an alpha of
// its own (stickers); it sparkles only with a glow pixel.
PixelARGB ApplyPaintLightingAlpha(const tCArray<SRenderLight>& lights, const SVec3& normal,
                                  PixelARGB colour, const CImNav8* reflection, uint32_t gloss,
                                  uint32_t metal, PixelARGB* glow);

// ApplyPaintLightingAlpha in two steps: the lights' sums under the normal
// (the reflection of each channel in 8.16, the specular sum and the diffuse
// weight, sparkles going into the glow pixel), then the colour they give,
// so that the sums of a row may be made in vector registers.
struct SPaintLightSums {
  int64_t reflect[3] = {0, 0, 0};
  int64_t shine = 0;
  int64_t diffuse = 0;
};
SPaintLightSums SumPaintLightsAlpha(const tCArray<SRenderLight>& lights, const SVec3& normal,
                                    PixelARGB colour, const CImNav8* reflection, uint32_t gloss,
                                    uint32_t metal, PixelARGB* glow);
PixelARGB LitColourAlpha(PixelARGB colour, const SPaintLightSums& sums);

// The 1-2-1 blur of the glow image, across then down; alpha always 255.
// With the threshold a pixel with no bright neighbour (channel sum 192 or
// more) becomes black, and 0 is returned when there was none at all (the
// down pass is then skipped). source may be destination. Else 1.
int GlowBlur(CImNav* destination, const CImNav* source, int threshold);
// GlowBlur's two passes over part of the images, for bands that share the
// work: across over rows first..end (exclusive), returning whether it
// wrote a glow pixel; down in place over columns first..end of the image's
// first rows rows (each column's pixels are its own, so strips of columns
// may run side by side), returning 1 when it blurred a pixel.
int GlowBlurAcross(CImNav* destination, const CImNav* source, int threshold, int width,
                   int firstRow, int endRow);
int GlowBlurDown(CImNav* image, int threshold, int rows, int firstColumn, int endColumn);

// Spills what exceeds the limit of one channel into the others, in the
// order red, green, blue.
void SpillChannels(int64_t* red, int64_t* green, int64_t* blue, int64_t limit);
