#pragma once
// The surface normals of one row of the display band, from the paint
// heights and the grain relief of the rows above, at and below it. Private
// to the renderer's sources.
#include <cstdint>

#include "paint/blend/LayerRowKernels.h"

namespace render_band {

struct SGradientRows {
  const int32_t* heightAbove;
  const int32_t* height;
  const int32_t* heightBelow;
  const int32_t* grainAbove;
  const int32_t* grain;
  const int32_t* grainBelow;
};

// The normals of columns x0..x1 of row y, each with a column on both sides,
// as GradientToNormal gives them for the gradient leaned by (tx, ty) per
// column and row from the centre (hw, hh); a register of columns at a
// time in SSE4.2 or AVX2 (kAvx2).
void NormalsOfRow(const SGradientRows& rows, int x0, int x1, int y, int hw, int hh, double tx,
                  double ty, float* nx, float* ny, float* nz, ELayerRowKernels kernels);

// The AVX2 steps: whole registers from x0 on; returns the first column
// left.
int NormalsOfRowAvx2(const SGradientRows& rows, int x0, int x1, int y, int hw, int hh, double tx,
                     double ty, float* nx, float* ny, float* nz);

}  // namespace render_band
