// Merging a range of layer-stack entries into one paint layer.

#include <algorithm>
#include <vector>

#include "framework/base/MemBlock.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/DepthCombiners.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/blend/PaintLinearMix.h"
#include "paint/cells/PaintCellNav.h"

namespace {

// Announced before the stack's structure changes.
constexpr uint32_t kMessageStructureChanging = 0xFF001099u;
constexpr int kResultStructure = 1;
constexpr int kNoPassThrough = -1;
constexpr int kRefused = -2;

bool IsGroupHeader(const CLayerBase* entry) {
  return entry && (entry->GetKind() == CLayerBase::kKindGroupOpen ||
                   entry->GetKind() == CLayerBase::kKindGroupClosed);
}

bool IsIsolatedHeader(const CLayerBase* entry) {
  return IsGroupHeader(entry) && entry->GetBlendMode() != kBlendModePassThrough;
}

// The header an end marker names, or null where it names none.
CLayerBase* HeaderOf(CLayerArray& layers, const CLayerBase* marker) {
  const int h = marker->GetGroupHeaderIndex();
  if (h < 0 || h >= layers.GetCount()) return nullptr;
  return IsGroupHeader(layers[h]) ? layers[h] : nullptr;
}

// top over base in linear light; where both have the same colour only the
// alpha changes, so that repeated overs of one colour never drift.
PixelARGB Over(PixelARGB top, PixelARGB base) {
  const uint32_t ta = AlphaOf(top);
  const uint32_t ba = AlphaOf(base);
  if (ta == 0) return base;
  if (ta == 255 || ba == 0) return top;
  if (RgbOf(top) == RgbOf(base)) {
    const uint32_t alpha = ba == 255 ? 255u : UnionAlpha16(ba * 257u, ta * 257u) >> 8;
    return alpha << 24 | RgbOf(top);
  }
  PixelARGB out;
  NormalOver(&out, base, top, &g_paintGammaTable);
  return out;
}

// The nearest pass-through header enclosing the top entry, reached through
// isolated ones: its index, kNoPassThrough, or kRefused when an enclosing
// header lies at or below the top or is no header.
int EnclosingPassThrough(CLayerArray& layers, int m) {
  int g = layers[m]->GetGroupHeaderIndex();
  while (g != -1) {
    if (g <= m || g >= layers.GetCount() || !IsGroupHeader(layers[g])) return kRefused;
    if (layers[g]->GetBlendMode() == kBlendModePassThrough) return g;
    g = layers[g]->GetGroupHeaderIndex();
  }
  return kNoPassThrough;
}

// Every isolated group walked must meet its end marker and its header in the
// same part of the walk (backdrop below l, range from l), else one row is
// brought back in place of the other, or the result row never is.
bool GroupsBalance(CLayerArray& layers, int start, int l, int m) {
  std::vector<bool> opened(static_cast<size_t>(m) + 1, false);
  for (int v = start; v <= m; ++v) {
    const CLayerBase* entry = layers[v];
    if (!entry) continue;
    if (entry->GetKind() == CLayerBase::kKindGroupEnd) {
      const CLayerBase* header = HeaderOf(layers, entry);
      if (!IsIsolatedHeader(header)) continue;
      // A marker below the range whose header lies above it only isolates
      // the backdrop: the rows are set up again for every row.
      const int h = entry->GetGroupHeaderIndex();
      if (h > m) {
        if (v >= l) return false;
        continue;
      }
      if ((v < l) != (h < l)) return false;
      opened[static_cast<size_t>(h)] = true;
    } else if (IsIsolatedHeader(entry) && !opened[static_cast<size_t>(v)]) {
      return false;
    }
  }
  return true;
}

bool SizesMatch(CLayerArray& layers, int start, int m, tCPoint size) {
  for (int v = start; v <= m; ++v) {
    if (layers[v] && layers[v]->GetSize() != size) return false;
  }
  return true;
}

// Every isolated header walked gets its band-0 row before any cell changes.
bool GroupRowsReady(CLayerArray& layers, int start, int m, int width) {
  for (int v = start; v <= m; ++v) {
    if (IsIsolatedHeader(layers[v]) && width > 0 && !layers[v]->GetScratchRow(0, width)) {
      return false;
    }
  }
  return true;
}

// The walk of one call: the three rows and the state that group entries
// change while a row is built.
struct SCompositeRow {
  SPaintCombiners pair;
  PixelARGB* backdrop = nullptr;
  PixelARGB* result = nullptr;
  CPaintCell* cells = nullptr;
  float multiplier = 1.0f;
  int width = 0;
  int y = 0;
};

// Blends c into the result as its mode sees it against what lies below.
void BlendIntoResult(SCompositeRow& row, int x, PixelARGB c) {
  const PixelARGB below = Over(row.result[x], row.backdrop[x]);
  PixelARGB blended;
  row.pair.colourCombiner(&blended, below, c, &g_paintGammaTable);
  row.result[x] = Over(blended, row.result[x]);
}

void ComposeColour(SCompositeRow& row, CLayer& entry, int mode, uint32_t op, uint32_t rowSeed) {
  SelectLayerBlendMode(&row.pair, static_cast<unsigned>(mode), 0);
  CPaintCellNav nav(entry.GetPaintCellMap());
  nav.Seek(0, row.y, 0);
  const int width = std::min(entry.GetWidth(), row.width);
  for (int x = 0; x < width; ++x) {
    const CPaintCell* cell = nav.NextCell(0);
    if (!cell) continue;
    const PixelARGB c = ScaleAlpha(cell->colour, op);
    if (AlphaOf(c) == 0) continue;
    if (mode == kBlendModeDissolve) DissolveSeed = rowSeed + static_cast<uint32_t>(x);
    BlendIntoResult(row, x, c);
  }
  nav.ReleaseTiles();
}

void ComposeDepth(SCompositeRow& row, CLayer& entry, int mode, uint32_t op) {
  SelectLayerBlendMode(&row.pair, static_cast<unsigned>(mode), 2);
  SelectDepthCombiner(&row.pair, entry.GetBumpBlendMode());
  CPaintCellNav nav(entry.GetPaintCellMap());
  nav.Seek(0, row.y, 0);
  for (int x = 0; x < row.width; ++x) {
    const CPaintCell* s = nav.NextCell(0);
    if (!s) continue;
    const uint32_t a = (AlphaOf(s->colour) * op) >> 8;
    if (a == 0) continue;
    const uint32_t w = (a * 257u + (a >> 1)) >> 8;
    CPaintCell& r = row.cells[x];
    const uint32_t wet = (op * w) >> 8 >= 128 ? s->GetWet() : r.GetWet();
    const uint32_t layerDepth = ((s->depth * w) >> 8) & 0xFFFFu;
    r.depth = static_cast<uint16_t>(
        row.pair.depthCombiner(r.depth, static_cast<int>(layerDepth), static_cast<int>(a)));
    r.wetShine = static_cast<uint8_t>((Lerp8(r.GetShine(), s->GetShine(), w) & 0xFEu) | wet);
    r.metallic = static_cast<uint8_t>(Lerp8(r.metallic, s->metallic, w));
  }
  nav.ReleaseTiles();
}

void ComposeGroupEntry(SCompositeRow& row, CLayerArray& layers, CLayerBase& entry, int mode,
                       uint32_t rowSeed) {
  if (entry.GetKind() == CLayerBase::kKindGroupEnd) {
    CLayerBase* header = HeaderOf(layers, &entry);
    if (!header) return;
    if (header->GetBlendMode() == kBlendModePassThrough) {
      header->SetSavedMultiplier(row.multiplier, 0);
      row.multiplier *= header->GetOpacity();
      if (!header->IsVisible()) row.multiplier = 0.0f;
      return;
    }
    header->SetSavedRow(row.result, 0);
    row.result = header->GetScratchRow(0, row.width);
    std::fill(row.result, row.result + row.width, 0u);
    return;
  }
  SelectLayerBlendMode(&row.pair, static_cast<unsigned>(mode), 2);
  if (mode == kBlendModePassThrough) {
    row.multiplier = entry.GetSavedMultiplier(0);
    return;
  }
  const PixelARGB* group = row.result;
  row.result = entry.GetSavedRow(0);
  entry.SetSavedRow(nullptr, 0);
  const uint32_t op = OpacityOp(entry.GetOpacity(), row.multiplier);
  if (!entry.IsVisible() || op == 0) return;
  // The mode stays selected with NormalOver, so the blend already holds
  // what lies below and the backdrop enters the result through the group.
  for (int x = 0; x < row.width; ++x) {
    const PixelARGB c = ScaleAlpha(group[x], op);
    if (AlphaOf(c) == 0) continue;
    if (mode == kBlendModeDissolve) DissolveSeed = rowSeed + static_cast<uint32_t>(x);
    BlendIntoResult(row, x, c);
  }
}

}  // namespace

