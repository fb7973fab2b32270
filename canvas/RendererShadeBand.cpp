// The band worker of the display: the paper and its grain, the layer walk
// through groups and blend modes, the checkerboard of transparency and the
// paint lighting from the heights composed one row ahead.

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "canvas/RendererBand.h"
#include "canvas/RendererNormalRow.h"
#include "framework/base/Result.h"
#include "framework/base/RowClaims.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/VectorLanesSse42.h"
#include "paint/light/PaintGammaTable.h"
#include "paint/light/PaintLightRow.h"

using namespace render_band;

SVec3 GradientToNormal(double nx, double ny) {
  if (nx == 0.0 && ny == 0.0) return {0.0f, 0.0f, -1.0f};
  constexpr double kHeightScale = 112680.0;
  const double length = std::sqrt(nx * nx + ny * ny + kHeightScale * kHeightScale);
  return {static_cast<float>(nx / length), static_cast<float>(ny / length),
          static_cast<float>(-kHeightScale / length)};
}

namespace {

// Count words from at set to the value, a register at a time: the
// compiler's own fill of a 32-bit value stores word by word.
void FillWords(uint32_t* at, int count, uint32_t value) {
  const SSse42Lanes::Register lanes = SSse42Lanes::Set(static_cast<int>(value));
  int i = 0;
  for (; i + SSse42Lanes::kLanes <= count; i += SSse42Lanes::kLanes)
    SSse42Lanes::Store(at + i, lanes);
  for (; i < count; ++i) at[i] = value;
}

bool IsGroupLayer(const CLayerBase* layer) {
  const int kind = layer ? layer->GetKind() : -1;
  return kind == CLayerBase::kKindGroupOpen || kind == CLayerBase::kKindGroupClosed;
}

// The three rows of a ring, rotated as the band moves down.
struct SRing {
  int32_t* prev;
  int32_t* cur;
  int32_t* next;
};

int32_t* RingRow(const CImNav& nav, int r) { return reinterpret_cast<int32_t*>(nav.GetRow(r)); }

// The grain relief of row y + 1 over [xs, xe], laid into the ring's next
// row by the paper's opacity.
void GrainPass(const CImNav8& grain, const CLayerManager& layers, int y, int xs, int xe,
               uint32_t op, int32_t* next) {
  const int gw = grain.GetWidth();
  const int gh = grain.GetHeight();
  if (gw <= 0 || gh <= 0) return;
  const double s = static_cast<double>(layers.GetScale()) * layers.GetScale();
  const double t = s < 0.25 ? 2 * s + 0.5 : (s - 0.25) / 0.75 * 3 + 1;
  const int64_t step = static_cast<int64_t>(std::nearbyint(65536.0 / t));
  const int64_t depth = static_cast<int64_t>(std::nearbyint(layers.GetDepth() * 512.0));
  const int64_t wrapX = static_cast<int64_t>(gw) * 65536;
  const int64_t vy = (static_cast<int64_t>(y + 1) * step) % (static_cast<int64_t>(gh) * 65536);
  const int j0 = static_cast<int>(vy >> 16);
  const int j1 = j0 == gh - 1 ? 0 : j0 + 1;
  const int64_t fy = (vy & 0xFFFF) >> 8;
  const uint8_t* row0 = grain.GetRow(j0);
  const uint8_t* row1 = grain.GetRow(j1);
  const uint32_t k = (op * 0x40807Fu) >> 22;
  int64_t vx = (static_cast<int64_t>(xs) * step) % wrapX;
  for (int x = xs; x <= xe; ++x) {
    const int i0 = static_cast<int>(vx >> 16);
    const int i1 = i0 == gw - 1 ? 0 : i0 + 1;
    const int64_t fx = (vx & 0xFFFF) >> 8;
    const int64_t g = Step(Step(row0[i0], row0[i1], fx), Step(row1[i0], row1[i1], fx), fy);
    const int64_t h = depth >= 0 ? g * depth : (g - 255) * depth;
    next[x] = static_cast<int32_t>(Step(next[x], h, k));
    vx += step;
    if (vx >= wrapX) vx -= wrapX;
  }
}

void Checkerboard(PixelARGB* target, int x0, int x1, int y, int hw, int hh) {
  for (int x = x0; x <= x1; ++x) {
    // Opaque paint hides the squares: four such pixels are passed at once.
    if (x + 3 <= x1 && (target[x] & target[x + 1] & target[x + 2] & target[x + 3]) >> 24 == 255) {
      x += 3;
      continue;
    }
    const PixelARGB square = (((hw + x) ^ (hh + y)) & 8) ? 0xFFF0F0F0u : 0xFFE0E0E0u;
    const PixelARGB p = target[x];
    const uint32_t alpha = p >> 24;
    if (alpha == 255) continue;
    if (alpha == 0 || (p & 0xFFFFFFu) == (square & 0xFFFFFFu)) {
      target[x] = square;
      continue;
    }
    const uint32_t k = (alpha * 0x40807Fu) >> 22;
    PixelARGB out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
      out |= static_cast<uint32_t>(Step((square >> shift) & 0xFF, (p >> shift) & 0xFF, k))
             << shift;
    target[x] = out;
  }
}

// Everything one call of the band keeps while it walks its rows.
struct SBandWalk {
  CTN3Renderer* renderer;
  CLayerManager* layers;
  SRenderBandScratch* scratch;
  SBandValues band;
  int firstLayer;
  int width;  // of the target
  int hw;
  int hh;
  double tx;
  double ty;
  bool checkerboard;
  bool drawsPaper;
  const CImNav8* reflection;
  // The inner columns are lit a register at a time.
  bool litInVectors;
  PixelARGB* glowRow0;
  int glowStride;
  int glowHeight;
  // The live transform the layers under it are shown through, or null;
  // the size of the image the canvas composes into, which it is about.
  const SLayerXFormState* live;
  int imageWidth;
  int imageHeight;
};

// Whether layer li is one the live transform moves: itself, a member of
// the group it names, or every layer.
bool MovedByLive(const SBandWalk& walk, int li) {
  const int target = walk.live->targetLayer;
  if (target == -1 || target == li) return true;
  // Each enclosing group's head lies above the one it encloses.
  int g = walk.layers->GetLayer(li)->GetGroupHeaderIndex();
  while (g > li && g < target) {
    const CLayerBase* group = walk.layers->GetLayer(g);
    const int outer = group ? group->GetGroupHeaderIndex() : -1;
    if (outer <= g) return false;
    g = outer;
  }
  return g == target;
}

// The moved cells of a layer under the live transform for the row: row y
// where its colours are laid, row y + 1 where its heights are composed.
SMovedCells MovedCellsOf(const SBandWalk& walk, const SBandRow& row, CLayer& layer) {
  const int width = walk.band.xMax + 1;
  CPaintCell* cells = walk.scratch->movedCells.data();
  SMovedCells moved;
  if (row.y >= walk.band.firstRow && row.x0 <= row.x1 && row.target) {
    ResampleLiveCells(*walk.live, *walk.layers, layer, walk.imageWidth, walk.imageHeight, row.y,
                      row.x0, row.x1, cells);
    moved.row = cells;
  }
  if (row.composedAhead) {
    ResampleLiveCells(*walk.live, *walk.layers, layer, walk.imageWidth, walk.imageHeight, row.y + 1,
                      walk.band.xs, walk.band.xe, cells + width);
    moved.next = cells + width;
  }
  return moved;
}

// The group pixel rule: the group's row laid into the target row.
void LayGroupRow(const SBandWalk& walk, const SBandRow& row, CLayerBase& group, int groupIndex,
                 const PixelARGB* groupRow, float groupFactor, bool directCopy,
                 uint32_t seedBase) {
  const uint32_t a = OpacityOp(group.GetOpacity(), groupFactor);
  SPaintCombiners blend;
  SelectLayerBlendMode(&blend, static_cast<unsigned>(group.GetBlendMode()), 2);
  const bool writes = directCopy || !walk.band.singleLayer || groupIndex == walk.band.topLayer;
  if (!writes) return;
  for (int x = row.x0; x <= row.x1; ++x) {
    const PixelARGB c = ScaleAlpha(groupRow[x], a);
    if ((c >> 24) == 0) continue;
    if (directCopy || walk.band.singleLayer) {
      row.target[x] = c;
      continue;
    }
    DissolveSeed = seedBase + static_cast<uint32_t>(x);
    blend.colourCombiner(&row.target[x], row.target[x], c, &g_paintGammaTable);
  }
}

// The group layer closes what its marker opened in this walk: the factor
// or the row come back, and the group's row is laid into the outer one.
void CloseGroup(const SBandWalk& walk, SBandRow& row, CLayerBase& group, int groupIndex,
                float& groupFactor, bool directCopy, bool draws) {
  SGroupWalkEntry& entry = walk.scratch->groupWalk[groupIndex];
  if (entry.walk != walk.scratch->walk) return;
  entry.walk = 0;
  if (group.GetBlendMode() == kBlendModePassThrough) {
    groupFactor = entry.passThroughFactor;
    return;
  }
  const PixelARGB* groupRow = row.target;
  row.target = entry.parentRow;
  if (!draws || !row.target || !groupRow || row.y < walk.band.firstRow || row.x0 > row.x1) return;
  const uint32_t seedBase = DissolveRowSeed(group.GetWidth(), row.y, groupIndex);
  LayGroupRow(walk, row, group, groupIndex, groupRow, groupFactor, directCopy, seedBase);
}

void OpenGroup(const SBandWalk& walk, SBandRow& row, CLayerBase& marker, float& groupFactor) {
  const int g = marker.GetGroupHeaderIndex();
  CLayerBase* group = walk.layers->GetLayer(g);
  if (!IsGroupLayer(group)) return;
  SGroupWalkEntry& entry = walk.scratch->groupWalk[g];
  entry.walk = walk.scratch->walk;
  if (group->GetBlendMode() == kBlendModePassThrough) {
    entry.passThroughFactor = groupFactor;
    groupFactor *= group->GetOpacity();
    return;
  }
  entry.parentRow = row.target;
  row.target = group->GetScratchRow(walk.scratch->bandIndex, walk.width);
  if (row.target && row.y >= walk.band.firstRow && row.x0 <= row.x1)
    std::fill(row.target + row.x0, row.target + row.x1 + 1, 0u);
}

// The layers of the walk for one row, bottom up.
void WalkLayers(const SBandWalk& walk, SBandRow& row) {
  float groupFactor = 1.0f;
  bool topComposed = false;
  for (int li = walk.firstLayer; li <= walk.band.topLayer; ++li) {
    CLayerBase* layer = walk.layers->GetLayer(li);
    if (!layer) continue;
    // The stack state carries what the enclosing groups allow; the layer's
    // own switch comes on top.
    const bool shown = layer->IsVisible() != 0 && layer->IsEffectivelyVisible() != 0 &&
                       layer->GetEffectiveOpacity() != 0.0f;
    const int kind = layer->GetKind();
    if (IsGroupLayer(layer)) {
      // A hidden group still gives back what its marker took.
      CloseGroup(walk, row, *layer, li, groupFactor, false, shown || walk.band.singleLayer);
      continue;
    }
    if (!shown && !walk.band.singleLayer) continue;
    if (kind == CLayerBase::kKindGroupEnd) {
      OpenGroup(walk, row, *layer, groupFactor);
      continue;
    }
    auto* paint = dynamic_cast<CLayer*>(layer);
    if (!paint || !layer->HasPaint()) continue;
    SPaintCombiners blend;
    SelectLayerBlendMode(&blend, static_cast<unsigned>(layer->GetBlendMode()), 2);
    const uint32_t seed = DissolveRowSeed(layer->GetWidth(), row.y, li);
    if (walk.live && MovedByLive(walk, li)) {
      const SMovedCells moved = MovedCellsOf(walk, row, *paint);
      ComposePaintLayerRow(walk.band, row, *paint, li, groupFactor, blend, seed, &moved);
    } else {
      ComposePaintLayerRow(walk.band, row, *paint, li, groupFactor, blend, seed);
    }
    topComposed = li == walk.band.topLayer;
  }
  if (!walk.band.singleLayer || !topComposed) return;
  // A single layer inside groups is copied up through each group whose
  // marker this walk met.
  CLayerBase* top = walk.layers->GetLayer(walk.band.topLayer);
  int g = top ? top->GetGroupHeaderIndex() : -1;
  for (int steps = 0; g != -1 && steps < walk.band.topLayer; ++steps) {
    CLayerBase* group = walk.layers->GetLayer(g);
    if (!IsGroupLayer(group)) break;
    CloseGroup(walk, row, *group, g, groupFactor, true, true);
    g = group->GetGroupHeaderIndex();
  }
}

// Column x's pixel of the glow image, none below its last row.
PixelARGB* GlowPixelOf(const SBandWalk& walk, int y, int x) {
  const int gyRow = y >> 1;
  if (!walk.glowRow0 || gyRow >= walk.glowHeight) return nullptr;
  return walk.glowRow0 + static_cast<ptrdiff_t>(gyRow) * walk.glowStride + (x >> 1);
}

void ShadeColumn(const SBandWalk& walk, const SBandRow& row, const SRing& h, const SRing& g,
                 int x, int left, int right) {
  const double gx = (static_cast<double>(h.cur[left]) - h.cur[right]) +
                    (static_cast<double>(g.cur[left]) - g.cur[right]);
  const double gy = (static_cast<double>(h.prev[x]) - h.next[x]) +
                    (static_cast<double>(g.prev[x]) - g.next[x]);
  const double nx = gx - (x - walk.hw) * walk.tx;
  const double ny = gy - (row.y - walk.hh) * walk.ty;
  const uint32_t attribute = row.attributes[x];
  row.target[x] = walk.renderer->ApplyPaintLighting(GradientToNormal(nx, ny), row.target[x],
                                                    walk.reflection, attribute >> 16,
                                                    (attribute & 0xFFu) + 1,
                                                    GlowPixelOf(walk, row.y, x));
}

// Columns x0..x1, each with both neighbours in the row: their normals
// first, then the lighting of the run.
void LightInnerColumns(const SBandWalk& walk, const SBandRow& row, const SRing& h, const SRing& g,
                       int x0, int x1) {
  if (x0 > x1) return;
  float* nx = walk.scratch->normals.data();
  float* ny = nx + walk.scratch->normalStride;
  float* nz = ny + walk.scratch->normalStride;
  NormalsOfRow({h.prev, h.cur, h.next, g.prev, g.cur, g.next}, x0, x1, row.y, walk.hw, walk.hh,
               walk.tx, walk.ty, nx, ny, nz, walk.band.rowKernels);
  PixelARGB* glow = GlowPixelOf(walk, row.y, 0);
  ApplyPaintLightingRow(walk.renderer->GetLights(), {nx, ny, nz}, row.attributes, row.target, x0,
                        x1, walk.reflection, glow, walk.band.rowKernels);
}

// The lighting step over [x0, x1]; a canvas one column wide has no
// horizontal gradient.
void LightRow(const SBandWalk& walk, const SBandRow& row, const SRing& h, const SRing& g) {
  const int xMax = walk.band.xMax;
  int x0 = row.x0;
  int x1 = row.x1;
  if (xMax == 0) {
    ShadeColumn(walk, row, h, g, 0, 0, 0);
    return;
  }
  if (x0 == 0) {
    ShadeColumn(walk, row, h, g, 0, 0, 1);
    x0 = 1;
  }
  if (x1 >= xMax) {
    ShadeColumn(walk, row, h, g, xMax, xMax - 1, xMax);
    x1 = xMax - 1;
  }
  if (walk.litInVectors) {
    LightInnerColumns(walk, row, h, g, x0, x1);
    return;
  }
  for (int x = x0; x <= x1; ++x) ShadeColumn(walk, row, h, g, x, x - 1, x + 1);
}

// What the walk of one job keeps from row to row: the rings of heights and
// grain, and what every row reads.
struct SRowLoop {
  CCanvas* canvas;
  CImNav* target;
  bool whole;
  CPaintCell* sampleCell;
  const CImNav* heightNav;
  const CImNav* grainNav;
  SRing heights;
  SRing grains;
  int r;
  bool grainLaid;
  CImage8* grainImage;
  std::optional<CImNav8> grainNavigator;
  CImNav16* mask;
  int maskHeight;
  // The row of attributes being lit and the next one's, which the walk
  // composes ahead with the heights where no cell is tinted or mixed.
  uint32_t* attributes;
  uint32_t* nextAttributes;
  bool composesAttributesAhead;
  // The row whose attributes nextAttributes holds, or -2.
  int attributesAheadRow;

