// The glitter flake painter: the flat square and disc follow the facet of
// the flake's four corner heights, the dome and the rough dome raise a bead
// over the paint.
#include "tools/GlitterFlakes.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Random.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/LinearValueNoise.h"
#include "paint/blend/PaintLerp.h"
#include "tools/GlitterGun.h"
#include "tools/base/CellCursor.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/TransitCells.h"

namespace {

int Round(float value) { return RoundCellValue(value); }

// Lerp8 on heights, which a facet may take below 0.
int SignedLerp8(int a, int b, int w) {
  const int step = (w * std::abs(b - a) + 127) >> 8;
  return b < a ? a - step : a + step;
}

// A depth target: depths are 16-bit, and a target past the top would wrap
// to a low value and dig a hole.
uint32_t DepthTarget(int value) { return static_cast<uint32_t>(std::clamp(value, 0, 65535)); }

class CFlakePainter {
 public:
  CFlakePainter(const SGlitterFlake& flake, const SGlitterSurface& surface)
      : flake(flake), surface(surface), F(flake.size) {}

  void Paint() {
    switch (flake.shape) {
      case CGlitterGun::kFlatSquare:
        Walk(
            [this](CPaintCell* cell, int x, int y, float u, float v, int g) { Square(cell, x, y, u, v, g); });
        break;
      case CGlitterGun::kFlatDisc:
        Walk([this](CPaintCell* cell, int x, int y, float u, float v, int g) { Disc(cell, x, y, u, v, g); });
        break;
      case CGlitterGun::kDome:
      case CGlitterGun::kRoughDome:
        PaintDome();
        break;
      default:
        break;
    }
  }

 private:
  // The rectangle row by row, a tile's run of cells at a time; the grain
  // byte under each cell goes along with it.
  template <typename Step>
  void Walk(Step step) {
    const tCRect& r = flake.rect;
    const int left = surface.workBox.left, top = surface.workBox.top;
    const CImNav8* grain = surface.target->grain;
    const bool grained =
        grain && grain->IsValid() && grain->GetWidth() > 0 && grain->GetHeight() > 0;
    const int gw = grained ? grain->GetWidth() : 1;
    for (int y = r.top; y < r.bottom; ++y) {
      const float ly = static_cast<float>(y) - flake.ry - flake.dy;
      const float lySine = ly * flake.sine, lyCosine = ly * flake.cosine;
      const uint8_t* grainRow = grained ? grain->GetRow((y + top) % grain->GetHeight()) : nullptr;
      int gx = (r.left + left) % gw;
      for (int x = r.left; x < r.right;) {
        const int mx = x + left;
        CPaintCell* cell = surface.cells->Cell(mx, y + top, 1);
        const int end = std::min(r.right, x + CPaintCellMap::kTileSize - (mx & 127));
        for (; x < end; ++x) {
          float lx = static_cast<float>(x) - flake.rx - flake.dx;
          float u = 0.0f, v = 0.0f;
          if (rough) {
            float dly = ly;
            Displace(x, y, &lx, &dly);
            u = lx * flake.cosine + dly * flake.sine;
            v = -lx * flake.sine + dly * flake.cosine;
          } else {
            u = lx * flake.cosine + lySine;
            v = -lx * flake.sine + lyCosine;
          }
          const int g = grainRow ? grainRow[gx] : 0;
          if (++gx == gw) gx = 0;
          if (cell) step(cell++, x, y, u, v, g);
        }
      }
    }
  }

  // The rough dome's outline: each coordinate moved by fractal noise.
  void Displace(int x, int y, float* lx, float* ly) const {
    const auto at = [](uint32_t offset, int cell) {
      return static_cast<int32_t>((offset + static_cast<uint32_t>(cell)) * 200000u);
    };
    const int na = FractalLinearValueNoise(surface.random, at(o1, y), at(o2, x));
    const int nb = FractalLinearValueNoise(surface.random, at(o2, y), at(o1, x));
    *ly += static_cast<float>(32786 - na) * 0.0002f;
    *lx += static_cast<float>(32786 - nb) * 0.0002f;
  }

  // False when the mask holds the cell back entirely.
  bool MaskAllows(int x, int y) const {
    const SStrokeTarget& target = *surface.target;
    if (!target.mask || !target.scratchCells) return true;
    return TransitMaskAmount(target, surface.workBox.left + x, surface.workBox.top + y,
                             *surface.lock) != 255;
  }

  // The square takes the raw grain byte for either sign of the strength,
  // the disc and the domes its inverse under a negative one.
  int GrainOf(int g, bool invertForNegative) const {
    const int s = surface.target->grainStrength;
    return ((invertForNegative && s < 0 ? 255 - g : g) * s) >> 8;
  }