int CLayer::CompositeLayer(CLayerArray& layers, int from, int to, tCProgress* progress) {
  const int n = layers.GetCount();
  if (n < 2) return 0;
  if (from > to) std::swap(from, to);
  const int l = std::clamp(from, 0, n - 1);
  const int m = std::clamp(to, 0, n - 1);
  if (l == m) return 0;
  SendToBackdrop(kMessageStructureChanging, nullptr, 0);
  if (!layers[m] || !layers[l]) return kResultStructure;
  const int passThrough = EnclosingPassThrough(layers, m);
  if (passThrough == kRefused) return kResultStructure;

  int start = 0;
  if (passThrough != kNoPassThrough) {
    for (int i = 0; i <= l; ++i) {
      const CLayerBase* entry = layers[i];
      if (entry && entry->GetKind() == kKindGroupEnd &&
          entry->GetGroupHeaderIndex() == passThrough) {
        start = i;
        break;
      }
    }
  }
  CLayerBase* bottom = layers[l];
  CLayerBase* top = layers[m];
  int resultMode = kBlendModeNormal;
  if (m == l + 1 && bottom->GetKind() == kKindPaint && top->HasPaint() &&
      bottom->GetBlendMode() == top->GetBlendMode()) {
    resultMode = bottom->GetBlendMode();
    start = l;
  } else if (IsGroupHeader(top) && bottom->GetKind() == kKindGroupEnd &&
             bottom->GetGroupHeaderIndex() == m) {
    resultMode =
        top->GetBlendMode() == kBlendModePassThrough ? kBlendModeNormal : top->GetBlendMode();
    start = l;
  }
  if (!GroupsBalance(layers, start, l, m)) return kResultStructure;
  if (!SizesMatch(layers, start, m, GetSize())) return kResultBadParameter;

  const int width = GetWidth();
  CMemBlockT<PixelARGB> backdrop;
  CMemBlockT<PixelARGB> result;
  CMemBlockT<CPaintCell> cells;
  const int rowLength = std::max(width, 1);
  if (!backdrop.Resize(rowLength, 1) || !result.Resize(rowLength, 1) ||
      !cells.Resize(rowLength, 1) || !GroupRowsReady(layers, start, m, width)) {
    return kResultOutOfMemory;
  }

  SCompositeRow row;
  row.width = width;
  CPaintCellNav targetNav(&m_paintCells);
  for (int y = 0; y < targetNav.GetHeight(); ++y) {
    if (progress) progress->Advance(1);
    row.y = y;
    row.backdrop = backdrop.GetBuffer();
    row.result = result.GetBuffer();
    row.cells = cells.GetBuffer();
    std::fill(row.backdrop, row.backdrop + width, 0u);
    std::fill(row.result, row.result + width, 0u);
    std::fill(row.cells, row.cells + width, CPaintCell{});
    row.multiplier = 1.0f;
    for (int v = start; v <= m; ++v) {
      CLayerBase* entry = layers[v];
      if (!entry) continue;
      const int mode = entry->GetBlendMode();
      const uint32_t rowSeed = DissolveRowSeed(entry->GetWidth(), y, v);
      SelectLayerBlendMode(&row.pair, static_cast<unsigned>(mode), 2);
      auto* paint = entry->HasPaint() ? dynamic_cast<CLayer*>(entry) : nullptr;
      if (v < l) {
        if (paint) {
          paint->BlendPaintRow(v, 0, width, y, row.backdrop, row.multiplier);
        } else {
          entry->BlendGroupRow(0, layers, v, 0, width, y, &row.backdrop, &row.multiplier);
        }
      } else if (paint) {
        const uint32_t op = OpacityOp(entry->GetOpacity(), row.multiplier);
        if (op == 0 || !entry->IsVisible()) continue;
        ComposeColour(row, *paint, mode, op, rowSeed);
        ComposeDepth(row, *paint, mode, op);
      } else if (entry->GetKind() == kKindGroupEnd || IsGroupHeader(entry)) {
        ComposeGroupEntry(row, layers, *entry, mode, rowSeed);
      }
    }
    targetNav.Seek(0, y, 0);
    for (int x = 0; x < width; ++x) {
      row.cells[x].colour = row.result[x];
      targetNav.WriteCell(row.cells[x]);
    }
    // The target may be an entry of the range, read again on the next row.
    targetNav.ReleaseTiles();
  }

  if (bottom->HasPaint()) {
    if (const auto* source = dynamic_cast<const CLayer*>(bottom)) {
      m_grainDepth = source->GetGrainDepth();
      m_grainScale = source->GetGrainScale();
      SetGrainImage(source->GetGrainImage());
    }
  }
  if (IsGroupHeader(top)) {
    SetName(top->GetName());
  } else if (bottom->GetKind() == kKindPaint) {
    SetName(bottom->GetName());
  }
  SetBlendMode(resultMode);
  SetVisible(1);
  SetOpacity(1.0f);
  m_dirtyRect = m_paintCells.GetBounds();
  m_paintCells.FreeEmptyTiles();
  RefreshPreview(static_cast<float>(width), static_cast<float>(GetHeight()));
  return 0;
}
