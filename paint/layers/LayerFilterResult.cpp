// A filter's result written back into its paint layer: the planes gathered
// into pixels, the output treatment applied, the layer's cells kept for
// undo, then the pixels laid into the cells within the selection, keeping
// the layer's coverage where its transparency is locked.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/FilterPixelRows.h"
#include "paint/layers/FilterPixels.h"
#include "paint/layers/FilterTileBands.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerRecorder.h"
#include "plugins/FilterRunRecord.h"

using namespace filter_pixels;
using namespace layer_kinds;

namespace {

constexpr int kPaintRecordKind = 0;

enum : int {
  kRemoveBlackMatte = 2,
  kRemoveWhiteMatte = 4,
  kOverBlack = 6,
  kOverGrey = 7,
  kOverWhite = 8,
  kMakeOpaque = 9,
  kOverPaper = 10,
  kOverColour = 11,
};

uint32_t Channel(uint32_t c, int shift) { return c >> shift & 0xFFu; }

// One row of the result as ARGB pixels, gathered from planes or from
// interleaved bytes (red first).
void GatherRow(const CImNavBase& nav, int bytes, int planar, int width, int height, int y,
               uint32_t* out) {
  const bool alpha = bytes == 4;
  if (planar) {
    const size_t count = static_cast<size_t>(width) * height;
    const uint8_t* plane = nav.GetRowBytesAt(0) + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint32_t a = alpha ? plane[3 * count + x] : 255u;
      out[x] = a << 24 | uint32_t{plane[x]} << 16 | uint32_t{plane[count + x]} << 8 |
               plane[2 * count + x];
    }
    return;
  }
  const uint8_t* row = nav.GetRowBytesAt(y);
  if (alpha) {
    // Whole words: red and blue trade places.
    filter_pixel_rows::SwapRedBlueRow(reinterpret_cast<const uint32_t*>(row), out, width);
    return;
  }
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = row + int64_t{x} * bytes;
    out[x] = 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
}

// A matte of level m taken back out of one row, by the coverage of the
// layer's cells under it.
void RemoveMatte(uint32_t* row, CPaintCellNav& cells, int width, int y, int m) {
  for (int x = 0; x < width; ++x) {
    uint32_t& p = row[x];
    const CPaintCell* cell =
        x < cells.GetWidth() && y < cells.GetHeight() ? cells.PeekCell(x, y) : nullptr;
    if (!cell) {
      p = 0;
      continue;
    }
    const int a = static_cast<int>(cell->colour >> 24);
    if (a != 255) {
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>(Channel(p, shift));
        out |= (static_cast<uint32_t>((m * a - c * 255) / (a - 255)) & 0xFFu) << shift;
      }
      p = out;
    }
    p |= 0xFF000000u;
  }
}

// v moved toward target by k / 65536, rounded.
int Toward(int v, int target, uint32_t k) {
  return target >= v ? v + static_cast<int>((static_cast<uint32_t>(target - v) * k + 0x7FFF) >> 16)
                     : v - static_cast<int>((static_cast<uint32_t>(v - target) * k + 0x7FFF) >> 16);
}

