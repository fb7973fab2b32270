// Keeping a sticker layer's cells equal to its stickers: one sticker laid
// over the cells in row bands, rectangles cleared and rebuilt, a sticker's
// footprint erased.
#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "content/stickers/StickerCellBlend.h"
#include "content/stickers/StickerLayer.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/base/RowBands.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RLECoding.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Region.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCanvas.h"

namespace {

// Rectangles are half open, so two that only share an edge do not overlap: columns 0 to 10 and 10
// to 20 intersect in zero width.
bool Overlaps(const tCRect& a, const tCRect& b) {
  return !RectIsEmptyOrInverted(IntersectRects(a, b));
}

// A rendered image's run-length form read a row at a time, run by run,
// with a cursor of its own (bands read one image at once).
class CStickerRowReader : public CRLEWrapper {
 public:
  using CRLEWrapper::CRLEWrapper;

  // count pixels of row y from column x; what the data does not hold reads 0.
  void ReadRow(int x, int y, PixelARGB* out, int count) const {
    const RLEReader<RLEWordFormat> reader = Reader();
    CRLECursor cursor;
    int i = 0;
    if (reader.Seek(x, y, cursor) == kResultSuccess) {
      if (!reader.coded) {
        i = static_cast<int>(std::min<int64_t>(count, reader.size - cursor.index));
        std::memcpy(out, reader.block + cursor.index, sizeof(PixelARGB) * i);
      }
      // A literal run stores one word per pixel, a repeat run a single word for all of them. Asked
      // for 6 pixels over a literal run of 3 and a repeat of 5, the loop copies 3, fills 3 and
      // stops with 2 left in the repeat.
      while (reader.coded && i < count && cursor.index < reader.size && cursor.left > 0) {
        const int n = std::min(cursor.left, count - i);
        if (cursor.literal) {
          // A literal run that claims more words than the block holds ends the read before the
          // copy; the rest of the row then reads 0.
          if (cursor.index + int64_t{n} > reader.size) break;
          std::memcpy(out + i, reader.block + cursor.index, sizeof(PixelARGB) * n);
          cursor.index += n;
        } else {
          std::fill(out + i, out + i + n, reader.block[cursor.index]);
        }
        i += n;
        cursor.left -= n;
        if (cursor.left == 0) {
          // The index stayed on the repeated word during the run, so it has to step past it before
          // the next run is entered. Literal runs have advanced already.
          if (!cursor.literal) ++cursor.index;
          reader.EnterRun(cursor);
        }
      }
    }
    std::fill(out + i, out + count, 0u);
  }
};

// Reads a row of a rendered image, compressed or not.
class CStickerRowSource {
 public:
  CStickerRowSource(CImage* image, const tCRect& imageRect) : m_rect(imageRect) {
    if (image->IsCompressed()) {
      if (CRLE* form = image->GetRunLengthForm()) m_reader.emplace(form);
    } else {
      m_nav.emplace(image, &m_rect);
    }
  }
  // False when a compressed image yields no run-length form, or when the plain view differs in
  // width from the rectangle. Row may be called only after this holds.
  bool IsValid() const {
    return m_reader.has_value() || (m_nav && m_nav->IsValid() && m_nav->GetWidth() == Width());
  }
  int Width() const { return m_rect.right - m_rect.left; }
  // The image row y of the rectangle (counted from its top).
  const PixelARGB* Row(int y, std::vector<PixelARGB>& buffer) {
    // Plain images return their own row and leave buffer alone; the run-length path fills buffer,
    // so that pointer lasts only until the buffer is used again.
    if (m_nav) return m_nav->GetRow(y);
    buffer.resize(static_cast<size_t>(Width()));
    m_reader->ReadRow(m_rect.left, m_rect.top + y, buffer.data(), Width());
    return buffer.data();
  }

 private:
  tCRect m_rect;
  std::optional<CStickerRowReader> m_reader;
  std::optional<CImNav> m_nav;
};

}  // namespace

int CStickerLayer::CompositeJob(intptr_t target, intptr_t job) {
  (void)target;
  auto* band = reinterpret_cast<SBandJob*>(job);
  return band->layer->CompositeRows(*band->sticker, band->work, band->dirty, band->firstRow,
                                    band->endRow);
}

