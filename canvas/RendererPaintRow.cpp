// One row of a paint layer in the display band: its paint heights into the
// row composed ahead, and its colours, tinted where a stroke is under way
// and mixed toward the spare layer where the selection is partial, into
// the target row with the row's gloss and metal.

#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas/RendererBand.h"
#include "canvas/RendererRunSteps.h"
#include "paint/Layer.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/light/PaintGammaTable.h"

namespace render_band {
namespace {

bool PartiallyMasked(uint32_t m) { return m >= 1 && m <= 254; }

// c0 moved toward c1 by k/256, as paint cells step their colour.
PixelARGB ColourToward(PixelARGB c0, PixelARGB c1, uint32_t k) {
  const uint32_t a0 = c0 >> 24;
  const uint32_t a1 = c1 >> 24;
  if (a0 == 0) return a1 == 0 ? c0 : (c1 & 0xFFFFFFu) | (((a1 * k) >> 8) << 24);
  if (a1 == 0) return (c0 & 0xFFFFFFu) | (((a0 * (256 - k)) >> 8) << 24);
  if ((c0 & 0xFFFFFFu) == (c1 & 0xFFFFFFu))
    return (c0 & 0xFFFFFFu) | (static_cast<uint32_t>(Step(a0, a1, k)) << 24);
  PixelARGB out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const uint32_t u = (c0 >> shift) & 0xFFu;
    const uint32_t v = (c1 >> shift) & 0xFFu;
    const uint32_t r = u > v ? u - (((u - v) * k) >> 8) : u + (((v - u) * k) >> 8);
    out |= r << shift;
  }
  return out;
}

}  // namespace

bool TintsRows(const CPaintCellMap& map) {
  return map.IsTransitUsed() && map.strokeOpacity > 0.0f;
}

int32_t CombineHeight(int mode, int32_t acc, int64_t value, uint32_t weight) {
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  int64_t result;
  if (mode == 2)
    result = static_cast<int64_t>(acc) + value;
  else if (mode == 1)
    result = Step(acc, value, (weight * 0x40807Fu) >> 22);
  else
    result = std::max<int64_t>(acc, value);
  return static_cast<int32_t>(std::clamp<int64_t>(result, -kLimit, kLimit));
}

uint32_t MaskAmount(uint32_t v) { return 255 - ((255 - (v & 0xFFu)) * (255 - (v >> 8))) / 255; }

uint32_t TintWeight(const CPaintCellMap& map, uint32_t transit) {
  const float amount = map.strokeOpacity;
  double w;
  if (!map.envelopeOn) {
    w = std::nearbyint(transit * amount / 255.99609375);
  } else {
    const double e = transit / 65535.0;
    const double delay = map.envelopeStart;
    if (e <= delay) return 0;
    const double d1 = (1 - delay) * map.envelopeAttack;
    const double b1 = delay + d1;
    const double d2 = (1 - b1) * map.envelopeHold;
    const double b2 = b1 + d2;
    const double d3 = (1 - b2) * map.envelopeDecay;
    const double b3 = b2 + d3;
    double value;
    if (e < b1)
      value = (e - delay) / d1;
    else if (e < b2)
      value = 1.0;
    else if (e < b3)
      value = 1 - (e - b2) / d3 * (1 - map.envelopeSustain);
    else
      value = map.envelopeSustain;
    w = std::nearbyint(amount * value * 256);
  }
  // Amounts above 1 would push the tint's alpha and the byte steps past
  // their range.
  if (!(w > 0)) return 0;
  return w >= 256 ? 256u : static_cast<uint32_t>(w);
}

