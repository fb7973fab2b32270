// The flat composition of a rectangle with the layer under a live transform
// resampled through it: what a move, rotate or scale previews.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "canvas/RendererBand.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/ArgbOver.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/cells/PaintCellNav.h"

namespace {

constexpr int kImageBandRows = 8;
constexpr int kImageMinimumBand = 8;
// A band takes at least this many pixels: a smaller one costs more to hand
// to a worker than to compose.
constexpr int kImageBandPixels = 16384;

// Where a layer's cell lies for an output pixel, in 16.16 layer positions:
// the first pixel of a row and the step to the next.
struct SInverseMap {
  bool translationOnly = false;
  // Translation only: whole cells and the 1/256 fractions.
  int tx = 0;
  int ty = 0;
  int fx = 0;
  int fy = 0;
  // The general path.
  float sine = 0.0f;
  float cosine = 1.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float pivotX = 0.0f;
  float pivotY = 0.0f;
  float signX = 1.0f;
  float signY = 1.0f;
  int stepU = 0x10000;
  int stepV = 0;
};

SInverseMap InverseMapOf(const SLayerXFormState& state, CLayerManager& layers, int imageWidth,
                         int imageHeight, const tCRect& rect) {
  SInverseMap map;
  const float theta = state.angle * 6.2831855f;
  map.sine = std::sin(theta);
  map.cosine = std::cos(theta);
  map.centreX = static_cast<float>(imageWidth) * 0.5f;
  map.centreY = static_cast<float>(imageHeight) * 0.5f;
  map.pivotX = map.centreX;
  map.pivotY = map.centreY;
  int tx8 = rect.left * 256 - RoundHalfEvenToInt(state.offsetX * 256.0f);
  int ty8 = rect.top * 256 - RoundHalfEvenToInt(state.offsetY * 256.0f);
  const int count = layers.GetLayerCount();
  if (state.targetLayer >= 0 && state.relative && count > 0) {
    if (CLayerBase* layer = layers.GetLayer(std::min(state.targetLayer, count - 1))) {
      const float width = static_cast<float>(layer->GetWidth());
      const float height = static_cast<float>(layer->GetHeight());
      map.pivotX = width * 0.5f;
      map.pivotY = height * 0.5f;
      tx8 = RoundHalfEvenToInt(static_cast<float>(tx8) - map.centreX * 256.0f + width * 128.0f);
      ty8 = RoundHalfEvenToInt(static_cast<float>(ty8) - map.centreY * 256.0f + height * 128.0f);
    }
  }
  map.fx = tx8 & 0xFF;
  map.fy = ty8 & 0xFF;
  map.tx = tx8 >> 8;
  map.ty = ty8 >> 8;
  map.translationOnly = state.angle == 0.0f && state.scaleX == 1.0f && state.scaleY == 1.0f &&
                        !state.flipX && !state.flipY;
  map.signX = state.flipX ? -1.0f : 1.0f;
  map.signY = state.flipY ? -1.0f : 1.0f;
  map.stepU = RoundHalfEvenToInt(65536.0f * map.signX * map.cosine / state.scaleX);
  map.stepV = RoundHalfEvenToInt(65536.0f * map.signY * map.sine / state.scaleY);
  return map;
}

// The layer position of the first pixel (column left) of the rectangle's
// row r, canvas row y.
void RowStart(const SInverseMap& map, const SLayerXFormState& state, int left, int y, int r, int* u,
              int* v) {
  if (map.translationOnly) {
    *u = map.tx * 0x10000 + map.fx * 0x100;
    *v = (map.ty + r) * 0x10000 + map.fy * 0x100;
    return;
  }
  const float dX = static_cast<float>(left) - map.centreX - state.offsetX;
  const float dY = static_cast<float>(y) - map.centreY - state.offsetY;
  const float su = map.pivotX + map.signX * (dX * map.cosine - dY * map.sine) / state.scaleX;
  const float sv = map.pivotY + map.signY * (dX * map.sine + dY * map.cosine) / state.scaleY;
  *u = RoundHalfEvenToInt(65536.0f * su);
  *v = RoundHalfEvenToInt(65536.0f * sv);
}

// What every row of one call reads.
struct SBlendBandPass {
  CCanvas* canvas;
  CLayerManager* layers;
  const SLayerXFormState* state;
  SInverseMap map;
  const tCRect* rect;
  int bandIndex;
  int count;
  // The selection's coverage image while it limits what travels, else null.
  CImage16* mask;
};

// 8-pixel squares anchored at the canvas centre, under the paper.
void FillBackground(const SBlendBandPass& pass, int y, PixelARGB paper, PixelARGB* row) {
  const tCRect& rect = *pass.rect;
  const int anchorX = pass.canvas->GetWidth() / 2;
  const int anchorY = pass.canvas->GetHeight() / 2 + y;
  // The paper over either square, once for the row.
  const PixelARGB light = ArgbOver(0xFFF0F0F0u, paper);
  const PixelARGB dark = ArgbOver(0xFFE0E0E0u, paper);
  for (int x = 0; x < rect.right - rect.left; ++x)
    row[x] = ((anchorX + rect.left + x) ^ anchorY) & 8 ? light : dark;
}

// The selection's coverage (0..255) at a layer position, 0 outside the mask.
uint32_t CoverageAt(const CImNav16& mask, int x, int y) {
  if (x < 0 || y < 0 || x >= mask.GetWidth() || y >= mask.GetHeight()) return 0;
  return 255u - (mask.GetRow(y)[x] >> 8);
}

// The colours of count columns of the map's row y from column first on,
// 0 outside the map and over missing tiles, as the sampler reads them.
void ColourRow(CPaintCellMap* map, int y, int first, int count, PixelARGB* out) {
  const tCRect bounds = map->GetBounds();
  if (y < 0 || y >= bounds.bottom) {
    std::fill(out, out + count, 0u);
    return;
  }
  render_band::CRowCells cells(map, y);
  int i = 0;
  for (; i < count && first + i < 0; ++i) out[i] = 0u;
  const int inside = std::min(count, bounds.right - first);
  // A tile's run of the row at a time.
  while (i < inside) {
    const int column = first + i;
    const int runEnd =
        std::min(inside, i + CPaintCellMap::kTileSize - (column & (CPaintCellMap::kTileSize - 1)));
    if (const CPaintCell* run = cells.At(column)) {
      for (int k = 0; i < runEnd; ++i, ++k) out[i] = run[k].colour;
    } else {
      std::fill(out + i, out + runEnd, 0u);
      i = runEnd;
    }
  }
  if (i < count) std::fill(out + i, out + count, 0u);
}

// A moved row without a selection: the same four-cell blend as the sampler
// with the same weights all along, from two source rows read once.
void TranslateLayerRow(CPaintCellMap* map, int u, int v, int width, PixelARGB* upper,
                       PixelARGB* lower, PixelARGB* out) {
  const int first = u >> 16;
  const int row = v >> 16;
  const int fx = (u >> 8) & 0xFF;
  const int fy = (v >> 8) & 0xFF;
  // Whole cells are the cells themselves: the blend of weight 0 gives each
  // visible one as it is, and an invisible one adds nothing to the row.
  if (fx == 0 && fy == 0) {
    ColourRow(map, row, first, width, out);
    return;
  }
  ColourRow(map, row, first, width + 1, upper);
  ColourRow(map, row + 1, first, width + 1, lower);
  for (int x = 0; x < width; ++x) {
    const PixelARGB tl = upper[x], tr = upper[x + 1], bl = lower[x], br = lower[x + 1];
    out[x] = (tl | tr | bl | br) >> 24 ? BilinearPixel(tl, tr, bl, br, fx, fy) : 0u;
  }
}

// The layer's colours for row y (counted from the rectangle's top) of the
// pass, resampled through the inverse transform into out.
void ResampleLayerRow(const SBlendBandPass& pass, CLayer& layer, int r, PixelARGB* out,
                      PixelARGB* spareRows) {
  const tCRect& rect = *pass.rect;
  const int width = rect.right - rect.left;
  const int y = rect.top + r;
  const SInverseMap& map = pass.map;
  if (map.translationOnly && !pass.mask) {
    int u = 0;
    int v = 0;
    RowStart(map, *pass.state, rect.left, y, r, &u, &v);
    TranslateLayerRow(layer.GetPaintCellMap(), u, v, width, spareRows, spareRows + width + 1, out);
    return;
  }
  CPaintCellNav source(layer.GetPaintCellMap());
  std::unique_ptr<CImNav16> mask;
  if (pass.mask) {
    mask = std::make_unique<CImNav16>(pass.mask);
    if (!mask->IsValid() || mask->GetWidth() <= 0) mask.reset();
  }
  // With a selection the layer's own cells stay where they are, less what
  // travels away.
  CPaintCellNav own(layer.GetPaintCellMap());
  int u = 0;
  int v = 0;
  RowStart(map, *pass.state, rect.left, y, r, &u, &v);
  const int stepU = map.translationOnly ? 0x10000 : map.stepU;
  const int stepV = map.translationOnly ? 0 : map.stepV;
  for (int x = 0; x < width; ++x, u += stepU, v += stepV) {
    if (!mask) {
      source.SampleColour(u, v, &out[x]);
      continue;
    }
    const int column = rect.left + x;
    const uint32_t unselected = column < mask->GetWidth() && y < mask->GetHeight()
                                    ? mask->GetRow(y)[column] >> 8
                                    : 255u;
    PixelARGB stationary = 0;
    if (unselected != 0) {
      const CPaintCell* cell = column < own.GetWidth() && y < own.GetHeight()
                                   ? (own.Seek(column, y, 0), own.NextCell(0))
                                   : nullptr;
      if (cell) stationary = ScaleAlpha(cell->colour, unselected + 1);
    }
    // The coverage of the cell the sample starts from, on both paths, so
    // that a whole-cell move takes exactly the selected cells along.
    const uint32_t coverage = CoverageAt(*mask, u >> 16, v >> 16);
    if (coverage == 0) {
      out[x] = stationary;
      continue;
    }
    PixelARGB sample = 0;
    source.SampleColour(u, v, &sample);
    out[x] = ArgbOver(stationary, ScaleAlpha(sample, coverage + 1));
  }
}

}  // namespace

