// The tracing picture painted into the current paint layer where it lies
// under the canvas, over the paint already there, as one undo step.
#include <algorithm>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/TracingPlacement.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/light/PaintGammaTable.h"

namespace {

constexpr int kImportedDepth = 60;
constexpr int kPaintRecordKind = 0;

// One axis of a sample: the index pair, the fraction and the share of the
// weight that falls on pixels of the picture (256 inside, 0 beyond its
// fading fringe).
struct SAxis {
  // Neighbouring pixel indexes; on the fringe one of them lies outside the picture and must not be
  // read.
  int i0 = 0;
  int i1 = 0;
  // The way from i0 to i1 in 256ths, 0 to 255.
  uint32_t f = 0;
  uint32_t share = 0;
  // Set when i0 lies before the first pixel; high is set when i1 lies past the last one.
  bool low = false;
  bool high = false;
};

// Positions are 16.16 fixed point, of which the upper 8 fraction bits are used: 0x18000 gives i0 =
// 1 and f = 128. A tiled position must already lie within the picture's period, as only i1 is
// wrapped here.
SAxis AxisAt(int64_t position, int size, bool tiled) {
  SAxis a;
  a.f = static_cast<uint32_t>((position >> 8) & 255);
  const int64_t i0 = position >> 16;
  if (tiled) {
    a.i0 = static_cast<int>(i0);
    a.i1 = i0 + 1 >= size ? 0 : static_cast<int>(i0 + 1);
    a.share = 256;
    return a;
  }
  // The share stays 0 here, which tells Sample that nothing of the picture reaches this position.
  if (i0 < -1 || i0 >= size) return a;
  a.i0 = static_cast<int>(i0);
  a.i1 = static_cast<int>(i0 + 1);
  a.low = i0 == -1;
  a.high = i0 + 1 == size;
  // The fringe fades over one pixel on either side. A quarter pixel before the start, i0 is -1 and
  // f is 192, so the share is 193; a quarter past the last pixel's position, f is 64 and the share
  // 192.
  a.share = a.low ? a.f + 1 : a.high ? 256 - a.f : 256;
  return a;
}

// The picture's colour at a cell; false farther outside than its fringe.
bool Sample(const CImNav& picture, const SAxis& row, const SAxis& col, PixelARGB* out) {
  if (!row.share || !col.share) return false;
  const int iw = picture.GetWidth();
  const int ih = picture.GetHeight();
  const auto at = [&](int c, int r) { return picture.GetRow(r)[c]; };
  if (!row.low && !row.high && !col.low && !col.high) {
    *out = BilinearPixel(at(col.i0, row.i0), at(col.i1, row.i0), at(col.i0, row.i1),
                         at(col.i1, row.i1), static_cast<int>(col.f), static_cast<int>(row.f));
    return true;
  }
  // On the fringe the edge pixel stands in for the one outside; -1 marks an axis that lies inside
  // and can still be blended between its two pixels.
  const int c = col.low ? 0 : col.high ? iw - 1 : -1;
  const int r = row.low ? 0 : row.high ? ih - 1 : -1;
  PixelARGB p = 0;
  uint32_t share = 256;
  if (c >= 0 && r >= 0) {
    p = at(c, r);
    // At a corner both shares multiply: 128 and 128 give 65. Two full shares of 256 would give
    // 257, which is why the share is capped at 256 before it scales the alpha.
    share = ((col.share * row.share) >> 8) + 1;
  } else if (r >= 0) {
    p = TraceEdgeBlend(at(col.i0, r), at(col.i1, r), col.f);
    share = row.share;
  } else {
    p = TraceEdgeBlend(at(c, row.i0), at(c, row.i1), row.f);
    share = col.share;
  }
  *out = (p & 0x00FFFFFFu) | ((((p >> 24) * std::min(share, 256u)) >> 8) << 24);
  return true;
}

uint32_t Channel(PixelARGB p, int shift) { return (p >> shift) & 0xFFu; }

// The sample laid onto a cell in the paint's linear light.
void LayOnto(CPaintCell* cell, PixelARGB s) {
  const SPaintGammaTable& g = g_paintGammaTable;
  const uint32_t a = s >> 24;
  const uint32_t cellAlpha = cell->colour >> 24;
  const bool sameColour = (cell->colour & 0x00FFFFFFu) == (s & 0x00FFFFFFu);
  if (a == 0) {
    // The colour stays.
  } else if (a == 255 || cellAlpha == 0) {
    cell->colour = s;
  } else if (cellAlpha == 255) {
    if (!sameColour) {
      // Multiplying by 257 spreads an alpha of 0 to 255 over 0 to 65535, to suit the shift by 16
      // below.
      const uint32_t k = a * 257;
      PixelARGB out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t p = g.toLinear[Channel(cell->colour, shift)];
        const uint32_t q = g.toLinear[Channel(s, shift)];
        // The values are unsigned, so the smaller is always subtracted from the larger. With alpha
        // 128, going from 1000 to 3000 adds 1004 and gives 2004.
        const uint32_t mixed = q >= p ? p + (((q - p) * k + 0x7FFF) >> 16)
                                      : p - (((p - q) * k + 0x7FFF) >> 16);
        out |= static_cast<uint32_t>(g.fromLinear[std::min(mixed, 4095u)]) << shift;
      }
      cell->colour = out;
    }
  } else {
    const uint64_t A = a * 257;
    const uint64_t D = cellAlpha * 257;
    // Both are translucent here, so the alphas combine: 128 over 128 gives O = 49280, stored as
    // 192. Dw is the weight the cell's colour keeps beneath the sample, and dividing by O evens
    // out the mixed channels.
    const uint64_t O = 0xFFFF - ((0xFFFF - D) * (0xFFFF - A)) / 65536;
    const uint64_t Dw = ((0x10000 - A) * D) >> 16;
    PixelARGB out = static_cast<PixelARGB>(O >> 8) << 24;
    if (sameColour) {
      out |= cell->colour & 0x00FFFFFFu;
    } else {
      for (int shift = 0; shift < 24; shift += 8) {
        const uint64_t mixed =
            (g.toLinear[Channel(s, shift)] * A + g.toLinear[Channel(cell->colour, shift)] * Dw) /
            std::max<uint64_t>(O, 1);
        out |= static_cast<uint32_t>(g.fromLinear[std::min<uint64_t>(mixed, 4095)]) << shift;
      }
    }
    cell->colour = out;
  }
  // Depth, shine and metallic fade as the sample covers them: alpha 128 halves them, alpha 0
  // leaves depth and metallic as they were. The lowest bit of wetShine is kept out of the scaling
  // and set every time.
  const uint32_t keep = 256 - a;
  cell->depth = static_cast<uint16_t>((keep * cell->depth) >> 8);
  cell->wetShine = static_cast<uint8_t>(((keep * (cell->wetShine & 0xFEu)) >> 8) | 1u);
  cell->metallic = static_cast<uint8_t>((keep * cell->metallic) >> 8);
}

}  // namespace

