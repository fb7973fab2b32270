#pragma once
#include <cmath>
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/light/PaintLight.h"

class CImNav8;

// The surface normals of a row, one array per component, indexed by
// column.
struct SNormalRow {
  const float* x;
  const float* y;
  const float* z;
};

// Where a row's normals go.
struct SNormalsOut {
  float* x;
  float* y;
  float* z;
};

// The unit normal of a height gradient over a depth: (dx, dy, -depth)
// divided by its length; flat paint, both 0, faces the viewer.
inline SVec3 GradientNormal(float dx, float dy, float depth) {
  if (dx == 0.0f && dy == 0.0f) return {0.0f, 0.0f, -1.0f};
  const float length = std::sqrt(dx * dx + dy * dy + depth * depth);
  return {dx / length, dy / length, -depth / length};
}

// GradientNormal of columns x0..x1, in vector registers as the kernels
// allow; dx and dy may be out's own x and y.
void GradientNormalsRow(const float* dx, const float* dy, float depth, const SNormalsOut& out,
                        int x0, int x1, ELayerRowKernels kernels);
int GradientNormalsAvx2(const float* dx, const float* dy, float depth, const SNormalsOut& out,
                        int x0, int x1);

// Whether the lights' sums stay within 32 bits for every normal of unit
// length, so that the lighting of a row may run in vector registers; other
// lights are applied pixel by pixel.
bool LightsFitRowSteps(const tCArray<SRenderLight>& lights);

// Lights columns x0..x1 of colours in place, giving for each what
// ApplyPaintLighting gives for its normal, its colour, gloss bits 16-23
// and metal bits 0-7 plus 1 of attributes[x]; column x's glow pixel is
// glowRow[x / 2] (none without a glow row). A register of pixels at a time,
// in SSE4.2 or AVX2 (kAvx2); a lane that may sparkle is lit by
// ApplyPaintLighting itself, in column order. The lights must fit the row
// steps.
void ApplyPaintLightingRow(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                           const uint32_t* attributes, PixelARGB* colours, int x0, int x1,
                           const CImNav8* reflection, PixelARGB* glowRow, ELayerRowKernels kernels);

// The AVX2 steps, for processors that have it: whole registers from x0 on;
// returns the first column left.
int LightRowAvx2(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                 const uint32_t* attributes, PixelARGB* colours, int x0, int x1,
                 const CImNav8* reflection, PixelARGB* glowRow);

// Whether the vector steps can read the map: at least 2 x 2, at most
// 16384 a side.
bool MapFitsRowSteps(const CImNav8* reflection);

// ApplyPaintLightingAlpha of columns x0..x1 into out[x] for each normal,
// colour, gloss bits 16-23 and metal bits 0-7 plus 1 of attributes[x],
// without sparkles (a pixel that may sparkle is to be lit by
// ApplyPaintLightingAlpha itself). In SSE4.2 or AVX2 (kAvx2), pixel by
// pixel with kReference. The lights must fit the row steps (so that every
// sum fits 32 bits), the map must fit them or be null.
void ApplyPaintLightingAlphaRow(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                                const uint32_t* attributes, const PixelARGB* colours, int x0,
                                int x1, const CImNav8* reflection, PixelARGB* out,
                                ELayerRowKernels kernels);
// Its AVX2 steps: whole registers from x0 on; returns the first column left.
int LightAlphaRowAvx2(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                      const uint32_t* attributes, const PixelARGB* colours, int x0, int x1,
                      const CImNav8* reflection, PixelARGB* out);