  int FacetHeight(float u, float v) const {
    const int wx = Round((u / F + 1.0f) * 127.5f), wy = Round((v / F + 1.0f) * 127.5f);
    const int* h = flake.height;
    const int top = SignedLerp8(h[0], h[1], wx), bottom = SignedLerp8(h[3], h[2], wx);
    return SignedLerp8(top, bottom, wy);
  }

  // The colour by the coverage; the weight the depth then moves by.
  uint32_t Deposit(CPaintCell* cell, float a0) const {
    uint32_t a = static_cast<uint32_t>(Round(a0 * 255.0f));
    const uint32_t c = flake.colour;
    const PixelARGB laid = (c & 0x00FFFFFFu) | (((c >> 8) * (a + 1)) & 0xFF000000u);
    if (surface.keepsTransparency) {
      const uint32_t kept = cell->colour >> 24;
      cell->BlendColourGamma(laid, 255, flake.metallic, &g_paintGammaTable);
      cell->colour = (cell->colour & 0x00FFFFFFu) | (kept << 24);
      a = ((a + 1) * kept) >> 8;
    } else {
      cell->BlendColourGamma(laid, 255, flake.metallic, &g_paintGammaTable);
    }
    cell->SetWet(0);
    return a;
  }

  void Square(CPaintCell* cell, int x, int y, float u, float v, int g) {
    if (!MaskAllows(x, y)) return;
    float a0 = 0.0f;
    if (u > -F) {
      if (u < 1.0f - F) {
        a0 = u + F;
      } else if (u < F) {
        a0 = u > F - 1.0f ? F - u : 1.0f;
      }
    }
    if (v <= -F) return;
    if (v < 1.0f - F) {
      a0 *= v + F;
    } else {
      if (v >= F) return;
      if (v > F - 1.0f) a0 *= F - v;
    }
    if (a0 <= 0.0f) return;
    const uint32_t a = Deposit(cell, a0);
    const uint32_t t = DepthTarget(FacetHeight(u, v) - GrainOf(g, false));
    cell->depth = static_cast<uint16_t>(Lerp8Full(cell->depth, t, a));
  }

  // The disc's coverage, or a negative value outside it.
  float DiscCoverage(float u, float v, float* r2) const {
    *r2 = u * u + v * v;
    if (*r2 >= F * F) return -1.0f;
    if (*r2 < (F - 1.0f) * (F - 1.0f)) return 1.0f;
    return std::min(1.0f, std::max(0.0f, F - std::sqrt(*r2)));
  }

  void Disc(CPaintCell* cell, int x, int y, float u, float v, int g) {
    float r2 = 0.0f;
    const float a0 = DiscCoverage(u, v, &r2);
    if (a0 < 0.0f || !MaskAllows(x, y)) return;
    const uint32_t a = Deposit(cell, a0);
    const uint32_t t = DepthTarget(FacetHeight(u, v) - GrainOf(g, true));
    cell->depth = static_cast<uint16_t>(Lerp8Full(cell->depth, t, a));
  }

  void PaintDome() {
    const tCPoint centre = flake.rect.Centre();
    const CPaintCell* middle = surface.cells->Cell(surface.workBox.left + centre.x,
                                                   surface.workBox.top + centre.y, 0);
    const int d0 = middle ? middle->depth : 0;
    base = std::max(0, d0 + flake.grainMax - Round(11.0f * F * F));
    if (flake.shape == CGlitterGun::kRoughDome) {
      rough = true;
      o1 = static_cast<uint32_t>(surface.random->NextInt());
      o2 = static_cast<uint32_t>(surface.random->NextInt());
    }
    Walk([this](CPaintCell* cell, int x, int y, float u, float v, int g) {
      Dome(cell, x, y, u, v, g);
    });
  }

  void Dome(CPaintCell* cell, int x, int y, float u, float v, int g) {
    float r2 = 0.0f;
    float a0 = DiscCoverage(u, v, &r2);
    if (a0 < 0.0f || !MaskAllows(x, y)) return;
    const int rise = Round((F * F - r2) * 15.0f);
    const int t = static_cast<int>(DepthTarget(rise + base - GrainOf(g, true)));
    const int d = cell->depth;
    const int z = d - std::min(d, 40);
    if (t < z) return;
    // Paint standing just under the bead takes it thinly.
    if (t - z < 80 && z > 0) a0 = static_cast<float>(t - z) * a0 / 80.0f;
    const uint32_t a = Deposit(cell, a0);
    cell->depth =
        static_cast<uint16_t>(Lerp8Full(static_cast<uint32_t>(z), static_cast<uint32_t>(t), a));
  }

  const SGlitterFlake& flake;
  const SGlitterSurface& surface;
  const float F;
  int base = 0;
  bool rough = false;
  uint32_t o1 = 0, o2 = 0;
};

}  // namespace

void PaintGlitterFlake(const SGlitterFlake& flake, const SGlitterSurface& surface) {
  if (!surface.cells || !surface.target) return;
  CFlakePainter(flake, surface).Paint();
}
