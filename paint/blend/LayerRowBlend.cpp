// Row blending for the renderer's band jobs: paint layers into the row,
// group entries redirecting it through their header's scratch row.

#include <algorithm>

#include "paint/Layer.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/cells/PaintCellTile.h"

void CLayer::BlendPaintRow(int layerIndex, int x0, int x1, int y, PixelARGB* row,
                           float multiplier) {
  if (!HasPaint()) return;
  const uint32_t op = OpacityOp(m_opacity, multiplier);
  if (op == 0 || !m_visible) return;
  if (!IsEffectivelyVisible() || GetEffectiveOpacity() == 0.0f) return;
  const int width = GetWidth();
  if (y < 0 || y >= GetHeight() || width <= 0) return;
  // The row keeps its columns; only the walk is limited to the layer, up to
  // and including its last column.
  const int start = std::max(x0, 0);
  const int end = std::min(x1, width);
  if (end <= start) return;
  // A tile's cells of one row lie side by side: each tile's part of the
  // row is one run, and the runs go to the kernels together, which set the
  // mode up once for them.
  constexpr int kTileSize = CPaintCellMap::kTileSize;
  constexpr int kMostRuns = 32;
  const uint32_t firstSeed = DissolveRowSeed(width, y, layerIndex) + static_cast<uint32_t>(x0);
  const int rowInTile = (y & (kTileSize - 1)) << CPaintCellMap::kTileShift;
  SLayerRowRun runs[kMostRuns];
  int runCount = 0;
  for (int x = start; x < end;) {
    const int runEnd = std::min(end, (x & ~(kTileSize - 1)) + kTileSize);
    CPaintCellMap::CPaintCellTile* tile = m_paintCells.GetTile(m_paintCells.GetTileIndex(x, y), 1);
    if (const CPaintCell* cells = tile ? tile->GetCells() : nullptr) {
      runs[runCount++] = {&cells[rowInTile + (x & (kTileSize - 1))].colour, x - x0, runEnd - x};
    }
    x = runEnd;
    if (runCount == kMostRuns || (x >= end && runCount > 0)) {
      BlendLayerRuns(m_blendMode, op, firstSeed, runs, runCount,
                     sizeof(CPaintCell) / sizeof(PixelARGB), row);
      runCount = 0;
    }
  }
}

void CLayerBase::BlendGroupRow(int band, CLayerArray& layers, int layerIndex, int x0, int x1,
                               int y, PixelARGB** row, float* multiplier) {
  const int kind = GetKind();
  const int length = x1 - x0;
  if (kind == kKindGroupEnd) {
    const int headerIndex = GetGroupHeaderIndex();
    if (headerIndex < 0 || headerIndex >= layers.GetCount()) return;
    CLayerBase* header = layers[headerIndex];
    if (!header) return;
    const int headerKind = header->GetKind();
    if (headerKind != kKindGroupOpen && headerKind != kKindGroupClosed) return;
    if (header->GetBlendMode() == kBlendModePassThrough) {
      header->SetSavedMultiplier(*multiplier, band);
      *multiplier *= header->GetOpacity();
      return;
    }
    header->SetSavedRow(*row, band);
    // Without a row long enough the members go straight into the outer row
    // and the header, finding no group row, only restores it.
    PixelARGB* scratch = length > 0 ? header->GetScratchRow(band, length) : nullptr;
    if (!scratch) return;
    std::fill(scratch, scratch + length, 0u);
    *row = scratch;
    return;
  }
  if (kind != kKindGroupOpen && kind != kKindGroupClosed) return;
  if (m_blendMode == kBlendModePassThrough) {
    *multiplier = GetSavedMultiplier(band);
    return;
  }
  // Taken once, so that a header met without its marker finds no stale row.
  PixelARGB* outer = GetSavedRow(band);
  if (!outer) return;
  SetSavedRow(nullptr, band);
  PixelARGB* source = *row;
  *row = outer;
  if (length <= 0 || source == outer) return;
  const uint32_t op = OpacityOp(m_opacity, *multiplier);
  if (op == 0 || !m_visible) return;
  BlendLayerRow(m_blendMode, op, DissolveRowSeed(GetWidth(), y, layerIndex), source, 1, outer,
                length);
}