  // The rings' rows all on one row, so that the top row has itself as the
  // row above; no attributes ahead.
  void RestartRings() {
    heights = {RingRow(*heightNav, 0), RingRow(*heightNav, 0), RingRow(*heightNav, 0)};
    grains = {RingRow(*grainNav, 0), RingRow(*grainNav, 0), RingRow(*grainNav, 0)};
    r = 0;
    attributesAheadRow = -2;
  }
};

// Whether a paint layer of the walk tints its cells under a stroke.
bool AnyLayerTints(const SBandWalk& walk) {
  for (int li = walk.firstLayer; li <= walk.band.topLayer; ++li) {
    auto* paint = dynamic_cast<CLayer*>(walk.layers->GetLayer(li));
    const CPaintCellMap* map = paint ? paint->GetPaintCellMap() : nullptr;
    if (map && TintsRows(*map)) return true;
  }
  return false;
}

// Row y of the walk: the heights of row y + 1 composed ahead and, from the
// range's first row on, its colours laid and lit. 0, or 5 when the grain
// cannot be locked.
int ShadeRow(const SBandWalk& walk, SRowLoop& loop, int y) {
  const SBandValues& band = walk.band;
  SRenderBandScratch* scratch = walk.scratch;
  ++scratch->walk;
  if (scratch->walk == 0) scratch->walk = 1;
  SBandRow row;
  row.y = y;
  const bool attributesReady = loop.attributesAheadRow == y;
  if (attributesReady) std::swap(loop.attributes, loop.nextAttributes);
  loop.attributesAheadRow = -2;
  row.attributes = loop.attributes;
  if (loop.mask && y >= 0 && y < loop.maskHeight) row.mask = loop.mask->GetRow(y);
  if (loop.mask && y >= -1 && y < loop.maskHeight - 1) row.maskNext = loop.mask->GetRow(y + 1);
  const bool outputs = y >= band.firstRow;
  const uint32_t paperAttribute = walk.drawsPaper ? band.paperAttribute : 0u;
  if (outputs) {
    if (loop.whole) {
      row.x0 = 0;
      row.x1 = band.xMax;
    } else {
      row.x0 = std::max(loop.canvas->GetRowSpanFirst(y), 0);
      row.x1 = std::min(loop.canvas->GetRowSpanLast(y), band.xMax);
    }
    // A span wider than the columns composed ahead has its attributes
    // composed by the colour pass.
    row.attributesComposed = attributesReady && row.x0 >= band.xs && row.x1 <= band.xe;
    row.target = loop.target->GetRow(y);
    // The paper, when drawn, lays both rows itself.
    if (row.x0 <= row.x1) {
      const PixelARGB fill = walk.drawsPaper ? band.paperPixel : 0u;
      FillWords(row.target + row.x0, row.x1 - row.x0 + 1, fill);
      if (!row.attributesComposed)
        FillWords(row.attributes + row.x0, row.x1 - row.x0 + 1, paperAttribute);
    }
  }
  SRing& heights = loop.heights;
  SRing& grains = loop.grains;
  heights.prev = heights.cur;
  heights.cur = heights.next;
  grains.prev = grains.cur;
  grains.cur = grains.next;
  if (y < band.canvasHeight - 1 && band.lighting) {
    heights.next = RingRow(*loop.heightNav, loop.r);
    grains.next = RingRow(*loop.grainNav, loop.r);
    if (band.xs <= band.xe) {
      std::fill(heights.next + band.xs, heights.next + band.xe + 1, 0);
      std::fill(grains.next + band.xs, grains.next + band.xe + 1, 0);
    }
    loop.r = (loop.r + 1) % 3;
    row.composedAhead = true;
    row.nextHeight = heights.next;
    if (loop.composesAttributesAhead) {
      if (band.xs <= band.xe)
        FillWords(loop.nextAttributes + band.xs, band.xe - band.xs + 1, paperAttribute);
      row.nextAttributes = loop.nextAttributes;
      loop.attributesAheadRow = y + 1;
    }
  }
  if (row.composedAhead && loop.grainLaid && band.paperOpacity != 0 && loop.grainImage) {
    if (!loop.grainNavigator) {
      loop.grainNavigator.emplace(loop.grainImage);
      if (!loop.grainNavigator->IsValid()) return kResultOutOfMemory;
    }
    GrainPass(*loop.grainNavigator, *walk.layers, y, band.xs, band.xe, band.paperOpacity,
              grains.next);
  }
  WalkLayers(walk, row);
  if (!outputs || row.x0 > row.x1) return 0;
  row.target = loop.target->GetRow(y);
  if (walk.checkerboard) Checkerboard(row.target, row.x0, row.x1, y, walk.hw, walk.hh);
  if (band.lighting) {
    LightRow(walk, row, heights, grains);
  } else if (loop.sampleCell) {
    loop.sampleCell->colour = row.target[row.x0];
    loop.sampleCell->metallic = static_cast<uint8_t>(row.attributes[row.x0] & 0xFFu);
  }
  return 0;
}

}  // namespace