// The cell's colour moved toward the pixel by the selection amount s.
uint32_t BlendSelected(uint32_t c, uint32_t p, uint32_t s) {
  if (s == 0) return c;
  if (s == 255) return p;
  const uint32_t k = s * 257 + 1;
  const int ca = static_cast<int>(c >> 24);
  const int pa = static_cast<int>(p >> 24);
  if (pa == 0) return (c & 0xFFFFFFu) | ((static_cast<uint32_t>(ca) * (65536 - k)) >> 16) << 24;
  if (ca == 0) return (p & 0xFFFFFFu) | ((static_cast<uint32_t>(pa) * k + 0x7FFF) >> 16) << 24;
  const int na = Toward(ca, pa, k);
  uint32_t out = static_cast<uint32_t>(na) << 24;
  const uint32_t inverse = 0x1000000u / static_cast<uint32_t>(na + 1);
  for (int shift = 0; shift < 24; shift += 8) {
    const int cp = static_cast<int>((Channel(c, shift) * static_cast<uint32_t>(ca + 1)) >> 8);
    const int pp = static_cast<int>((Channel(p, shift) * static_cast<uint32_t>(pa + 1)) >> 8);
    const uint32_t v = (static_cast<uint32_t>(Toward(cp, pp, k)) * inverse) >> 16;
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

// Colour only: each channel moves toward the pixel; the alpha stays.
uint32_t BlendColourOnly(uint32_t c, uint32_t p, uint32_t s) {
  const int f = static_cast<int>((s * 0x810101u) >> 23);
  uint32_t out = c & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int from = static_cast<int>(Channel(c, shift));
    const int to = static_cast<int>(Channel(p, shift));
    out |= static_cast<uint32_t>(from + (to - from) * f / 256) << shift;
  }
  return out;
}

// The paper shows through the coverage the result lost; the cell keeps a0.
uint32_t KeepCoverage(uint32_t colour, uint32_t a0, uint32_t paper) {
  const uint32_t na = colour >> 24;
  if (na >= a0) return (colour & 0xFFFFFFu) | a0 << 24;
  const uint32_t under = a0 - na;
  uint32_t out = a0 << 24;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((Channel(colour, shift) * na + Channel(paper, shift) * under + a0 / 2) / a0) << shift;
  return out;
}

// Depth, reflection and shine fade as the selection takes the cell.
void FadeSurface(CPaintCell* cell, uint32_t s) {
  const uint32_t keep = 255 - s;
  cell->depth = static_cast<uint16_t>(cell->depth * keep / 255);
  cell->metallic = static_cast<uint8_t>(cell->metallic * keep / 255);
  const uint32_t shine = (cell->wetShine & 0xFEu) * keep / 510 * 2;
  cell->wetShine = static_cast<uint8_t>(shine | (s == 0 ? cell->wetShine & 1u : 0u));
}

// The whole result replaces the paint of row y, tile by tile; a missing
// tile is created at the first pixel that is not transparent, and the
// cells before it stay empty.
void ReplaceRow(CPaintCellMap& map, const uint32_t* pixels, int width, int y) {
  constexpr int kTile = CPaintCellMap::kTileSize;
  const int columns = map.GetColumns();
  const int rowOffset = (y % kTile) * kTile;
  for (int left = 0; left < width; left += kTile) {
    const int span = std::min(kTile, width - left);
    const int index = (y / kTile) * columns + left / kTile;
    CPaintCellMap::CPaintCellTile* tile = map.GetTile(index, 1);
    int from = 0;
    if (!tile) {
      while (from < span && (pixels[left + from] >> 24) == 0) ++from;
      if (from == span) continue;
      tile = map.GetTile(index, 0);
    }
    CPaintCell* cells = tile ? tile->GetCells() : nullptr;
    if (!cells) continue;
    filter_pixel_rows::PixelsToCells(pixels + left + from, cells + rowOffset + from, span - from);
  }
}

// Row y of the result laid into the cells by the selection's weights (null:
// everywhere), keeping the cells' coverage where asked.
void LayRow(CPaintCellNav& cells, const uint32_t* pixels, const uint16_t* weights, int width, int y,
            bool noAlphaOfItsOwn, bool keepCoverage, uint32_t paper) {
  cells.Seek(0, y, 0);
  for (int x = 0; x < width; ++x) {
    const uint32_t p = pixels[x];
    const uint32_t s = weights ? 255u - (weights[x] >> 8) : 255u;
    const bool lands = (p >> 24) != 0 && !(weights && noAlphaOfItsOwn) && s != 0;
    CPaintCell* cell = cells.NextCell(0);
    if (!cell && lands) {
      cells.Seek(x, y, 1);
      cell = cells.NextCell(1);
    }
    if (!cell) continue;
    const uint32_t a0 = cell->colour >> 24;
    if (!weights) {
      cell->colour = p;
      cell->depth = 0;
      cell->wetShine = 0;
      cell->metallic = 0;
    } else {
      cell->colour =
          noAlphaOfItsOwn ? BlendColourOnly(cell->colour, p, s) : BlendSelected(cell->colour, p, s);
      FadeSurface(cell, s);
    }
    if (keepCoverage) cell->colour = KeepCoverage(cell->colour, a0, paper);
  }
}

}  // namespace