namespace {

uint32_t MaskAt(const uint16_t* mask, int x) { return mask ? MaskAmount(mask[x]) : 0u; }

// The cell with the stroke's tint laid in by w/256.
CPaintCell TintedCell(const SBandValues& band, const CPaintCellMap& map, const CPaintCell& cell,
                      uint32_t w, bool alphaLock) {
  CPaintCell copy = cell;
  const uint32_t tintAlpha = (((band.paintColour >> 24) * w) >> 8) & 0xFFu;
  const PixelARGB tint = (band.paintColour & 0xFFFFFFu) | (tintAlpha << 24);
  PixelARGB blended = copy.colour;
  map.combiners.colourCombiner(&blended, copy.colour, tint, &g_paintGammaTable);
  copy.colour = alphaLock ? (copy.colour & 0xFF000000u) | (blended & 0xFFFFFFu) : blended;
  copy.metallic = static_cast<uint8_t>(Step(copy.metallic, band.metalTarget, w));
  copy.wetShine = static_cast<uint8_t>(Step(copy.wetShine & 0xFEu, band.glossTarget, w));
  return copy;
}

// The end of the tile run that holds column x.
int TileRunEnd(int x) {
  return (x & ~(CPaintCellMap::kTileSize - 1)) + CPaintCellMap::kTileSize;
}

// The heights of a run of cells combined into the row ahead, one loop for
// each depth mode, so that none decides the mode cell by cell.
template <int DepthMode>
void CombineRunHeightsOf(const CPaintCell* cells, int count, uint32_t a, int32_t* heights) {
  for (int i = 0; i < count; ++i) {
    const uint32_t aa = ((cells[i].colour >> 24) * a) >> 8;
    heights[i] = CombineHeight(DepthMode, heights[i], static_cast<int64_t>(cells[i].depth) * aa,
                               aa);
  }
}

void CombineRunHeights(int depthMode, const CPaintCell* cells, int count, uint32_t a,
                       int32_t* heights) {
  if (depthMode == 2)
    CombineRunHeightsOf<2>(cells, count, a, heights);
  else if (depthMode == 1)
    CombineRunHeightsOf<1>(cells, count, a, heights);
  else
    CombineRunHeightsOf<0>(cells, count, a, heights);
}

// The gloss (bits 16-23) and metal (bits 0-7) of the row moved toward a
// cell's own, over the paper's where the cell is thin, by the cell's alpha
// at the layer's opacity a.
inline uint32_t AttributesUnder(const SBandValues& band, uint32_t below, PixelARGB colour,
                                uint32_t gloss, uint32_t metal, uint32_t a) {
  const uint32_t alpha = colour >> 24;
  const uint32_t wide = 257 * alpha + (alpha >> 1);
  const uint32_t effective =
      MixAttributes(band.paperAttribute, (gloss << 16) | metal, static_cast<int>(wide >> 8));
  return MixAttributes(below, effective, static_cast<int>((wide * a) >> 16));
}

// The attributes of a run of cells that no stroke tints and no selection
// mixes, a register at a time where the kernels allow.
void MixRunAttributes(const SBandValues& band, const CPaintCell* cells, int count, uint32_t a,
                      uint32_t* attributes) {
  const int done = band.rowKernels == ELayerRowKernels::kReference
                       ? 0
                       : MixRunAttributesInVectors(band.paperAttribute, cells, count, a, attributes,
                                                   band.rowKernels);
  for (int i = done; i < count; ++i) {
    const CPaintCell& cell = cells[i];
    attributes[i] = AttributesUnder(band, attributes[i], cell.colour, cell.wetShine & 0xFEu,
                                    cell.metallic, a);
  }
}

void HeightPass(const SBandValues& band, const SBandRow& row, CPaintCellMap& map, int depthMode,
                uint32_t a, bool current, const CPaintCell* moved) {
  const int y = row.y + 1;
  CRowCells cells = moved ? CRowCells(moved) : CRowCells(&map, y);
  CRowCells spare(band.spareMap, y);
  const uint16_t* mask = current ? row.maskNext : nullptr;
  for (int x = band.xs; x <= band.xe;) {
    const int runEnd = std::min(band.xe + 1, TileRunEnd(x));
    if (!mask) {
      // Without a selection the spare layer plays no part.
      if (const CPaintCell* run = cells.At(x)) {
        const int count = runEnd - x;
        int32_t* heights = row.nextHeight + x;
        // The attributes ahead come with the heights, from the same read of
        // the cells.
        uint32_t* attributes = row.nextAttributes ? row.nextAttributes + x : nullptr;
        int done = 0;
        if (band.rowKernels != ELayerRowKernels::kReference)
          done = attributes ? CombineRunHeightsAndAttributesInVectors(
                                  depthMode, band.paperAttribute, run, count, a, heights,
                                  attributes, band.rowKernels)
                            : CombineRunHeightsInVectors(depthMode, run, count, a, heights,
                                                         band.rowKernels);
        CombineRunHeights(depthMode, run + done, count - done, a, heights + done);
        if (attributes) MixRunAttributes(band, run + done, count - done, a, attributes + done);
      }
      x = runEnd;
      continue;
    }
    for (; x < runEnd; ++x) {
      const CPaintCell* cell = cells.At(x);
      if (!cell) continue;
      int64_t alpha = cell->colour >> 24;
      int64_t depth = cell->depth;
      const uint32_t m = MaskAt(mask, x);
      if (PartiallyMasked(m)) {
        if (const CPaintCell* other = spare.At(x)) {
          const uint32_t k = AmountWeight(m);
          alpha = Step(alpha, other->colour >> 24, k);
          depth = Step(depth, other->depth, k);
        }
      }
      const uint32_t aa = static_cast<uint32_t>((alpha * a) >> 8);
      row.nextHeight[x] = CombineHeight(depthMode, row.nextHeight[x], depth * aa, aa);
    }
  }
}

// A run of cells that no stroke tints and no selection mixes: the
// attributes, unless they were composed ahead, and the colours by the row
// kernels.
void ComposePlainRun(const SBandValues& band, const SBandRow& row, const CPaintCell* cells, int x,
                     int count, uint32_t a, int mode, uint32_t seedBase, bool writes,
                     bool copies) {
  if (!row.attributesComposed) MixRunAttributes(band, cells, count, a, row.attributes + x);
  if (!writes) return;
  PixelARGB* target = row.target + x;
  if (copies) {
    for (int i = 0; i < count; ++i) {
      const PixelARGB c = ScaleAlpha(cells[i].colour, a);
      if ((c >> 24) != 0) target[i] = c;
    }
    return;
  }
  BlendLayerRow(mode, a, seedBase + static_cast<uint32_t>(x), &cells->colour,
                sizeof(CPaintCell) / sizeof(PixelARGB), target, count, band.rowKernels);
}

// Column x of the colour pass for a cell a stroke may tint or the selection
// mix toward the spare layer.
void ComposeMixedCell(const SBandValues& band, const SBandRow& row, CPaintCellMap& map, int x,
                      const CPaintCell* cell, CRowCells& spare, CRowTransit& transit,
                      const uint16_t* mask, uint32_t a, bool tinting, bool alphaLock, bool writes,
                      bool copies, const SPaintCombiners& blend, uint32_t seedBase) {
  CPaintCell tinted;
  if (tinting) {
    if (const uint32_t t = transit.At(x)) {
      if (const uint32_t w = TintWeight(map, t)) {
        tinted = TintedCell(band, map, cell ? *cell : CPaintCell{}, w, alphaLock);
        cell = &tinted;
      }
    }
  }
  const uint32_t m = MaskAt(mask, x);
  if (!cell) {
    if (PartiallyMasked(m) && (band.paperPixel >> 24) != 0)
      row.attributes[x] = MixAttributes(row.attributes[x], band.paperAttribute,
                                        static_cast<int>((band.paperOpacity * a) >> 8));
    return;
  }
  PixelARGB c = cell->colour;
  uint32_t g6 = cell->wetShine & 0xFEu;
  uint32_t g7 = cell->metallic;
  if (PartiallyMasked(m)) {
    if (const CPaintCell* other = spare.At(x)) {
      c = ColourToward(c, other->colour, AmountWeight(m));
      g6 = static_cast<uint32_t>(Step(g6, other->wetShine & 0xFEu, m + 1));
      g7 = static_cast<uint32_t>(Step(g7, other->metallic, m + 1));
    }
  }
  row.attributes[x] = AttributesUnder(band, row.attributes[x], c, g6, g7, a);
  c = ScaleAlpha(c, a);
  if ((c >> 24) == 0 || !writes) return;
  if (copies) {
    row.target[x] = c;
    return;
  }
  DissolveSeed = seedBase + static_cast<uint32_t>(x);
  blend.colourCombiner(&row.target[x], row.target[x], c, &g_paintGammaTable);
}

void ColourPass(const SBandValues& band, const SBandRow& row, CLayer& layer, int layerIndex,
                CPaintCellMap& map, uint32_t a, bool current, const SPaintCombiners& blend,
                uint32_t seedBase, const CPaintCell* moved) {
  CRowCells cells = moved ? CRowCells(moved) : CRowCells(&map, row.y);
  CRowCells spare(band.spareMap, row.y);
  CRowTransit transit(map, row.y);
  const bool tinting = TintsRows(map);
  const bool alphaLock = layer.GetTransparencyLock() != 0;
  const uint16_t* mask = current ? row.mask : nullptr;
  const bool writes = !band.singleLayer || band.paper || layerIndex == band.topLayer;
  const bool copies = band.singleLayer && !band.paper;
  const int mode = layer.GetBlendMode();
  for (int x = row.x0; x <= row.x1;) {
    const int runEnd = std::min(row.x1 + 1, TileRunEnd(x));
    const CPaintCell* run = cells.At(x);
    if (!mask && !(tinting && transit.HasValuesAt(x))) {
      if (run) ComposePlainRun(band, row, run, x, runEnd - x, a, mode, seedBase, writes, copies);
      x = runEnd;
      continue;
    }
    for (; x < runEnd; ++x)
      ComposeMixedCell(band, row, map, x, cells.At(x), spare, transit, mask, a, tinting, alphaLock,
                       writes, copies, blend, seedBase);
  }
}

}  // namespace

void ComposePaintLayerRow(const SBandValues& band, const SBandRow& row, CLayer& layer,
                          int layerIndex, float groupFactor, const SPaintCombiners& blend,
                          uint32_t seedBase, const SMovedCells* moved) {
  CPaintCellMap* map = layer.GetPaintCellMap();
  if (!map) return;
  const tCRect bounds = map->GetBounds();
  // Moved cells are laid out over the canvas's columns whatever the
  // layer's own size.
  if (!moved &&
      (bounds.right - bounds.left <= band.xMax || bounds.bottom - bounds.top <= band.lastRow))
    return;
  const uint32_t a = OpacityOp(layer.GetOpacity(), groupFactor);
  const bool current = layerIndex == band.currentLayer;
  if (row.composedAhead && (!moved || moved->next))
    HeightPass(band, row, *map, layer.GetBumpBlendMode(), a, current,
               moved ? moved->next : nullptr);
  if (row.y >= band.firstRow && row.x0 <= row.x1 && row.target && (!moved || moved->row))
    ColourPass(band, row, layer, layerIndex, *map, a, current, blend, seedBase,
               moved ? moved->row : nullptr);
}

}  // namespace render_band
