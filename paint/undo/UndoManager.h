#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/File.h"
#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/undo/UndoRecordHeader.h"

class CBackdrop;
class CImage8;
class CImNav16;
class CLayer;
class CLayerBase;
class CLayerCanvas;
class CLayerManager;
class CPaintCellMap;
class CProjectInfo;
class CRegion;
class CStickerLayerAccess;
class CUndoRecordBody;
struct SLayerXFormState;
class CUndoStencil;
struct PaintSource;
struct SStickerParams;

// The undo history of the open painting. Everything that is about to
// change the stack, a layer's paint, the selection, stickers, stencils or
// the canvas size first hands the state it destroys to the manager, which
// appends it as one record to the current level: a temporary file in the
// process's private folder. A level holds consecutive records; a record
// that begins beyond the level size opens the next level.
//
// Streamed records are written field by field into the level file between
// BeginRecord and EndRecord; buffered ones (paint and selection blocks,
// sticker entries, and the records without body) are assembled in memory
// and written in one piece. Every record written or dropped is announced to
// the backdrop with 0xFF00106E.
//
// A record that cannot be written, or a level that cannot be reopened,
// ends the history: replay across a missing step would change the wrong
// layers. A record whose size does not fit, met by undo, empties its level.
// Undo and redo read the records back and apply them through the layer
// stack with recording refused, so both directions move over the same
// bytes. UI thread only.
class CDWKUndoManager : public tCCmdTarget, public CLayerRecorder {
 public:
  static constexpr uint32_t kMessageHistoryChanged = 0xFF00106Eu;
  // Sent to the backbone before a step of undo or redo reads its record.
  static constexpr uint32_t kMessageReplayStarting = 0xFF001070u;
  // Sent to the backbone, from the canvas, with the layer index, after a
  // step exchanged a paint layer's cells.
  static constexpr uint32_t kMessageLayerPaintReplayed = 0xFF00106Fu;
  // Sent to the backbone the first time in a painting that a failure ends
  // the history, so that the painter can be told once the change is over.
  static constexpr uint32_t kMessageHistoryLost = 0xFF001068u;
  // 20 MiB: a record beginning beyond this opens a new level.
  static constexpr int64_t kDefaultLevelSize = 0x1400000;

  CDWKUndoManager();
  ~CDWKUndoManager() override;
  CDWKUndoManager(const CDWKUndoManager&) = delete;
  CDWKUndoManager& operator=(const CDWKUndoManager&) = delete;

  // A new painting: Clear, then SizeForCanvas.
  int Reset(int width, int height, CLayerCanvas* canvas);
  // Block map and record capacity for a canvas of this size; the history
  // stays. 0, or 5 when memory runs out.
  int SizeForCanvas(int width, int height);
  // Deletes every level and its file and the private folder.
  void Clear();

  // Streamed records: the level file positioned behind the header, null
  // when no record can be written (the writer then skips the body).
  tCStream* BeginRecord(int kind, int value1, int value2);
  void EndRecord();
  // One layer as a tag-31 chunk: 0 or the stream's or the layer's error.
  int WriteLayerChunk(CLayerBase* layer, tCStream* stream, tCProgress* progress);

  // Buffered records.
  void BeginBufferedRecord(int kind, int value1, int value2);
  void AddBufferedEntry(int index, const SStickerParams& sticker);
  // Captures every block touched by the cells not captured yet in the open
  // record, in the state it has now.
  void RecordTiles(const tCRect& cells, const PaintSource* source);
  void FlushBufferedRecord();

  // The deferred property snapshot (visibility toggles).
  void RequestLayerSnapshot(int index, CLayerArray& layers) override;
  void FlushPendingLayerSnapshot();

  // Forgets the newest record without applying it.
  void DropLastRecord() override;

  int CanUndo() const;
  int CanRedo() const;