int CLayerManager::ImportTracingImage(CImageBase* image, int mode, float scale,
                                      const tCPoint* offset) {
  const int count = layers.GetCount();
  if (count == 0 || currentIndex >= count) return kResultSuccess;
  const int index = ClampCurrentIndex();
  CLayerBase* current = GetLayer(index);
  auto* layer = dynamic_cast<CLayer*>(current);
  // Only a layer of paint kind takes the picture; group entries, text and sticker layers are
  // refused before anything is changed.
  if (!layer || current->GetKind() != CLayerBase::kKindPaint) return kResultBadParameter;
  layer->SetFresh(0);
  CPaintCellMap* map = layer->GetPaintCellMap();
  if (!image || !image->HasPixels() || !map->IsSized()) return kResultSuccess;
  CImNav picture(image);
  if (!picture.IsValid()) return kResultOutOfMemory;
  const int W = layer->GetWidth();
  const int H = layer->GetHeight();
  const int iw = picture.GetWidth();
  const int ih = picture.GetHeight();
  const TracingPlacement p = ComputeTracingPlacement(W, H, iw, ih, mode, scale,
                                                     offset ? *offset : tCPoint());
  const bool tiled = PlacedTraceScaleMode(mode) == kTraceTile;
  const int64_t pw = static_cast<int64_t>(iw) << 16;
  const int64_t ph = static_cast<int64_t>(ih) << 16;

  // Kept for the stencils too, which take back what they cover.
  if (const int result = BackUpForProtection(tCRect(0, 0, W, H))) return result;
  // The layer's cells as they were, so that one undo takes it all back.
  if (CLayerRecorder* recorder = canvas ? canvas->GetLayerRecorder() : nullptr) {
    // The record is written and flushed before the first cell is painted, or it would hold the new
    // paint. Its navigator gives up its tiles before another one opens on the same map.
    CPaintCellNav before(map);
    recorder->BeginLayerRecord(kPaintRecordKind, index);
    recorder->RecordLayerArea(tCRect(0, 0, W, H), &before);
    before.ReleaseTiles();
    recorder->FlushLayerRecord();
  }

  {
    CPaintCellNav cells(map);
    // The step is brought into the period as well as the start, so one subtraction per cell is
    // enough to wrap. In a picture 100 wide, position 90 with step 30 reaches 120 and becomes 20.
    const int64_t stepX = tiled ? IntoTracePeriod(p.sx, pw) : p.sx;
    const int64_t stepY = tiled ? IntoTracePeriod(p.sy, ph) : p.sy;
    int64_t y = tiled ? IntoTracePeriod(p.oy, ph) : p.oy;
    for (int row = 0; row < H; ++row) {
      const SAxis ry = AxisAt(y, ih, tiled);
      // A row outside the picture is skipped whole, but y still advances below.
      if (ry.share) {
        cells.Seek(0, row, 0);
        int64_t x = tiled ? IntoTracePeriod(p.ox, pw) : p.ox;
        for (int col = 0; col < W; ++col) {
          PixelARGB s = 0;
          const bool inside = Sample(picture, ry, AxisAt(x, iw, tiled), &s);
          // The cell is fetched even where the picture does not reach, to keep the navigator level
          // with col.
          CPaintCell* cell = cells.NextCell(0);
          // NextCell has already moved past this column, so the navigator is set back to it, this
          // time allowed to make the tile. The walk then goes on from there.
          if (inside && !cell && (s >> 24) != 0) {
            // Only paint that lands makes a tile.
            cells.Seek(col, row, 1);
            cell = cells.NextCell(1);
          }
          // A transparent sample leaves an empty cell empty, as it leaves
          // a missing one missing.
          if (inside && cell && ((s >> 24) != 0 || !cell->IsEmpty())) LayOnto(cell, s);
          x += stepX;
          if (tiled && x >= pw) x -= pw;
        }
      }
      y += stepY;
      if (tiled && y >= ph) y -= ph;
    }
    cells.ReleaseTiles();
  }
  // Runs after the block above has closed its navigator, so the layer's map is no longer held by
  // it.
  if (const int result = layer->GiveImportedPaintDepth(kImportedDepth)) return result;
  layer->SetVisible(1);
  layer->AddDirtyRect(tCRect(0, 0, W, H));
  RefreshLayerStates();
  return kResultSuccess;
}