int CStickerLayer::CompositeSticker(int index, const tCRect& clip, tCRect* dirty) {
  StickerInstance* sticker = GetSticker(index);
  if (!sticker) return kResultBadParameter;
  *dirty = tCRect();
  if (!sticker->image || !sticker->image->HasPixels()) return kResultSuccess;
  const tCRect work = IntersectRects(IntersectRects(sticker->bounds, clip), LayerRect());
  if (RectIsEmptyOrInverted(work)) return kResultSuccess;
  const int rows = work.bottom - work.top;
  const int workers = tCJobGroup::GetWorkerCount();
  if (!tCJobGroup::IsMultithreaded() || workers < 2 || rows < kLeastBandRows)
    return CompositeRows(*sticker, work, dirty, 0, rows);
  // Bands are at least 4 rows high. With 4 workers and 100 rows, jobs is 9, band is 100 / 8 + 1 =
  // 13 and bands is 8, the last one holding the remaining 9 rows.
  const int jobs = 2 * workers + 1;
  const int band = std::max(4, rows / (jobs - 1) + 1);
  const int bands = (rows + band - 1) / band;
  // Sized once before posting, since the jobs hold pointers to these elements and a later resize
  // could move them.
  if (m_bandJobs.SetSize(bands) != kResultSuccess) return kResultOutOfMemory;
  tCJobGroup group;
  for (int i = 0; i < bands; ++i) {
    m_bandJobs[i] = {this, sticker, work, dirty, i * band, std::min(rows, (i + 1) * band)};
    PostBand(group, &CStickerLayer::CompositeJob, 0, reinterpret_cast<intptr_t>(&m_bandJobs[i]));
  }
  group.WaitAll();
  return kResultSuccess;
}

int CStickerLayer::CompositeRows(StickerInstance& sticker, const tCRect& work, tCRect* dirty,
                                 int firstRow, int endRow) {
  // The same work area counted from the sticker's own corner: with bounds starting at column 100
  // and work at 120, the image is read from column 20.
  const tCRect imageRect{work.left - sticker.bounds.left, work.top - sticker.bounds.top,
                         work.right - sticker.bounds.left, work.bottom - sticker.bounds.top};
  CStickerRowSource source(sticker.image, imageRect);
  if (!source.IsValid()) return kResultOutOfMemory;
  CPaintCellNav cells(GetPaintCellMap(), &work);
  const int width = work.right - work.left;
  if (cells.GetWidth() != width) return kResultOutOfMemory;
  CLayerCanvas* canvas = Canvas();
  std::vector<PixelARGB> buffer;
  // An inverted rectangle, so the first visible row sets all four sides; if none comes, right
  // stays below left and dirty is left alone.
  tCRect touched{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = firstRow; y < endRow; ++y) {
    const PixelARGB* row = source.Row(y, buffer);
    // The rows of a turned sticker are mostly clear at both ends.
    int begin = 0;
    int end = width;
    while (begin < end && (row[begin] >> 24) == 0) ++begin;
    while (end > begin && (row[end - 1] >> 24) == 0) --end;
    if (begin == end) continue;
    int first = INT_MAX;
    int last = -1;
    cells.Seek(begin, y, 0);
    for (int x = begin; x < end; ++x) {
      const PixelARGB pixel = row[x];
      // Asking with 0 makes no tile and gives null where there is none; the seek to x below goes
      // back to the column this call passed.
      CPaintCell* cell = cells.NextCell(0);
      if ((pixel >> 24) == 0) continue;
      if (!cell) {
        // Tiles are made only where a visible pixel lands.
        cells.Seek(x, y, 1);
        cell = cells.NextCell(1);
        if (!cell) return kResultOutOfMemory;
      }
      // Most pixels are opaque or land on clear cells: they are copied.
      const bool copied = (pixel >> 24) == 0xFFu || (cell->colour >> 24) == 0;
      cell->colour = copied ? pixel : sticker_blend::Over(cell->colour, pixel);
      first = std::min(first, x);
      last = x;
    }
    if (last < 0) continue;
    touched = {std::min(touched.left, work.left + first), std::min(touched.top, work.top + y),
               std::max(touched.right, work.left + last + 1),
               std::max(touched.bottom, work.top + y + 1)};
    if (canvas) {
      // Bands of one composite share the canvas's dirty state and the dirty rectangle, so both
      // change under the layer's lock. touched gathers a band's rows so that dirty is merged once
      // per band.
      const std::lock_guard<std::mutex> hold(m_lock);
      canvas->MarkDirtyRect(work.left + first, work.top + y, work.left + last + 1,
                            work.top + y + 1);
    }
  }
  cells.ReleaseTiles();
  if (touched.right <= touched.left) return kResultSuccess;
  const std::lock_guard<std::mutex> hold(m_lock);
  *dirty = RectIsEmptyOrInverted(*dirty) ? touched : dirty->Union(touched);
  return kResultSuccess;
}

void CStickerLayer::ClearCells(const tCRect& rect) {
  const tCRect clipped = IntersectRects(rect, LayerRect());
  if (RectIsEmptyOrInverted(clipped)) return;
  CPaintCellNav cells(GetPaintCellMap(), &clipped);
  const int width = cells.GetWidth();
  constexpr int kTileSize = CPaintCellMap::kTileSize;
  for (int y = 0; y < cells.GetHeight(); ++y) {
    // Within a tile the cells of a row lie side by side.
    for (int x = 0; x < width;) {
      // A clear may not run over a tile's edge. If tiles were 64 wide, a rectangle starting at
      // column 70 would clear at most 58 cells first (64 - 6) and then go on tile by tile; the
      // mask needs a power of two.
      const int run = std::min(width - x, kTileSize - ((clipped.left + x) & (kTileSize - 1)));
      cells.Seek(x, y, 0);
      if (CPaintCell* cell = cells.NextCell(0)) std::memset(cell, 0, sizeof(CPaintCell) * run);
      x += run;
    }
  }
  cells.ReleaseTiles();
  // What was there must be drawn away as well.
  if (CLayerCanvas* canvas = Canvas())
    canvas->MarkDirtyRect(clipped.left, clipped.top, clipped.right, clipped.bottom);
}

