#pragma once

class CRegion;
class tCProgress;
class tCString;
struct SStickerParams;
struct tCPointF;
struct tCRect;
struct XFormRecord;

// What the layer stack and its undo replay ask of a sticker layer (kind
// 5), whose class lives with the stickers above the stack. The replay's
// requests answer 6 and change nothing on a layer that does not take them.
class CStickerLayerAccess {
 public:
  virtual int GetStickerCount() const = 0;
  // Null for an index outside the sticker array.
  virtual const SStickerParams* GetStickerParams(int index) const = 0;
  // Starts the transform overlay on one placed sticker: 6 for an index
  // outside the sticker array, else the overlay's result.
  virtual int BeginStickerTransform(int index) = 0;
  // Clears the layer's paint and draws every sticker again: 0. A layer
  // without stickers keeps its paint.
  virtual int RenderAllStickers(tCProgress* progress) {
    (void)progress;
    return 0;
  }
  // A sticker placed at the index, the ones from there on moving up, drawn
  // over the cells; area receives the cells it covers, which the caller
  // rebuilds when the sticker is not the top one. flags 1 writes an undo
  // step.
  virtual int InsertSticker(const SStickerParams& params, int index, tCRect* area, int flags) {
    (void)params;
    (void)index;
    (void)area;
    (void)flags;
    return 6;
  }
  // Where the sticker at the index is placed, in canvas cells.
  virtual int GetStickerPosition(int index, tCPointF* position) const {
    (void)index;
    (void)position;
    return 6;
  }
  // The sticker at the index taken out; area receives the cells it covered.
  virtual int RemoveSticker(int index, tCRect* area, int flags) {
    (void)index;
    (void)area;
    (void)flags;
    return 6;
  }
  // The sticker at the index drawn with other parameters; the cells it
  // covered and covers join the region.
  virtual int SetStickerParams(const SStickerParams& params, int index, CRegion* changed,
                               int flags) {
    (void)params;
    (void)index;
    (void)changed;
    (void)flags;
    return 6;
  }
  // The sticker taken out at from and put at to, both clamped into the
  // array.
  virtual int MoveSticker(int from, int to) {
    (void)from;
    (void)to;
    return 6;
  }
  // The record's position, turn (negated), scale and mirrors given to one
  // sticker, recorded for undo and redrawn: 0, 6 outside the array.
  virtual int TransformSticker(int index, const XFormRecord& record) {
    (void)index;
    (void)record;
    return 6;
  }
  // The topmost sticker whose pixel under the point (canvas cells) shows;
  // -1 for none.
  virtual int StickerAt(tCPointF point) const {
    (void)point;
    return -1;
  }
  // The sticker menu on the sticker at the index, the layer standing at
  // layerIndex in the stack: the sticker manager's answer, 6 outside the
  // array.
  virtual int ShowStickerMenu(int layerIndex, int stickerIndex) {
    (void)layerIndex;
    (void)stickerIndex;
    return 6;
  }
  // What the layer's last record brought.
  enum EStickerList { kNoStickerList = 0, kStickerListRead = 1, kStickerListUnreadable = 2 };
  virtual int GetStickerListState() const { return kNoStickerList; }
  // The sheets the stickers of a painting file's record name looked up,
  // once the painting's sheets are in, and the stickers drawn: 0 or the
  // first error. Each sticker whose index had to be mended adds a line to
  // skipped (when given).
  virtual int ResolveStickerSheets(tCString* skipped) {
    (void)skipped;
    return 0;
  }
  // The layer's paint drawn again from its stickers inside the region.
  virtual int RenderRegion(const CRegion& region, tCProgress* progress) {
    (void)region;
    (void)progress;
    return 6;
  }

 protected:
  ~CStickerLayerAccess() = default;
};