int CLayerManager::ApplyFilterResult(const SFilterRunRecord& record) {
  if (record.layerIndex < 0 || record.layerIndex >= layers.GetCount()) return 0;
  const int index = static_cast<int>(record.layerIndex);
  CLayerBase* base = GetLayer(index);
  auto* layer = KindOf(base) == CLayerBase::kKindPaint ? dynamic_cast<CLayer*>(base) : nullptr;
  if (!layer || !filterWorkImage) return 0;
  const int width = layer->GetWidth();
  const int height = layer->GetHeight();
  if (filterWorkImage->GetWidth() != width || filterWorkImage->GetHeight() != height) return 0;
  const int bytes = filterWorkImage->GetBytesPerElement();
  // A row of pixels for each band the rows may be cut into.
  std::vector<uint32_t> rows;
  try {
    rows.resize(static_cast<size_t>(width) * filter_tile_bands::kMostBands);
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  {
    CImNavBase work(filterWorkImage);
    if (!work.IsValid()) return kResultOutOfMemory;
    const int64_t needed = record.planar
                               ? int64_t{bytes == 4 ? 4 : 3} * width * height
                               : int64_t{work.GetRowBytes()} * (height - 1) + bytes * width;
    if (needed > int64_t{work.GetRowBytes()} * work.GetHeight()) return kResultOutOfMemory;
  }
  tCProgress progress(record.planar ? 8 : 7, tCString(), kProgressBar);

  // The output treatment, and whether the result keeps no transparency of
  // its own (a 24-bit result, unless a treatment composed it).
  const int handling = record.handling;
  const bool removesMatte = handling >= kRemoveBlackMatte && handling <= kRemoveWhiteMatte;
  static constexpr int kMatteLevels[] = {0, 127, 255};
  const bool composes =
      handling >= kOverBlack && handling <= kOverColour && handling != kMakeOpaque;
  const bool noAlphaOfItsOwn = bytes == 3 && !(handling >= kOverBlack && handling <= kOverColour);
  uint32_t background = 0xFF000000u;
  if (handling == kOverGrey) background = 0xFF808080u;
  if (handling == kOverWhite) background = 0xFFFFFFFFu;
  if (handling == kOverPaper) background = paperColour | 0xFF000000u;
  if (handling == kOverColour) {
    uint32_t colour = 0;
    QueryBackbone(layer_message::kCurrentColour, this, PayloadOf(&colour));
    background = colour | 0xFF000000u;
  }
  progress.Advance(record.planar ? 2 : 1);

  CPaintCellMap* map = layer->GetPaintCellMap();
  // Kept for the stencils too, which take back what they cover once the
  // run is laid; they guard the current layer only.
  if (index == currentIndex)
    if (const int result = BackUpForProtection(tCRect(0, 0, width, height))) return result;
  // The cells as they were, so that one undo takes the whole run back.
  if (CLayerRecorder* recorder = canvas ? canvas->GetLayerRecorder() : nullptr) {
    CPaintCellNav before(map);
    recorder->BeginLayerRecord(kPaintRecordKind, currentIndex);
    recorder->RecordLayerArea(tCRect(0, 0, canvas->GetWidth(), canvas->GetHeight()), &before);
    before.ReleaseTiles();
    recorder->FlushLayerRecord();
  }
  progress.Advance(2);

  CImage16* maskImage =
      record.maskResult && record.selection && canvas ? canvas->GetSelectionMask() : nullptr;
  CImNav16 mask(maskImage);
  const bool selected = mask.IsValid() && mask.GetWidth() >= width && mask.GetHeight() >= height;
  const bool keepCoverage = layer->GetTransparencyLock() != 0;
  {
    // Row by row: gathered, treated, then laid into the cells; bands of
    // tile rows at once, each on tiles of its own.
    CImNavBase work(filterWorkImage);
    std::atomic<int> nextRow{0};
    filter_tile_bands::RunInTileBands(height, [&](int first, int end) {
      uint32_t* pixels = rows.data() + static_cast<size_t>(width) * nextRow.fetch_add(1);
      CPaintCellNav under(map);
      CPaintCellNav cells(map);
      for (int y = first; y < end; ++y) {
        GatherRow(work, bytes, record.planar, width, height, y, pixels);
        if (removesMatte) {
          RemoveMatte(pixels, under, width, y, kMatteLevels[handling - kRemoveBlackMatte]);
        } else if (handling == kMakeOpaque) {
          for (int x = 0; x < width; ++x) pixels[x] |= 0xFF000000u;
        } else if (composes) {
          for (int x = 0; x < width; ++x) pixels[x] = OverOpaque(pixels[x], background);
        }
        const uint16_t* weights = selected ? mask.GetRow(y) : nullptr;
        if (!weights && !keepCoverage) {
          ReplaceRow(*map, pixels, width, y);
        } else {
          LayRow(cells, pixels, weights, width, y, noAlphaOfItsOwn, keepCoverage, paperColour);
        }
      }
      filter_pixel_rows::StreamsDone();
      cells.ReleaseTiles();
      under.ReleaseTiles();
    });
  }
  progress.Advance(2);

  delete filterSourceImage;
  delete filterWorkImage;
  filterSourceImage = filterWorkImage = nullptr;
  // The stencils take back what they cover before emptied tiles go.
  if (GetProtectionBackupActive()) Announce();
  map->FreeEmptyTiles();
  layer->RefreshPreview(static_cast<float>(width), static_cast<float>(height));
  layer->AddDirtyRect(tCRect(0, 0, width, height));
  RefreshLayerStates();
  SendModified(nullptr);
  SendToBackbone(layer_message::kPaintReplaced, this, index);
  progress.Advance(1);
  return 0;
}