// Other stickers lose their cells in the rectangle too, so a rebuild has to follow. Pointers to
// the sticker must not be used after the removal.
int CStickerLayer::EraseFootprint(int index, int remove) {
  StickerInstance* sticker = GetSticker(index);
  if (!sticker) return kResultBadParameter;
  if (!sticker->image) return kResultOutOfMemory;
  ClearCells(sticker->bounds);
  if (remove == 1) m_stickers.RemoveAt(index, 1);
  return kResultSuccess;
}

int CStickerLayer::CompositeInto(const tCRect* rects, int count) {
  // Stickers are the outer loop so that each rectangle receives them bottom to top. The rectangles
  // must not overlap, or a translucent sticker would be blended twice where they do.
  for (int i = 0; i < m_stickers.GetCount(); ++i) {
    for (int r = 0; r < count; ++r) {
      if (!Overlaps(rects[r], m_stickers[i].bounds)) continue;
      tCRect changed;
      if (const int composited = CompositeSticker(i, rects[r], &changed)) return composited;
    }
  }
  return kResultSuccess;
}

int CStickerLayer::Redraw(const tCRect& rect) {
  const tCRect clipped = IntersectRects(rect, LayerRect());
  if (RectIsEmptyOrInverted(clipped)) return kResultSuccess;
  AddDirtyRect(clipped);
  CLayerCanvas* canvas = Canvas();
  if (!canvas || !canvas->GetWidget()) return kResultSuccess;
  // The canvas is given inclusive right and bottom edges here: 0 to 10 is passed as 0 to 9.
  return canvas->RenderDirtyAndRedraw(
      {clipped.left, clipped.top, clipped.right - 1, clipped.bottom - 1});
}

int CStickerLayer::RecompositeRegion(const CRegion& region, tCProgress* progress) {
  const tCArray<tCRect>& rects = region.GetRectList();
  // All rectangles are cleared before the first sticker is laid down, because blending over
  // leftover pixels would count them twice.
  for (int r = 0; r < rects.GetCount(); ++r) {
    ClearCells(rects[r]);
    if (progress) progress->Advance(1);
  }
  for (int i = 0; i < m_stickers.GetCount(); ++i) {
    for (int r = 0; r < rects.GetCount(); ++r) {
      if (!Overlaps(rects[r], m_stickers[i].bounds)) continue;
      tCRect changed;
      if (const int composited = CompositeSticker(i, rects[r], &changed)) return composited;
    }
    if (progress) progress->Advance(1);
  }
  if (const int redrawn = Redraw(region.GetBounds())) return redrawn;
  AnnounceChange();
  return kResultSuccess;
}

int CStickerLayer::RecompositeAll(tCProgress* progress) {
  // Without stickers the cells are clear already, unless they came from a
  // record whose sticker list is not read: those are kept.
  if (m_stickers.GetCount() == 0) return kResultSuccess;
  GetPaintCellMap()->ClearTiles();
  const tCRect whole = LayerRect();
  for (int i = 0; i < m_stickers.GetCount(); ++i) {
    tCRect changed;
    if (const int composited = CompositeSticker(i, whole, &changed)) return composited;
    if (progress) progress->Advance(1);
  }
  // Only marked dirty: unlike RecompositeRegion, this neither redraws the canvas nor announces the
  // change.
  AddDirtyRect(whole);
  return kResultSuccess;
}

// Only the parts of now outside old are cleared here, so old must reach this call already cleared;
// otherwise translucent stickers would be blended onto themselves. Cutting the new bounds into
// pieces beside old keeps the rectangles disjoint, as CompositeInto needs. Moving a 10 by 10
// sticker right by 4 gives one piece 4 wide and 10 high, plus old.
int CStickerLayer::RepairChange(const tCRect& old, const tCRect& now) {
  tCRect parts[5];
  const int count = RectIsEmptyOrInverted(now) ? 0 : SubtractRect(now, old, parts);
  for (int i = 0; i < count; ++i) ClearCells(parts[i]);
  if (!RectIsEmptyOrInverted(old)) parts[std::max(count, 0)] = old;
  const int rebuilt = count + (RectIsEmptyOrInverted(old) ? 0 : 1);
  if (const int composited = CompositeInto(parts, rebuilt)) return composited;
  tCRect both = old;
  if (RectIsEmptyOrInverted(both)) both = now;
  else if (!RectIsEmptyOrInverted(now)) both = both.Union(now);
  return Redraw(both);
}
