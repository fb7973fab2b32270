// The glitter flake painter: the flat square and disc follow the facet of
// the flake's four corner heights, the dome and the rough dome raise a bead
// over the paint.
#include "tools/GlitterFlakes.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Random.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/LinearValueNoise.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintLerp.h"
#include "tools/GlitterFlakeLanes.h"
#include "tools/GlitterGun.h"
#include "tools/base/CellCursor.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/TransitCells.h"

namespace {

int Round(float value) { return RoundCellValue(value); }


bool HasAvx2() {
  static const bool has = ProcessorHasAvx2();
  return has;
}

// One run of a row of the flake: its first cell (null over a tile that
// could not be made), where it starts, and each cell's frame and grain.
struct SFlakeRun {
  CPaintCell* cells;
  int x, y, count;
  // The row's offset from the flake's centre.
  float ly;
  float u[kFlakeRunRoom], v[kFlakeRunRoom];
  // The grain byte under each cell, in whole groups of eight: in the grain
  // row itself where it holds them, else in wrapped.
  const uint8_t* grain;
  uint8_t wrapped[kFlakeRunRoom];
};

// The burst's kept gamma values, worked out anew for another colour.
const SCoatGamma* KeptCoat(PixelARGB colour, SCoatGamma* kept) {
  if (kept && kept->colour != colour) *kept = CoatGamma(colour);
  return kept;
}

class CFlakePainter {
 public:
  CFlakePainter(const SGlitterFlake& flake, const SGlitterSurface& surface)
      : flake(flake), surface(surface), F(flake.size),
        masked(surface.target->mask && surface.target->scratchCells),
        lay{flake.colour, flake.metallic, surface.target->grainStrength,
            surface.keepsTransparency, flake.shape != CGlitterGun::kFlatSquare,
            KeptCoat(flake.colour, surface.coat)} {}

