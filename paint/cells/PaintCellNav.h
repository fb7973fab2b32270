#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"

class CImage16;
class CImNav;
class CImNav16;
struct SLayerXFormState;

// Walks a rectangle of a paint-cell map row by row, crossing tile borders on
// its own and holding at most one paint tile and one transit tile locked.
// Callers seek at the start of every row they walk (rows 0 to height - 1,
// columns 0 to width - 1 of the rectangle). Readers pass create 0 and take a
// null cell as an empty one; they never create tiles. A navigator belongs
// to one thread and must not outlive its map's tiles.
class CPaintCellNav : public tCBaseObject {
 public:
  // Without a rectangle the whole map; else the rectangle clipped to it.
  explicit CPaintCellNav(CPaintCellMap* map, const tCRect* rect = nullptr);
  ~CPaintCellNav() override;
  CPaintCellNav(const CPaintCellNav&) = delete;
  CPaintCellNav& operator=(const CPaintCellNav&) = delete;

  // Unlocks whatever is locked; harmless when nothing is. Called before the
  // map's tiles change while the navigator lives.
  virtual void ReleaseTiles();

  const tCRect& GetRect() const { return rect; }
  int GetWidth() const { return width; }
  int GetHeight() const { return height; }

  void Seek(int col, int row, int create) {
    SeekTo(col, row);
    ReleasePaintTile();
    FetchPaintTile(create, rowOffset + (127 - remaining));
  }
  // The cell at the cursor, then the cursor moves right; null over a
  // missing tile.
  CPaintCell* NextCell(int create) {
    if (remaining < 0) {
      NextTile();
      FetchPaintTile(create, rowOffset);
    }
    --remaining;
    return cell ? cell++ : nullptr;
  }

  void SeekTransit(int col, int row, int create) {
    SeekTo(col, row);
    ReleaseTransitTile();
    FetchTransitTile(create, rowOffset + (127 - remaining));
  }
  uint16_t* NextTransitValue(int create) {
    if (remaining < 0) {
      NextTile();
      FetchTransitTile(create, rowOffset);
    }
    --remaining;
    return transitCell ? transitCell++ : nullptr;
  }

  // Both cursors at once, sharing one count: the walk of code that reads or
  // writes cells together with their coverage.
  void SeekWithTransit(int col, int row, int create) {
    SeekTo(col, row);
    ReleasePaintTile();
    ReleaseTransitTile();
    FetchPaintTile(create, rowOffset + (127 - remaining));
    FetchTransitTile(create, rowOffset + (127 - remaining));
  }
  // The cell (null over a missing tile), with its coverage value in
  // *transitValue (null over a missing transit tile).
  CPaintCell* NextCellWithTransit(int create, uint16_t** transitValue) {
    if (remaining < 0) {
      NextTile();
      FetchPaintTile(create, rowOffset);
      FetchTransitTile(create, rowOffset);
    }
    --remaining;
    *transitValue = transitCell ? transitCell++ : nullptr;
    return cell ? cell++ : nullptr;
  }

  // Writes one value of one channel (0 colour, 1 depth, 2 wet, 3 shine,
  // 4 metallic) at the cursor and moves on. A tile is created only for a
  // value that carries paint; a value over a missing tile that carries none
  // is dropped.
  void WriteChannelValue(uint32_t value, int channel);
  // The whole cell likewise: a tile is created only for a cell that is not
  // empty.
  void WriteCell(const CPaintCell& value);
  // count cells as WriteCell writes them one after another, a tile's run
  // at a time.
  void WriteCells(const CPaintCell* values, int count);

  // Samplers at 16.16 positions in the rectangle's frame, interpolating the
  // four cells around; outside the rectangle counts as empty, so content
  // fades over one cell at its border. They never create tiles.
  void SampleCell(int u, int v, CPaintCell* out);
  // SampleCell at count positions, into out[0 .. count - 1].
  void SampleCells(const int* u, const int* v, int count, CPaintCell* out);
  void SampleColour(int u, int v, PixelARGB* out);

  // Block transfers, walking this navigator's rectangle. Where a source has
  // no tile its cells count as empty.
  // The block of the smaller width and height, 1:1.
  int CopyFrom(CPaintCellNav& source);
  // Pixels become cells with no depth, wet, shine or metallic.
  int CopyImage(CImNav& image);
  // The image repeated; anchor 0 top-left, 1 top-right, 2 bottom-left,
  // 3 bottom-right, 4 centred. 6 for an image without pixels.
  int TileImage(CImNav& image, int anchor);
  // The colours into the image; 0 where there is no tile.
  int CopyColoursTo(CImNav& image);
  // Every cell takes the alpha's low byte; 0 creates no tiles.
  void SetAlpha(int alpha);
  // Null fills with the empty cell.
  void FillCells(const CPaintCell* cell);

  // Scales the source's rectangle onto this one: interpolating (linear or
  // smoothstep weights) while a step is below two cells, averaging boxes
  // from two on. Border cells repeat outward. 6 for an empty destination.
  int ResampleFrom(CPaintCellNav& source, int linear);
  // The image scaled onto this rectangle likewise, with linear weights;
  // cells take no depth, wet, shine or metallic. An image without pixels
  // writes nothing. 6 for an empty destination.
  int ResampleImage(CImNav& image);