  // Undo (1) or redo (0) of one step: the record before the position, or
  // the one at it, applied through the layer stack with nothing recorded.
  // Records of kinds 3, 9 and 10 and the record after them are one step.
  void Replay(int undo);
  // Moves to the next record in the direction and loads its header (a
  // buffered record whole) into the record buffer; the body stream is the
  // level file standing at the body. 0, or 2 when there is no record or it
  // cannot be read.
  int ReadRecord(CMemBlock** record, tCStream** body, int undo);
  // After an undo: undoes the record before the position too when it is
  // of a kind that belongs to the record after it.
  void ContinueUndoChain();
  // Reads a layer chunk of the body into an existing layer: 16 for another
  // tag, a chunk passing the body's end, or a layer record that does not
  // end at the chunk's end.
  int ReadLayerChunk(CLayerBase* layer, CUndoRecordBody& body, tCProgress* progress);
  int IsLastLayerKept() const { return m_lastLayerKept; }

  // The record writers.
  void RecordLayerAdd(int index, int kind) override;
  void RecordLayerAddChained(int index, int kind) override;
  void RecordLayerInserted(CLayerBase* layer, int index) override;
  void RecordLayerDelete(int index, CLayerBase* layer, tCProgress* progress) override;
  void RecordLayerMove(const int pair[2], CLayerBase* layer) override;
  void RecordLayerMerge(const int pair[2], CLayerBase* lower, CLayerBase* upper,
                        tCProgress* progress) override;
  void RecordLayerDuplicate(const int pair[2], CLayerBase* layer) override;
  void RecordLayerTransform(int index, const uint8_t parameters[32],
                            tCProgress* progress) override;
  void RecordLayerConversion(int index, int newKind) override;
  void RecordLayerClear(int index, int oldKind) override;
  void RecordLayerCells(int index, CLayer* layer) override;
  void RecordStickersRemoved(int index, const CStickerLayerAccess& stickers) override;
  void BeginLayerRecord(int kind, int index) override;
  void RecordLayerArea(const tCRect& cells, CPaintCellNav* paint) override;
  void RecordRemovedSticker(int stickerIndex, const SStickerParams& sticker) override;
  void FlushLayerRecord() override;
  void RecordMergeAll(CLayerArray& layers, tCProgress* progress) override;
  void RecordCanvasResize(CLayerArray& layers, const uint8_t request[32], tCProgress* progress);
  void RecordLayerRange(int pair[2], CLayerArray& layers, tCProgress* progress) override;
  void RecordGroupTransform(CLayerArray& layers, int group, const uint8_t parameters[32],
                            tCProgress* progress) override;
  void RecordAllLayersTransform(CLayerArray& layers, const uint8_t parameters[32],
                                tCProgress* progress) override;
  void RecordLayerSnapshot(int index, CLayerArray& layers) override;
  void RecordGroupDelete(int a, int b, CLayerArray& layers, tCProgress* progress) override;
  // Null for every stencil the backdrop holds; full 1 for removed ones.
  void RecordStencils(CUndoStencil* stencil, int full);
  void RecordStencilAdded(CUndoStencil* stencil);
  void RecordStencilCreated(CUndoStencil* stencil, int value);
  void RecordLayerAdjustment(int index, CLayerBase* layer, uint32_t messageId,
                             const void* parameters, int size);
  void RecordLayerRasterize(int index) override;
  void RecordStickerAdded(int layerIndex, int stickerIndex,
                          const SStickerParams& sticker) override;
  void RecordStickerParams(int layerIndex, int stickerIndex, const SStickerParams& sticker);
  void RecordStickerChanged(int layerIndex, int stickerIndex,
                            const SStickerParams& sticker) override;
  void RecordStickerReorder(int layerIndex, int stickerIndex, int otherIndex,
                            const SStickerParams& sticker) override;