bool SBandRowSource::Next(int* rangeFirst, int* rangeLast) {
  if (claims) {
    int end = 0;
    if (!claims->Claim(job, rangeFirst, &end)) return false;
    *rangeLast = end - 1;
    return true;
  }
  if (given || first > last) return false;
  given = true;
  *rangeFirst = first;
  *rangeLast = last;
  return true;
}

namespace render_band {

int ClearGlowRows(CCanvas* canvas, const tCRect& clear, int top, int bottom) {
  const tCRect rows(clear.left, std::max(top, clear.top), clear.right,
                    std::min(bottom, clear.bottom));
  if (rows.right <= rows.left || rows.bottom <= rows.top) return 0;
  CImNav nav(canvas->GetGlowImageA(), &rows);
  if (!nav.IsValid()) return kResultOutOfMemory;
  nav.Fill(0xFF000000u);
  return 0;
}

}  // namespace render_band

int CTN3Renderer::ShadeBand(SRenderBandScratch* scratch, CCanvas* canvas, CImNav* target,
                            int firstRow, int lastRow, int whole, int paper, int layerSelector,
                            CPaintCell* sampleCell, int includeBelow) {
  SBandRowSource rows;
  rows.first = firstRow;
  rows.last = lastRow;
  return ShadeRows(scratch, canvas, target, rows, whole, paper, layerSelector, sampleCell,
                   includeBelow);
}

