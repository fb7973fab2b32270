#pragma once
// The vector form of NormalsOfRow, written once over a set of double
// register operations (Ops) and compiled by each instruction-set unit with
// its own: RendererNormalRow.cpp for SSE4.2, RendererNormalRowAvx2.cpp for
// AVX2 (nothing fused). Ops gives Doubles of kLanes lanes, Set, Load (ints
// as doubles), Columns (x, x + 1, ... as doubles), Add, Subtract, Multiply,
// Divide, Sqrt, Flat (the lanes where both are 0), Pick(mask, a, b) and
// StoreFloats (rounded to floats).
#include <cstdint>

#include "canvas/RendererNormalRow.h"

namespace render_band::normal_steps {

// Columns x0.. as far as whole registers reach; returns the first left.
template <class Ops>
int NormalsOfRow(const SGradientRows& rows, int x0, int x1, int y, int hw, int hh, double tx,
                 double ty, float* nx, float* ny, float* nz) {
  using D = typename Ops::Doubles;
  // The steps of GradientToNormal in the same order.
  constexpr double kHeightScale = 112680.0;
  const D leanX = Ops::Set(tx);
  const D leanY = Ops::Multiply(Ops::Set(static_cast<double>(y - hh)), Ops::Set(ty));
  const D scaleSquared = Ops::Set(kHeightScale * kHeightScale);
  const D down = Ops::Set(-kHeightScale);
  const D zero = Ops::Set(0.0);
  int x = x0;
  for (; x + Ops::kLanes - 1 <= x1; x += Ops::kLanes) {
    const D gx = Ops::Add(Ops::Subtract(Ops::Load(rows.height + x - 1), Ops::Load(rows.height + x + 1)),
                          Ops::Subtract(Ops::Load(rows.grain + x - 1), Ops::Load(rows.grain + x + 1)));
    const D gy =
        Ops::Add(Ops::Subtract(Ops::Load(rows.heightAbove + x), Ops::Load(rows.heightBelow + x)),
                 Ops::Subtract(Ops::Load(rows.grainAbove + x), Ops::Load(rows.grainBelow + x)));
    const D gradientX = Ops::Subtract(gx, Ops::Multiply(Ops::Columns(x - hw), leanX));
    const D gradientY = Ops::Subtract(gy, leanY);
    const D length = Ops::Sqrt(Ops::Add(
        Ops::Add(Ops::Multiply(gradientX, gradientX), Ops::Multiply(gradientY, gradientY)),
        scaleSquared));
    // A flat gradient faces the viewer exactly.
    const D flat = Ops::Flat(gradientX, gradientY);
    Ops::StoreFloats(nx + x, Ops::Pick(flat, zero, Ops::Divide(gradientX, length)));
    Ops::StoreFloats(ny + x, Ops::Pick(flat, zero, Ops::Divide(gradientY, length)));
    Ops::StoreFloats(nz + x, Ops::Pick(flat, Ops::Set(-1.0), Ops::Divide(down, length)));
  }
  return x;
}

}  // namespace render_band::normal_steps