  // State the replay and its tests read.
  int GetCurrentLevel() const { return m_currentLevel; }
  int GetLevelCount() const { return m_levelNames.GetCount(); }
  int64_t GetPosition() const { return m_position; }
  int64_t GetLevelEnd(int level) const;
  const tCString& GetLevelName(int level) const { return m_levelNames[level]; }
  int GetLastKind() const { return m_lastKind; }
  int GetPendingLayerIndex() const { return m_pendingIndex; }
  int IsBufferedRecordOpen() const { return m_fill != 0; }
  // The free-space rules of buffered records count against this: one entry
  // for every block of the canvas, with header and trailer.
  int64_t GetRecordCapacity() const { return m_recordCapacity; }
  // Bytes the record buffer holds now; it grows with the open record.
  int64_t GetRecordBufferSize() const { return m_recordBuffer.GetSize(); }
  // Tests shorten the level size to reach a new level quickly.
  void SetLevelSize(int64_t bytes) { m_levelSize = bytes; }
  void SetNameSeed(uint32_t seed) { m_nameSeed = seed; }
  // Moves to the start of level (0 <= level < count) or its end; the
  // replay walks the history through it. 0, or the open error.
  int OpenLevelFile(int level);

 private:
  void Notify();
  // Forgets every record and level, the block map excepted.
  void ForgetHistory();
  // ForgetHistory for a record that cannot be written, or a damaged level,
  // while recording goes on.
  void EndHistory();
  void DiscardRedo();
  // The file name of a new level: 0, or 1 when no unused name was found.
  int NameNewLevel(int level);
  void DeleteLevelFiles(int fromLevel);
  void CloseLevelFile();
  // Ends a streamed record; a body that failed to be written ends the
  // history instead.
  void FinishRecord(int bodyResult);
  // A record of two indices: value1 the first, value2 the layer's kind.
  void RecordIndexPair(int kind, const int pair[2], CLayerBase* layer);
  // A record without body, written in one piece.
  void WriteBodylessRecord(int kind, int value1, int value2);
  // Makes room in the record buffer for bytes more behind the fill: 0, or
  // 5 when it cannot grow.
  int ReserveRecordBytes(int64_t bytes);
  SUndoRecordHeader& BufferedHeader();
  int64_t FreeRecordBytes() const { return m_recordCapacity - m_fill; }
  // False when the block was not kept and may be asked for again.
  bool AddTileEntry(int bx, int by, const PaintSource* source);
  void AddStickerEntry(int kind, int layerIndex, int stickerIndex, const SStickerParams& sticker);
  void ClearBlockMap();
  int SelectionActive() const;
  CLayerArray* StackLayers() const;
  int WriteStencilBlock(tCStream* stream, CUndoStencil* stencil, int flag);
  // The stencils the backdrop hands out, in its order. One it does not
  // hand out is left out of the record and of its count: the reader takes
  // as many blocks as the count says, and what follows must stand there.
  std::vector<CUndoStencil*> BackdropStencils();
  // Id and block of each stencil.
  int WriteStencilEntries(tCStream* stream, const std::vector<CUndoStencil*>& stencils, int flag);
  int WriteMaskBlocks(tCStream* stream);
  int WriteChunks(tCStream* stream, CLayerArray& layers, int from, int to, int step,
                  tCProgress* progress);