  // Writes the source's cells moved, scaled, rotated and mirrored by the
  // transform into this rectangle, which covers the new map. With a mask
  // (the selection, of the size of both maps) only the selected paint
  // moves and unselected paint stays in place. A pure translation slides a
  // 2 x 2 window; otherwise cells are bilinear samples, boxes of samples
  // along an axis whose step reaches two cells, or boxes of cells when both
  // do. 6 for a zero or non-finite value in the transform, or a mask of
  // another size.
  int TransformFrom(CPaintCellNav& source, const SLayerXFormState& transform, CImage16* mask);

  // Random access for the samplers, the filter export among them: the cell
  // at a rectangle position inside the rectangle, null over a missing tile;
  // the tile stays locked for the next neighbour.
  const CPaintCell* PeekCell(int col, int row) {
    const int x = rect.left + col;
    const int y = rect.top + row;
    const int index = map->GetTileIndex(x, y);
    if (!Holds(index)) return PeekTile(index, x, y);
    return peekBase + ((y & 127) << 7) + (x & 127);
  }
  // The same where the cell lies in the tile PeekCell holds, else null
  // without a look-up: for fetching cells ahead of their reads.
  const CPaintCell* HeldCell(int col, int row) const {
    const int x = rect.left + col;
    const int y = rect.top + row;
    if (!Holds(map->GetTileIndex(x, y))) return nullptr;
    return peekBase + ((y & 127) << 7) + (x & 127);
  }

 private:
  // The destination rows [first, last) of TransformFrom.
  void TranslateFrom(CPaintCellNav& source, const SLayerXFormState& transform, CImNav16* mask,
                     int first, int last);
  void TransformGeneral(CPaintCellNav& source, const SLayerXFormState& transform, CImNav16* mask,
                        int first, int last);

  // Whether the four cells SampleCell blends at (u, v) lie inside the
  // rectangle and in one tile.
  bool FourInOneTile(int u, int v) const {
    const int x0 = u >> 16;
    const int y0 = v >> 16;
    constexpr int kLastInTile = CPaintCellMap::kTileSize - 1;
    return x0 >= 0 && y0 >= 0 && x0 < width - 1 && y0 < height - 1 &&
           ((rect.left + x0) & kLastInTile) != kLastInTile &&
           ((rect.top + y0) & kLastInTile) != kLastInTile;
  }
  // The four cells SampleCell blends at (u, v), as two pairs: the upper
  // into upper[0..1], the lower into lower[0..1], empty cells outside the
  // rectangle and over missing tiles.
  void GatherCorners(int u, int v, CPaintCell* upper, CPaintCell* lower);
  // Whether PeekCell holds the tile at index.
  bool Holds(int index) const { return cell && cell == peekBase && index == tileIndex; }
  // PeekCell over a tile other than the one held: it is fetched and held.
  const CPaintCell* PeekTile(int index, int x, int y);
  void SeekTo(int col, int row) {
    const int x = rect.left + col;
    const int y = rect.top + row;
    tileIndex = map->GetTileIndex(x, y);
    remaining = 127 - (x & 127);
    rowOffset = (y & 127) << 7;
  }
  // The row has left the tile: both tiles go, the next one comes.
  void NextTile() {
    ReleasePaintTile();
    ReleaseTransitTile();
    ++tileIndex;
    remaining = 127;
  }
  // The cursor's cell to write, its tile created only for a value that is
  // not empty; null where the value is dropped. The cursor moves on.
  CPaintCell* CellForWrite(bool empty);
  void FetchPaintTile(int create, int element);
  void FetchTransitTile(int create, int element);
  void ReleasePaintTile();
  void ReleaseTransitTile();

  tCRect rect;
  int width = 0;
  int height = 0;
  int remaining = 0;
  int tileIndex = -1;
  int rowOffset = 0;
  CPaintCellMap* map;
  CPaintCellMap::CPaintCellTile* tile = nullptr;
  CPaintCell* cell = nullptr;
  // The first cell of the tile PeekCell holds.
  CPaintCell* peekBase = nullptr;
  CTransitTile* transitTile = nullptr;
  uint16_t* transitCell = nullptr;
};

inline void CPaintCellNav::FetchPaintTile(int create, int element) {
  tile = map->GetTile(tileIndex, !create);
  uint8_t* pixels = nullptr;
  if (tile && tile->LockAllPixels(&pixels) == 0 && pixels) {
    cell = reinterpret_cast<CPaintCell*>(pixels) + element;
  }
}

inline void CPaintCellNav::FetchTransitTile(int create, int element) {
  transitTile = map->GetTransitTile(tileIndex, !create);
  uint8_t* pixels = nullptr;
  if (transitTile && transitTile->LockAllPixels(&pixels) == 0 && pixels) {
    transitCell = reinterpret_cast<uint16_t*>(pixels) + element;
  }
}

inline void CPaintCellNav::ReleasePaintTile() {
  if (cell) {
    tile->UnlockAllPixels();
    cell = nullptr;
  }
}

inline void CPaintCellNav::ReleaseTransitTile() {
  if (transitCell) {
    transitTile->UnlockAllPixels();
    transitCell = nullptr;
  }
}
