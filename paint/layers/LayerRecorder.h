#pragma once
#include <cstdint>

#include "paint/LayerArray.h"

class CLayer;
class CPaintCellNav;
class tCProgress;
class CStickerLayerAccess;
struct SStickerParams;
struct tCRect;

// The undo writers that the layer stack calls just before it changes
// itself, each handed the state about to be destroyed. The undo manager
// implements them; the stack finds them through its canvas.
class CLayerRecorder {
 public:
  // A layer added (paint, text, sticker or untyped: a record without body;
  // a group header: its index and kind; an end marker: nothing).
  virtual void RecordLayerAdd(int index, int kind) = 0;
  // As RecordLayerAdd, for the first of two records of one step.
  virtual void RecordLayerAddChained(int index, int kind) = 0;
  // An added layer kept whole (its record, written as the layer stands).
  virtual void RecordLayerInserted(CLayerBase* layer, int index) = 0;
  // A layer about to take another kind: the first of two records.
  virtual void RecordLayerConversion(int index, int newKind) = 0;
  // A text or sticker layer about to become paint, kept whole.
  virtual void RecordLayerRasterize(int index) = 0;
  // A transform about to be made permanent (parameters: the first 32 bytes
  // of the live transform): a sticker layer's, a group's, every layer's.
  virtual void RecordLayerTransform(int index, const uint8_t parameters[32],
                                    tCProgress* progress) = 0;
  virtual void RecordGroupTransform(CLayerArray& layers, int group, const uint8_t parameters[32],
                                    tCProgress* progress) = 0;
  virtual void RecordAllLayersTransform(CLayerArray& layers, const uint8_t parameters[32],
                                        tCProgress* progress) = 0;
  virtual void RecordLayerDelete(int index, CLayerBase* layer, tCProgress* progress) = 0;
  // pair: {from, to}.
  virtual void RecordLayerMove(const int pair[2], CLayerBase* layer) = 0;
  // pair: {a, b}, a the higher index.
  virtual void RecordLayerMerge(const int pair[2], CLayerBase* lower, CLayerBase* upper,
                                tCProgress* progress) = 0;
  // pair: {source, destination}.
  virtual void RecordLayerDuplicate(const int pair[2], CLayerBase* layer) = 0;
  // The first of two records: the content record of the layer follows.
  virtual void RecordLayerClear(int index, int oldKind) = 0;
  virtual void RecordMergeAll(CLayerArray& layers, tCProgress* progress) = 0;
  // Orders the pair so that pair[0] >= pair[1] and clamps both, in place.
  virtual void RecordLayerRange(int pair[2], CLayerArray& layers, tCProgress* progress) = 0;
  // The property records of one layer, or of all for -1.
  virtual void RecordLayerSnapshot(int index, CLayerArray& layers) = 0;
  // The same, kept back until the next record: asking twice for one layer
  // drops it (a toggle undone).
  virtual void RequestLayerSnapshot(int index, CLayerArray& layers) = 0;
  virtual void RecordGroupDelete(int a, int b, CLayerArray& layers, tCProgress* progress) = 0;

  // A record of every block of the layer's cells (a clear).
  virtual void RecordLayerCells(int index, CLayer* layer) = 0;
  // A record of the parameters of every sticker of the layer (a clear).
  virtual void RecordStickersRemoved(int index, const CStickerLayerAccess& stickers) = 0;
  // A record assembled piece by piece for the layer at the index: paint
  // blocks (kind 0) or removed stickers (kind 28), each piece handed over
  // before it changes, the record written at the flush.
  virtual void BeginLayerRecord(int kind, int index) = 0;
  // The blocks under the cells that the record does not hold yet, read
  // through the navigator over the layer's paint.
  virtual void RecordLayerArea(const tCRect& cells, CPaintCellNav* paint) = 0;
  virtual void RecordRemovedSticker(int stickerIndex, const SStickerParams& sticker) = 0;
  virtual void FlushLayerRecord() = 0;
  // Forgets the newest record: a change that was recorded did not happen.
  virtual void DropLastRecord() = 0;

  // Single stickers of a sticker layer: one added, its parameters before a
  // change, and a move in the stacking order from one index to another.
  // They join a record being assembled for the layer, else make their own.
  virtual void RecordStickerAdded(int layerIndex, int stickerIndex, const SStickerParams& sticker) {
    (void)layerIndex, (void)stickerIndex, (void)sticker;
  }
  virtual void RecordStickerChanged(int layerIndex, int stickerIndex,
                                    const SStickerParams& sticker) {
    (void)layerIndex, (void)stickerIndex, (void)sticker;
  }
  virtual void RecordStickerReorder(int layerIndex, int stickerIndex, int otherIndex,
                                    const SStickerParams& sticker) {
    (void)layerIndex, (void)stickerIndex, (void)otherIndex, (void)sticker;
  }

 protected:
  ~CLayerRecorder() = default;
};