  // The replay. chained: the step is the record tied to the one just
  // replayed, which ends the chain.
  void ReplayStep(int undo, int chained);
  int ReadRecordBack();
  int ReadRecordForward();
  // bytes of the level file from start into the record buffer.
  int LoadRecord(int64_t start, int64_t bytes);
  // Fails as a damaged level does: its records can no longer be reached.
  int EmptyCurrentLevel();
  // The trailer of the record before the position, across levels, without
  // moving; kind -1 when there is none.
  int PeekPreviousKind();
  // Applies the record in the buffer; false when it ended the step itself
  // (a chained redo that ran the next record's common end).
  bool ApplyRecord(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo,
                   int chained);
  void EndStep(int undo, int chained, int kind);
  // The redo of a chained kind: the next record as part of this step.
  void RedoTiedRecord();
  void ReplayLayerAdded(const SUndoRecordHeader& header, int undo);
  void ReplayLayerInserted(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  void ReplayLayerDeleted(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  // Kind 2's redo and kind 4's undo: the layer again from its chunk.
  void RecreateLayer(const SUndoRecordHeader& header, CUndoRecordBody& body, int selectAlways);
  // Kinds 1 to 4 removing the layer they added: kept when it is the last.
  void RemoveAddedLayer(int index, int clearFlag);
  void ReplayLayerMoved(CUndoRecordBody& body, int undo);
  void ReplayLayersMerged(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  void ReplayLayerDuplicated(CUndoRecordBody& body, int undo);
  void ReplayLayerTransform(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  void ReplayLayerConverted(const SUndoRecordHeader& header, int undo);
  // Kind 9's undo and kind 10's redo: a paint layer with the pending-kind
  // mark in the place of the layer.
  void MakePendingPaintLayer(int index);
  void ReplayAllMerged(CUndoRecordBody& body, int undo);
  void ReplayGroupMerged(CUndoRecordBody& body, int undo);
  void ReplayGroupTransform(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  void ReplayAllTransform(CUndoRecordBody& body, int undo);
  void RedoLayerTransform(int index, const SLayerXFormState& transform);
  void ReplayGroupAdded(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  void ReplayGroupDeleted(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  void ReplayLayerAdjusted(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  void ReplayLayerRasterized(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  // The property records of one layer or of all layers exchanged with the
  // stack's; the record keeps the replaced ones when they are as long.
  void SwapLayerSnapshot(const SUndoRecordHeader& header, CUndoRecordBody& body);
  int RewriteStreamedRecord(int64_t start, int64_t oldSize, const SUndoRecordHeader& header,
                            tCMemFile& body);
  // The high bytes of the mask blocks in the record buffer exchanged with
  // the mask's, then the selection state of the direction shown: 0, 5 when
  // the mask has no pixels (nothing changes), 16 when the record cannot be
  // written back.
  int SwapSelectionRecord(int undo);
  // Kind 0: the blocks in the record buffer exchanged with the layer's
  // cells, then redrawn. A record that does not fit the layer it names is
  // passed over in either direction.
  void ReplayPaintBlocks(int undo);
  // Every block of the record exchanged and the record written back;
  // changed receives the changed cells as disjoint rectangles. 0, or 16
  // when the record cannot be written back: the cells are then exchanged
  // back and the history ends.
  int SwapTileRecord(std::vector<tCRect>* changed, CPaintCellMap& map, int undo);
  // One entry exchanged with the map's cells; changed receives the block's
  // cells inside the map, empty when nothing could be exchanged.
  void SwapTileBlock(uint8_t* entry, tCRect* changed, CPaintCellMap& map);
  void RedrawSwappedBlocks(const std::vector<tCRect>& changed, const tCRect& bounds, int index);
  // Kinds 27 to 30: 0, 6 when the record names no layer that can hold
  // stickers (it is then passed over), or 16 when it cannot be written
  // back (the history then ends).
  int ReplayStickerRecord(int undo);
  // The sticker layer at the index, a fresh one in the place of a layer of
  // another kind or one still waiting for its kind; null when there is none.
  CStickerLayerAccess* StickerLayerForRecord(int index, bool* replaced);
  // The stored parameters given to the sticker at the index, which leaves
  // its own in their place; nothing for an index without a sticker.
  void ExchangeStickerParams(CStickerLayerAccess& stickers, uint8_t* stored, int index,
                             CRegion* region);
  // One stored mask entry exchanged with the mask's high bytes.
  static void ExchangeMaskEntry(uint8_t* entry, CImNav16& mask);
  // Kind 12: undo puts back the size, every layer, the stencils and the
  // mask; redo resizes again from the stored request.
  void ReplayCanvasResize(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  // False once the body can no longer be read in step.
  bool RestoreStoredStencils(CUndoRecordBody& body);
  void RestoreStoredMask(CUndoRecordBody& body);
  // The stencil with the id takes the stored state that follows in the
  // body, after writing its own into replaced; the body then stands behind
  // the stored group. False when the group cannot be read.
  bool RestoreStencilState(uint32_t id, CUndoRecordBody& body, tCStream* replaced);
  // Kinds 19 to 22.
  void ReplayStencilState(const SUndoRecordHeader& header, CUndoRecordBody& body);
  void ReplayStencilsRemoved(CUndoRecordBody& body, int undo);
  void ReplayStencilAdded(CUndoRecordBody& body, int undo);
  void ReplayStencilCreated(const SUndoRecordHeader& header, CUndoRecordBody& body, int undo);
  // A stencil made from the stored group, which then gets the id at its
  // place in the backdrop's list. False when the group cannot be read.
  bool CreateStoredStencil(CUndoRecordBody& body, int position, uint32_t id);
  CUndoStencil* StencilAt(int position);
  CUndoStencil* StencilWithId(uint32_t id);
  void RemoveStencil(uint32_t id);
  // The backdrop of the canvas's view, whose presentation a long step
  // holds; null without a view.
  CBackdrop* CanvasBackdrop() const;
  // The painting's description the backbone keeps; null without one.
  CProjectInfo* Description();
  // The exchanged record in the buffer over itself in the level file; a
  // redo then stands behind it. 0, or 16.
  int WriteBackRecord(int64_t bytes, int undo);
  // Layers from their chunks, created at index + i (step 1) or all at
  // index (step 0), at most count, stopping at a chunk of no known kind.
  void RecreateLayers(CUndoRecordBody& body, int index, int step, int64_t count);
  // The chunk into the layer at the index; false when the layer is missing
  // or the chunk is bad.
  bool ReadChunkInto(int index, CUndoRecordBody& body, tCProgress* progress);
  // Kind 6's undo of one merged layer: replaced by a layer of its chunk's
  // kind unless that is paint; a chunk of no known kind is passed over and
  // the layer kept.
  bool RestoreMergedLayer(int index, CUndoRecordBody& body, tCProgress* progress);
  // After a structural change: to the backbone (or the backdrop).
  void AnnounceStackChange();
  void AnnounceStackChangeToBackdrop();
  // The current layer after a removal: the content layer nearest the
  // current index.
  void KeepContentLayerCurrent();
  CLayerManager* Manager() const;

  CImage8* m_blockMap = nullptr;
  CMemBlock m_recordBuffer;
  int64_t m_recordCapacity = 0;
  int64_t m_fill = 0;
  int m_currentLevel = -1;
  int64_t m_position = 0;
  uint32_t m_nameSeed = 0;
  tCFile m_levelFile;
  tCArray<tCString> m_levelNames;
  tCArray<int64_t> m_levelEnds;
  CLayerCanvas* m_canvas = nullptr;
  tCMemFile m_pendingSnapshot;
  int m_pendingIndex = -2;
  // The kind of the layer the snapshot holds, taken with it: by the time the
  // next step writes it, that step may have put another layer in its place.
  int m_pendingKind = 0;
  int m_lastKind = -1;
  // Set between a BeginRecord that returned the file and its EndRecord.
  SUndoRecordHeader m_streamHeader;
  int m_streamOpen = 0;
  // An entry that could not be captured: the open buffered record is
  // incomplete and must not be trusted.
  int m_bufferBroken = 0;
  // The open record continues one that was written when the buffer ran
  // short; left empty it is not written.
  int m_continuation = 0;
  // Set once a failure ended the history of this painting and the backbone
  // was told: while the folder stays full, every change fails the same way.
  int m_lossTold = 0;
  int64_t m_levelSize = kDefaultLevelSize;
  int m_blockColumns = 0;
  int m_blockRows = 0;
  // Set by an undo that could not delete the only layer; the redo of the
  // same record then only selects it.
  int m_lastLayerKept = 0;
  // While set no record may begin: a command re-run by the replay must
  // not discard the redo records after it.
  int m_replaying = 0;
};