  void Paint() {
    switch (flake.shape) {
      case CGlitterGun::kFlatSquare:
      case CGlitterGun::kFlatDisc:
        if (!PaintFacetInTile()) {
          Walk([this](SFlakeRun& run) { Facet(run); });
          LayFacetRows();
        }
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
  // The rectangle row by row, in runs of cells within one tile; the grain
  // byte under each cell goes along with it.
  template <typename Lay>
  void Walk(Lay lay) {
    const tCRect& r = flake.rect;
    const int left = surface.workBox.left, top = surface.workBox.top;
    const CImNav8* grain = surface.target->grain;
    const bool grained =
        grain && grain->IsValid() && grain->GetWidth() > 0 && grain->GetHeight() > 0;
    const int gw = grained ? grain->GetWidth() : 1, gh = grained ? grain->GetHeight() : 1;
    // The rough dome's outline strays by its noise, and the masked square
    // weighs the mask at every cell: those walk their whole rows.
    const bool spanned = !rough && !(masked && flake.shape == CGlitterGun::kFlatSquare);
    const SFlakeRowSpans spans = FlakeRowSpans(flake);
    // The grain under the rectangle's top-left, followed along the walk.
    const int gx0 = (r.left + left) % gw;
    int gy = (r.top + top) % gh;
    SFlakeRun run;
    // The lanes' cells beyond a wrapped run read 0.
    run.grain = kNoFlakeGrain;
    std::fill_n(run.wrapped, kFlakeRunRoom, 0);
    for (int y = r.top; y < r.bottom; ++y, gy = gy + 1 == gh ? 0 : gy + 1) {
      run.ly = static_cast<float>(y) - flake.ry - flake.dy;
      int from = r.left, to = r.right;
      if (spanned) FlakeRowSpan(spans, run.ly, &from, &to);
      if (from >= to) continue;
      const uint8_t* grainRow = grained ? grain->GetRow(gy) : nullptr;
      int gx = gx0 + (from - r.left);
      while (gx >= gw) gx -= gw;
      for (int x = from; x < to; x += run.count) {
        const int mx = x + left;
        run.cells = surface.cells->Cell(mx, y + top, 1);
        run.x = x;
        run.y = y;
        run.count = std::min({to - x, CPaintCellMap::kTileSize - (mx & 127), kFlakeRun});
        if (rough) {
          for (int i = 0; i < run.count; ++i) RoughFrame(x + i, y, run.ly, &run.u[i], &run.v[i]);
          std::fill(run.u + run.count, run.u + kFlakeRunRoom, 0.0f);
          std::fill(run.v + run.count, run.v + kFlakeRunRoom, 0.0f);
        }
        if (grainRow) {
          run.grain = FlakeRunGrain(grainRow, gx, gw, run.count, run.wrapped);
          gx += run.count;
          while (gx >= gw) gx -= gw;
        }
        if (run.cells) lay(run);
      }
    }
  }

  // Most flakes lie within one tile of the map: an unmasked flat one's row
  // spans are then laid straight from the tile's cells, its rows no more
  // split into runs. False, laying nothing, for any other flake.
  bool PaintFacetInTile() {
    const tCRect& r = flake.rect;
    const int left = surface.workBox.left, top = surface.workBox.top;
    const int x0 = r.left + left, y0 = r.top + top;
    if (masked || r.right - r.left > kFlakeRun || r.bottom - r.top > kFlakeRun ||
        ((x0 ^ (r.right - 1 + left)) | (y0 ^ (r.bottom - 1 + top))) >= CPaintCellMap::kTileSize) {
      return false;
    }
    const int count = r.bottom - r.top;
    int32_t froms[kFlakeRunRoom], tos[kFlakeRunRoom];
    (HasAvx2() ? FlakeRowSpansOfRowsAvx2 : FlakeRowSpansOfRows)(flake, FlakeRowSpans(flake), r.top,
                                                                count, r.left, r.right, froms, tos);
    // The tile is made, as the runs' walk makes it, only where a row has
    // cells; nothing is laid where it cannot be made.
    int first = 0;
    while (first < count && froms[first] >= tos[first]) ++first;
    if (first == count) return true;
    CPaintCell* corner = surface.cells->Cell(x0, y0, 1);
    if (!corner) return true;
    SFacetTile tile{corner, r.left, r.top, count, froms, tos, CPaintCellMap::kTileShift};
    const CImNav8* grain = surface.target->grain;
    if (grain && grain->IsValid() && grain->GetWidth() > 0 && grain->GetHeight() > 0) {
      tile.grain = grain->GetRowBytesAt(0);
      tile.rowBytes = grain->GetRowBytes();
      tile.gw = grain->GetWidth();
      tile.gh = grain->GetHeight();
      tile.gx = x0 % tile.gw;
      tile.gy = y0 % tile.gh;
    }
    const bool disc = flake.shape == CGlitterGun::kFlatDisc;
    (HasAvx2() ? PaintFacetTileAvx2 : PaintFacetTile)(flake, disc, lay, tile);
    return true;
  }

  // The run's cells in the flake's frame, which the rough dome's walk has
  // already displaced.
  void Frame(SFlakeRun& run) const {
    if (rough) return;
    (HasAvx2() ? FlakeRunFrameAvx2 : FlakeRunFrame)(flake, run.ly, run.x, run.count, run.u, run.v);
  }

  // The rough dome's outline: each coordinate moved by fractal noise.
  void RoughFrame(int x, int y, float ly, float* u, float* v) const {
    const auto at = [](uint32_t offset, int cell) {
      return static_cast<int32_t>((offset + static_cast<uint32_t>(cell)) * 200000u);
    };
    const int na = FractalLinearValueNoise(surface.random, at(o1, y), at(o2, x));
    const int nb = FractalLinearValueNoise(surface.random, at(o2, y), at(o1, x));
    ly += static_cast<float>(32786 - na) * 0.0002f;
    float lx = static_cast<float>(x) - flake.rx - flake.dx;
    lx += static_cast<float>(32786 - nb) * 0.0002f;
    *u = lx * flake.cosine + ly * flake.sine;
    *v = -lx * flake.sine + ly * flake.cosine;
  }

  // False when the mask holds the cell back entirely.
  bool MaskAllows(int x, int y) const {
    if (!masked) return true;
    return TransitMaskAmount(*surface.target, surface.workBox.left + x, surface.workBox.top + y,
                             *surface.lock) != 255;
  }

  // The flat square and disc: the square weighs the mask at every cell of
  // its rectangle, the disc at its own cells only.
  void Facet(SFlakeRun& run) {
    const bool disc = flake.shape == CGlitterGun::kFlatDisc;
    if (!masked) {
      if (facetRowCount == kFacetRows) LayFacetRows();
      SFacetRow& row = facetRows[facetRowCount];
      row.cells = run.cells;
      row.x = run.x;
      row.count = run.count;
      row.ly = run.ly;
      row.grain = run.grain;
      // A wrapped run's bytes are kept with its row: the next run wraps
      // into the same room.
      if (run.grain == run.wrapped) {
        uint8_t* kept = wrappedGrain[facetRowCount];
        std::copy(run.wrapped, run.wrapped + kFlakeRunRoom, kept);
        row.grain = kept;
      }
      ++facetRowCount;
      return;
    }
    Frame(run);
    int32_t cover[kFlakeRunRoom], height[kFlakeRunRoom];
    (HasAvx2() ? FacetRunCoverAvx2 : FacetRunCover)(flake, disc, run.u, run.v, run.count, cover,
                                                     height);
    for (int i = 0; i < run.count; ++i) {
      if (!disc && !MaskAllows(run.x + i, run.y)) continue;
      if (cover[i] == kOutsideFlake || (disc && !MaskAllows(run.x + i, run.y))) continue;
      LayFacetRun(lay, run.cells + i, cover + i, height + i, run.grain + i, 1);
    }
  }

  // The unmasked runs gathered so far, laid in their order.
  void LayFacetRows() {
    const bool disc = flake.shape == CGlitterGun::kFlatDisc;
    (HasAvx2() ? PaintFacetRowsAvx2 : PaintFacetRows)(flake, disc, lay, facetRows, facetRowCount);
    facetRowCount = 0;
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
    Walk([this](SFlakeRun& run) { Dome(run); });
  }

  void Dome(SFlakeRun& run) {
    Frame(run);
    float cover[kFlakeRunRoom];
    int32_t rise[kFlakeRunRoom];
    (HasAvx2() ? DomeRunCoverAvx2 : DomeRunCover)(flake, run.u, run.v, run.count, cover, rise);
    for (int i = 0; i < run.count; ++i) {
      float a0 = cover[i];
      if (a0 < 0.0f || !MaskAllows(run.x + i, run.y)) continue;
      CPaintCell* cell = run.cells + i;
      const int t = static_cast<int>(FlakeDepthTarget(rise[i] + base - FlakeGrain(lay, run.grain[i])));
      const int d = cell->depth;
      const int z = d - std::min(d, 40);
      if (t < z) continue;
      // Paint standing just under the bead takes it thinly.
      if (t - z < 80 && z > 0) a0 = static_cast<float>(t - z) * a0 / 80.0f;
      const uint32_t a = LayFlakeColour(cell, lay, static_cast<uint32_t>(Round(a0 * 255.0f)));
      cell->depth =
          static_cast<uint16_t>(Lerp8Full(static_cast<uint32_t>(z), static_cast<uint32_t>(t), a));
    }
  }

  const SGlitterFlake& flake;
  const SGlitterSurface& surface;
  const float F;
  const bool masked;
  const SFlakeLay lay;
  int base = 0;
  bool rough = false;
  uint32_t o1 = 0, o2 = 0;
  static constexpr int kFacetRows = 32;
  SFacetRow facetRows[kFacetRows];
  uint8_t wrappedGrain[kFacetRows][kFlakeRunRoom];
  int facetRowCount = 0;
};

}  // namespace

SCoatGamma CoatGamma(PixelARGB colour) {
  SCoatGamma gamma{colour, {}, {}, {}, 0};
  for (int c = 0; c < 3; ++c) {
    const int linear = g_paintGammaTable.toLinear[(colour >> (8 * c)) & 0xFFu];
    gamma.linear[c] = linear;
    gamma.linearByte[c] = g_paintGammaTable.fromLinear[linear];
    gamma.belowByte[c] = g_paintGammaTable.fromLinear[std::max(linear - 1, 0)];
    gamma.most = std::max(gamma.most, linear);
  }
  return gamma;
}

void PaintGlitterFlake(const SGlitterFlake& flake, const SGlitterSurface& surface) {
  if (!surface.cells || !surface.target) return;
  CFlakePainter(flake, surface).Paint();
}
