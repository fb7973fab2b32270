#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"
#include "paint/blend/PaintCombiners.h"

class CEncodedChannelRecords;
class CImage16;
struct SLayerXFormState;
struct SResizeRequest;
class CImageBase;
class CImNav16;
class CRegion;
class CTransitTile;
class tCStream;

// The tiled store of paint cells for one rectangle of paint (a layer, or a
// scratch copy). Tiles of 128 x 128 cells exist only where paint has been
// written; a missing tile means all its cells are empty. Beside each paint
// tile there may be a transit tile with the coverage of the stroke being
// drawn, and the map carries the settings with which that stroke is
// committed.
//
// Threads: job-group workers may fetch and create tiles at once (GetTile,
// GetTransitTile). A slot is read with an acquire load and filled with a
// release store under the lock after a second look, so each index gets
// exactly one tile and a reader that finds a pointer sees the tile's
// zeroed storage. Everything else runs on one thread while no job runs on
// the map.
class CPaintCellMap : public tCBaseObject {
 public:
  class CPaintCellTile;
  class CPaintCellTileNav;

  static constexpr int kTileShift = 7;
  static constexpr int kTileSize = 1 << kTileShift;

  CPaintCellMap();
  // A failed sizing leaves the map unsized.
  CPaintCellMap(int width, int height);
  ~CPaintCellMap() override;
  CPaintCellMap(const CPaintCellMap&) = delete;
  CPaintCellMap& operator=(const CPaintCellMap&) = delete;

  // 0 at once for the current size of a sized map; otherwise every paint
  // tile goes and both pointer blocks are sized anew: 0, or 5 (the map is
  // then unsized). Transit tiles are the caller's to clear first.
  int SetSize(int width, int height);
  void ClearTiles();
  void ClearTransitTiles();
  tCRect GetBounds() const { return bounds; }
  int IsSized() const { return sized; }

  int GetColumns() const { return (bounds.right >> kTileShift) + 1; }
  int GetRows() const { return (bounds.bottom >> kTileShift) + 1; }
  int GetTileCount() const { return tiles.GetSize(); }
  int GetTileIndex(int x, int y) const {
    return (y >> kTileShift) * GetColumns() + (x >> kTileShift);
  }
  // The tile's rectangle in map coordinates, not clipped to the bounds.
  tCRect GetTileRect(int index) const;

  // The tile at an index, created first (zero-filled) unless noCreate is
  // non-zero; null for an index outside the map or when the tile cannot be
  // allocated. GetTileUnlocked is for callers on one thread only.
  CPaintCellTile* GetTile(int index, int noCreate) {
    CPaintCellTile* tile = FoundTile(index);
    return tile || noCreate ? tile : CreateTile(index, true);
  }
  CPaintCellTile* GetTileUnlocked(int index, int noCreate) {
    CPaintCellTile* tile = FoundTile(index);
    return tile || noCreate ? tile : CreateTile(index, false);
  }
  // As GetTile, but a tile created here holds whatever its storage last
  // held: for a caller that writes every cell before the tile is read, by
  // it or by any other thread.
  CPaintCellTile* GetTileUncleared(int index) {
    CPaintCellTile* tile = FoundTile(index);
    return tile ? tile : GetOrCreate(tiles, index, 0, true, false);
  }
  CTransitTile* GetTransitTile(int index, int noCreate);

  // Deletes every paint tile that holds only empty cells.
  void FreeEmptyTiles();
  // 1 when no cell of any tile has depth, shine, wet or metallic.
  int HasNoDepth();
  // 1 when every cell of every tile is empty.
  int IsEmpty();
  // Adds the rectangle of every paint tile (not clipped to the bounds) to
  // the region: 0, or the region's failure.
  int AddTilesToRegion(CRegion* region);
  // 6 for a null or unsized map; otherwise other is cleared or resized
  // (its failure returned) and every tile moves to it: 0.
  int MoveTilesTo(CPaintCellMap* other);
  // This map becomes other's size with copies of other's tiles that hold
  // paint: 0, the sizing failure, or 5 when a copy cannot be allocated.
  int CopyFrom(const CPaintCellMap* other);
  // Copies an image of 128 x 128 cells into the tile at index, creating it:
  // 6 for an index outside the map, else 0.
  int CopyTile(int index, CImageBase* image);

  // Lays the transit coverage into the paint with the stroke's colour,
  // shine and metallic, then clears the transit tiles: 0. With keepAlpha
  // (the layer's transparency lock) cells keep their alpha. With one of the
  // normal colour combiners the tiles are laid in bands on the job group;
  // the call returns when all are done.
  int CommitTransit(uint32_t colour, int shine, int metallic, int keepAlpha);
  // The weight 0..256 with which the commit lays one coverage value, by the
  // stroke opacity and, when on, the envelope.
  int CommitWeight(uint32_t coverage) const;
  // Inclusive bounds of every cell with coverage, (-1, -1, -1, -1) for none.
  tCRect GetTransitBounds();