namespace render_band {

void ResampleLiveCells(const SLayerXFormState& state, CLayerManager& layers, CLayer& layer,
                       int imageWidth, int imageHeight, int y, int lo, int hi, CPaintCell* out) {
  if (hi < lo) return;
  const tCRect rect(lo, y, hi + 1, y + 1);
  const SInverseMap map = InverseMapOf(state, layers, imageWidth, imageHeight, rect);
  int u = 0;
  int v = 0;
  RowStart(map, state, lo, y, 0, &u, &v);
  const int stepU = map.translationOnly ? 0x10000 : map.stepU;
  const int stepV = map.translationOnly ? 0 : map.stepV;
  CPaintCellNav source(layer.GetPaintCellMap());
  for (int x = lo; x <= hi; ++x, u += stepU, v += stepV) source.SampleCell(u, v, &out[x]);
}

}  // namespace render_band

int CTN3Renderer::RunImageBandJob(intptr_t renderer, intptr_t job) {
  auto* self = reinterpret_cast<CTN3Renderer*>(renderer);
  auto* band = reinterpret_cast<SImageBandJob*>(job);
  self->BlendBand(band->target, band->canvas, band->rect, band->bandIndex, band->firstRow,
                  band->endRow);
  return 0;
}

int CTN3Renderer::RenderToImage(CImage* target, CCanvas* canvas, tCRect& rect, int layerIndex,
                                int relative) {
  layerXForm.targetLayer = layerIndex;
  layerXForm.relative = relative;
  if (!target || !canvas) return kResultOutOfMemory;
  rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, target->GetWidth()),
          std::min(rect.bottom, target->GetHeight())};
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    rect = {};
    return 0;
  }
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const int rows = rect.bottom - rect.top;
  const int width = rect.right - rect.left;
  const int minimumBand = std::max(kImageMinimumBand, kImageBandPixels / width);
  SRowBandCut cut;
  if (RunsBanded(rows, std::max(kImageBandRows, 2 * minimumBand)))
    cut = CutRowBands(0, rows - 1, minimumBand, BandJobCount());
  else
    cut.bands[cut.count++] = {0, rows - 1};
  if (imageJobs.SetSize(cut.count) != 0) return kResultOutOfMemory;
  if (const int result = EnsureGroupRows(canvas, cut.count, width)) return result;
  for (int i = 0; i < cut.count; ++i)
    imageJobs[i] = {canvas, &nav, rect, i, cut.bands[i].first, cut.bands[i].last + 1};
  if (cut.count == 1) {
    BlendBand(&nav, canvas, rect, 0, 0, rows);
    return 0;
  }
  tCJobGroup group;
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  for (int i = 0; i < cut.count; ++i) {
    const intptr_t job = reinterpret_cast<intptr_t>(&imageJobs[i]);
    if (group.Post(&CTN3Renderer::RunImageBandJob, self, job) != 0) RunImageBandJob(self, job);
  }
  group.WaitAll();
  return 0;
}

