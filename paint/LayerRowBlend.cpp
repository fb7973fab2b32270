// Row blending for the renderer's band jobs: paint layers into the row,
// group entries redirecting it through their header's scratch row.

#include <algorithm>

#include "paint/Layer.h"
#include "paint/LayerBlendModes.h"
#include "paint/LayerOpacity.h"
#include "paint/PaintCellNav.h"

namespace {

// Blends count pixels of source into output with the pair's combiner.
void BlendPixels(const SPaintCombiners& pair, int mode, uint32_t op, uint32_t rowSeed,
                 const PixelARGB* source, PixelARGB* output, int count) {
  for (int i = 0; i < count; ++i) {
    const PixelARGB c = ScaleAlpha(source[i], op);
    if ((c >> 24) == 0) continue;
    if (mode == kBlendModeDissolve) DissolveSeed = rowSeed + static_cast<uint32_t>(i);
    pair.colourCombiner(&output[i], output[i], c, &g_paintGammaTable);
  }
}

}  // namespace

void CLayer::BlendPaintRow(int layerIndex, int x0, int x1, int y, PixelARGB* row,
                           float multiplier) {
  if (!HasPaint()) return;
  const uint32_t op = OpacityOp(m_opacity, multiplier);
  if (op == 0 || !m_visible) return;
  if (!IsEffectivelyVisible() || GetEffectiveOpacity() == 0.0f) return;
  SPaintCombiners pair;
  SelectLayerBlendMode(&pair, static_cast<unsigned>(m_blendMode), 2);
  const int width = GetWidth();
  if (y < 0 || y >= GetHeight() || width <= 0) return;
  // The row keeps its columns; only the walk is limited to the layer, up to
  // and including its last column.
  const int start = std::max(x0, 0);
  const int end = std::min(x1, width);
  if (end <= start) return;
  const uint32_t rowSeed = DissolveRowSeed(width, y, layerIndex);
  CPaintCellNav nav(&m_paintCells);
  nav.Seek(start, y, 0);
  for (int x = start; x < end; ++x) {
    const CPaintCell* cell = nav.NextCell(0);
    if (!cell) continue;
    const PixelARGB c = ScaleAlpha(cell->colour, op);
    if ((c >> 24) == 0) continue;
    if (m_blendMode == kBlendModeDissolve) DissolveSeed = rowSeed + static_cast<uint32_t>(x);
    PixelARGB& target = row[x - x0];
    pair.colourCombiner(&target, target, c, &g_paintGammaTable);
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
  SPaintCombiners pair;
  SelectLayerBlendMode(&pair, static_cast<unsigned>(m_blendMode), 2);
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
  BlendPixels(pair, m_blendMode, op, DissolveRowSeed(GetWidth(), y, layerIndex), source, outer,
              length);
}
