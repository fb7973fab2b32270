// Row blending for the renderer's band jobs: paint layers into the row,
// group entries redirecting it through their header's scratch row.

#include <algorithm>

#include "paint/Layer.h"
#include "paint/LayerBlendModes.h"
#include "paint/LayerOpacity.h"
#include "paint/LayerRowKernels.h"
#include "paint/PaintCellNav.h"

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
  const uint32_t rowSeed = DissolveRowSeed(width, y, layerIndex);
  // A tile's cells of one row lie side by side: blend them as one run. The
  // next run lies in another tile, where the processor cannot guess it: its
  // cells are found, and asked for, while this run blends (a navigator
  // each, so that this run's tile stays locked).
  constexpr int kTileSize = CPaintCellMap::kTileSize;
  CPaintCellNav first(&m_paintCells);
  CPaintCellNav second(&m_paintCells);
  CPaintCellNav* nav = &first;
  CPaintCellNav* ahead = &second;
  const auto runEndOf = [&](int x) { return std::min(end, (x & ~(kTileSize - 1)) + kTileSize); };
  nav->Seek(start, y, 0);
  const CPaintCell* cells = nav->NextCell(0);
  for (int x = start; x < end;) {
    const int runEnd = runEndOf(x);
    const CPaintCell* next = nullptr;
    if (runEnd < end) {
      ahead->Seek(runEnd, y, 0);
      next = ahead->NextCell(0);
      if (next) {
        const char* bytes = reinterpret_cast<const char*>(next);
        const int length = (runEndOf(runEnd) - runEnd) * static_cast<int>(sizeof(CPaintCell));
        for (int line = 0; line < length; line += 64) __builtin_prefetch(bytes + line);
      }
    }
    if (cells) {
      BlendLayerRow(m_blendMode, op, rowSeed + static_cast<uint32_t>(x), &cells->colour,
                    sizeof(CPaintCell) / sizeof(PixelARGB), row + (x - x0), runEnd - x);
    }
    std::swap(nav, ahead);
    cells = next;
    x = runEnd;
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