  int IsTransitUsed() const { return transitUsed; }

  // The new size with the content scaled or placed unscaled at the offset: 0, 6 for a negative size, 5
  // when memory runs out (the map stays as it was).
  int ResizeContent(const SResizeRequest& request);
  // The content replaced by its image under the transform in a map of the
  // new size; with a mask (the selection, of the map's size) only the
  // selected paint moves. 0; 6 for a negative size or a transform or mask
  // the kernel refuses, 5 when memory runs out: the map then stays as it
  // was. Transit tiles go.
  int TransformInto(const SLayerXFormState& transform, int width, int height, CImage16* mask);
  // Inclusive bounds of every cell with paint, under a mask of the map's
  // size only where its value is below 0xFF00; (-1, -1, -1, -1) for none.
  tCRect GetContentBounds(CImage16* mask);

  // Channel records: one field of the cells of a rectangle (0 colour,
  // 1 depth, 2 wet, 3 shine, 4 metallic), raw or run-length. The rectangle
  // is the map, or the mask walker's rectangle clipped to it; under a mask
  // (the selection, 0xFF00 where nothing is selected) colours lose alpha by
  // the mask's high byte.
  // The exact size WriteChannel will write, and whether run-length rows
  // are the smaller (*runLength 1) or raw rows (0).
  uint64_t MeasureChannel(CImNav16* mask, int channel, int* runLength);
  // raw 1 writes raw rows, 0 run-length rows: 0, 6, or the stream's code.
  int WriteChannel(tCStream* stream, CImNav16* mask, int channel, int raw);
  // The five records, each in a chunk of the tag behind its size, in the
  // form MeasureChannel chooses, from one walk over the cells where memory
  // allows; written(channel) is called as each is done. 0, or the stream's
  // or memory's failure code. The stream must allow seeking back.
  int WriteChannelChunks(tCStream* stream, CImNav16* mask, int tag,
                         const std::function<void(int)>& written);
  // Reads one record into the map; with resize the map first takes the
  // record's size, without the sizes must agree. 16 for a damaged record
  // (cells read before it stay), else 0 or the stream's or sizing's code.
  int ReadChannel(tCStream* stream, int channel, int resize);
  // Where a record lies in a stream.
  struct SChannelSpan {
    int64_t begin;
    int64_t end;
  };
  // Reads the records of channels 0 to count - 1, one in each span, in one
  // walk over the cells: the map takes the first one's size, the others
  // must have it too and every record must fill its span. 16 for a damaged
  // record (the rows above the damage stay), else 0 or the stream's or
  // sizing's code; the stream then stands behind the last span.
  int ReadChannelRecords(tCStream* stream, const SChannelSpan* spans, int count);
  // Records a CChannelRecordBatch encoded ahead: the next WriteChannelChunks
  // without a mask writes them instead of walking the cells. Set and
  // cleared by the batch's records.
  CEncodedChannelRecords* encodedRecords = nullptr;

  // The settings of the transit commit, copied in by the tool at stroke start.
  SPaintCombiners combiners;
  // 0 or less lays no paint.
  float strokeOpacity = 1.0f;
  // 0: the commit weight follows the coverage; else the envelope shapes it.
  int envelopeOn = 0;
  float envelopeStart = 0.0f;
  float envelopeAttack = 0.0f;
  float envelopeHold = 0.0f;
  float envelopeDecay = 0.0f;
  float envelopeSustain = 0.0f;

 private:
  template <class Tile>
  Tile* GetOrCreate(CMemBlockT<Tile*>& slots, int index, int noCreate, bool locked,
                    bool zeroFilled = true);
  // The paint tile already at an index, null for none or an index outside
  // the map: the strokes look tiles up in their inner loops, where a call
  // per look-up cost more than the look-up.
  CPaintCellTile* FoundTile(int index) {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(tiles.GetSize())) return nullptr;
    std::atomic_ref<CPaintCellTile*> slot(tiles.GetBuffer()[index]);
    return slot.load(std::memory_order_acquire);
  }
  CPaintCellTile* CreateTile(int index, bool locked);
  void DeleteTile(int index);
  int WriteChannelChunksOneByOne(tCStream* stream, CImNav16* mask, int tag,
                                 const std::function<void(int)>& written);
  // Takes over every tile of a scratch map of this map's size.
  void AdoptTiles(CPaintCellMap& scratch);

  CMemBlockT<CPaintCellTile*> tiles;
  CMemBlockT<CTransitTile*> transitTiles;
  int transitUsed = 0;
  int sized = 0;
  tCRect bounds;
  std::mutex lock;
};