void CTN3Renderer::BlendBand(CImNav* target, CCanvas* canvas, const tCRect& rect, int bandIndex,
                             int firstRow, int endRow) {
  if (!target || !target->IsValid() || !canvas) return;
  CLayerManager* layers = canvas->GetLayerManager();
  CImage* image = canvas->GetCompositeImage();
  const int imageWidth = image ? image->GetWidth() : canvas->GetWidth();
  const int imageHeight = image ? image->GetHeight() : canvas->GetHeight();
  SBlendBandPass pass{canvas, layers, &layerXForm,
                      InverseMapOf(layerXForm, *layers, imageWidth, imageHeight, rect),
                      &rect, bandIndex, layers->GetLayerCount(),
                      canvas->GetSelectionMode() && !layerXForm.relative
                          ? canvas->GetSelectionMask()
                          : nullptr};
  const uint32_t paperWeight =
      static_cast<uint32_t>(RoundHalfEvenToInt(layers->GetOpacity() * 255.0f)) + 1;
  const PixelARGB paper = ScaleAlpha(layers->GetPaperColour(), std::min(paperWeight, 256u));
  const int width = rect.right - rect.left;
  // The moved row, then two source rows of a translation.
  std::vector<PixelARGB> moved;
  try {
    moved.resize(3 * static_cast<size_t>(width) + 2);
  } catch (const std::bad_alloc&) {
    return;
  }
  const int target0 = layerXForm.targetLayer;
  for (int r = firstRow; r < endRow; ++r) {
    PixelARGB* row = target->GetRow(r);
    if (!row) return;
    const int y = rect.top + r;
    FillBackground(pass, y, paper, row);
    float groupFactor = 1.0f;
    int transforming = target0 == -1;
    for (int j = 0; j < pass.count; ++j) {
      CLayerBase* layer = layers->GetLayer(j);
      if (!layer) continue;
      if (!layer->IsEffectivelyVisible() || layer->GetEffectiveOpacity() == 0.0f) continue;
      const int kind = layer->GetKind();
      if (!layer->HasPaint()) {
        layer->BlendGroupRow(bandIndex, layers->GetLayers(), j, rect.left, rect.right, y, &row,
                             &groupFactor);
      } else if (auto* paint = dynamic_cast<CLayer*>(layer)) {
        if (j == target0) transforming = 1;
        if (!transforming) {
          paint->BlendPaintRow(j, rect.left, rect.right, y, row, groupFactor);
        } else if (paint->IsVisible()) {
          const uint32_t op = OpacityOp(paint->GetOpacity(), groupFactor);
          ResampleLayerRow(pass, *paint, r, moved.data(), moved.data() + width);
          if (op)
            BlendLayerRow(paint->GetBlendMode(), op,
                          DissolveRowSeed(paint->GetWidth(), r, j), moved.data(), 1, row, width);
        }
      }
      if (kind == CLayerBase::kKindGroupEnd && layer->GetGroupHeaderIndex() == target0)
        transforming = 1;
      if (j == target0) transforming = 0;
    }
  }
}