int CTN3Renderer::ShadeRows(SRenderBandScratch* scratch, CCanvas* canvas, CImNav* target,
                            SBandRowSource& rows, int whole, int paper, int layerSelector,
                            CPaintCell* sampleCell, int includeBelow) {
  const int cw = canvas->GetWidth();
  const int ch = canvas->GetHeight();
  const int width = target->GetWidth();
  const int ringWidth = std::max(cw, width);
  if (scratch->heightRing.GetWidth() < ringWidth) {
    if (const int r = scratch->heightRing.Resize(ringWidth, 3)) return r;
    if (const int r = scratch->attributeRows.Resize(ringWidth, 2)) return r;
    if (const int r = scratch->grainRing.Resize(ringWidth, 3)) return r;
  }
  CImNav heightNav(&scratch->heightRing);
  CImNav grainNav(&scratch->grainRing);
  CImNav attributeNav(&scratch->attributeRows);
  CImNav glowNav(canvas->GetGlowImageA());
  if (!heightNav.IsValid() || !grainNav.IsValid() || !attributeNav.IsValid() || !glowNav.IsValid())
    return kResultOutOfMemory;
  CLayerManager* layers = canvas->GetLayerManager();
  CLayer* spare = layers->GetScratchLayer();
  if (!spare || !spare->GetPaintCellMap()) return kResultOutOfMemory;
  std::optional<CImNav16> maskNav;
  if (canvas->GetSelectionMode() || canvas->GetStencilMaskActive()) {
    if (CImage16* mask = canvas->GetSelectionMask()) {
      maskNav.emplace(mask);
      if (!maskNav->IsValid()) maskNav.reset();
    }
  }
  std::optional<CImNav8> reflection;
  if (lightingEnabled && reflectionMap) {
    reflection.emplace(reflectionMap);
    if (!reflection->IsValid()) return kResultOutOfMemory;
  }
  const int n = layers->GetLayerCount();
  // The layers under a live transform are shown where it takes them, as
  // the preview shows them; with the selection limiting what travels the
  // preview alone shows the split.
  const bool shownLive = layerXForm.targetLayer != SLayerXFormState::kNoLayer &&
                         !(canvas->GetSelectionMode() && !layerXForm.relative);
  try {
    if (shownLive && scratch->movedCells.size() < 2 * static_cast<size_t>(width))
      scratch->movedCells.resize(2 * static_cast<size_t>(width));
    if (static_cast<int>(scratch->groupWalk.size()) < n) scratch->groupWalk.resize(n);
    if (scratch->normalStride < ringWidth) {
      scratch->normals.resize(3 * static_cast<size_t>(ringWidth));
      scratch->normalStride = ringWidth;
    }
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }

  SBandWalk walk{};
  walk.renderer = this;
  walk.layers = layers;
  walk.scratch = scratch;
  walk.width = width;
  SBandValues& band = walk.band;
  band.singleLayer = layerSelector >= 1 && layerSelector < n;
  band.topLayer = layerSelector == 0 ? 0 : band.singleLayer ? layerSelector : n - 1;
  walk.firstLayer = band.singleLayer && !includeBelow ? layerSelector : 0;
  walk.checkerboard = layerSelector == -1;
  walk.drawsPaper = layerSelector < 0 || paper;
  walk.hw = cw / 2;
  walk.hh = ch / 2;
  // A canvas one cell across has no half size to lean the normal by.
  if (reflection) {
    walk.tx = walk.hw > 0 ? -240000.0 / walk.hw / 87 : 0.0;
    walk.ty = walk.hh > 0 ? -240000.0 / walk.hh / 87 : 0.0;
  }
  walk.reflection = reflection ? &*reflection : nullptr;
  walk.litInVectors = rowKernels != ELayerRowKernels::kReference && LightsFitRowSteps(lights);
  walk.glowRow0 = glowNav.GetPixels();
  walk.glowStride = glowNav.GetStride();
  walk.glowHeight = glowNav.GetHeight();
  walk.live = shownLive ? &layerXForm : nullptr;
  const CImage* composite = canvas->GetCompositeImage();
  walk.imageWidth = composite ? composite->GetWidth() : cw;
  walk.imageHeight = composite ? composite->GetHeight() : ch;
  // The pass's last row: whether a layer is tall enough does not depend on
  // how the rows are shared out.
  band.lastRow = rows.last;
  band.xMax = width - 1;
  band.canvasHeight = ch;
  band.lighting = lightingEnabled != 0;
  band.rowKernels = rowKernels;
  band.paper = paper != 0;
  if (whole) {
    band.xs = 0;
    band.xe = band.xMax;
  } else {
    band.xs = std::max(passValues.columnFirst - 1, 0);
    band.xe = std::min(band.xMax, passValues.columnLast + 1);
  }
  band.paperOpacity =
      paper ? 255u : static_cast<uint32_t>(std::clamp(std::nearbyint(layers->GetOpacity() * 255.0f),
                                                      0.0f, 255.0f));
  band.paperPixel = ScaleAlpha(layers->GetPaperColour(), band.paperOpacity + 1);
  band.paperAttribute =
      (static_cast<uint32_t>(std::clamp(std::nearbyint(band.paperOpacity * layers->GetShine()),
                                        0.0f, 255.0f))
       << 16) |
      static_cast<uint32_t>(
          std::clamp(std::nearbyint(band.paperOpacity * layers->GetReflect()), 0.0f, 255.0f));
  CPaintCellMap* spareMap = spare->GetPaintCellMap();
  const tCRect spareBounds = spareMap->GetBounds();
  band.spareMap = spareBounds.right == cw && spareBounds.bottom == ch ? spareMap : nullptr;
  band.currentLayer = passValues.currentLayer;
  band.paintColour = passValues.paintColour;
  band.metalTarget = static_cast<uint32_t>(
      std::clamp(std::nearbyint(passValues.metallic * 254.0f), 0.0f, 254.0f));
  band.glossTarget = ((band.metalTarget * 105) >> 8) + 150;

  SRowLoop loop{};
  loop.canvas = canvas;
  loop.target = target;
  loop.whole = whole != 0;
  loop.sampleCell = sampleCell;
  loop.heightNav = &heightNav;
  loop.grainNav = &grainNav;
  loop.grainLaid = layerSelector <= 0 || paper || band.singleLayer;
  loop.grainImage = layers->GetGrainImage();
  loop.mask = maskNav ? &*maskNav : nullptr;
  loop.maskHeight = loop.mask ? loop.mask->GetHeight() : 0;
  loop.attributes = reinterpret_cast<uint32_t*>(attributeNav.GetRow(0));
  loop.nextAttributes = reinterpret_cast<uint32_t*>(attributeNav.GetRow(1));
  loop.composesAttributesAhead = band.lighting && !loop.mask && !AnyLayerTints(walk);
  loop.attributesAheadRow = -2;
  int firstRow = 0;
  int lastRow = -1;
  for (int walked = -2; rows.Next(&firstRow, &lastRow); walked = lastRow) {
    if (const int result =
            ClearGlowRows(canvas, passValues.glowClear, firstRow / 2, lastRow / 2 + 1))
      return result;
    band.firstRow = firstRow;
    // A range right below the rows walked last goes on with their heights;
    // any other starts two rows early for the heights above and on its
    // first row.
    int y = firstRow;
    if (firstRow != walked + 1) {
      loop.RestartRings();
      y = std::max(firstRow - 2, -1);
    }
    for (; y <= lastRow; ++y)
      if (const int result = ShadeRow(walk, loop, y)) return result;
  }
  return 0;
}
