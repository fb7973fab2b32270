#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"
#include "framework/base/ResourcePool.h"
#include "framework/base/WideString.h"
#include "paint/LayerArray.h"
#include "paint/layers/LayerMessages.h"

struct CCanvasInfo;
class CImage;
class CImage8;
class CImNav16;
class CImageBase;
class tCChunkWalker;
class tCStream;
struct SResizeRequest;
struct SChannelRequest;
struct SFilterRunRecord;
struct SLayerValueArg;
struct SLayerXFormState;
class CLayer;
class CLayerBase;
class CLayerCanvas;
class CLayerRecorder;
class CRegion;
class CPaintCellMap;

// What CLayerManager::CountLayers counts and answers.
struct SLayerCountQuery {
  // A group header's index, or -1 for the whole stack.
  int32_t groupIndex = -1;
  int32_t contentOnly = 0;
  int32_t directMembersOnly = 0;
  // Written by the count.
  int32_t count = 0;
};

// What ResetForNewPainting sets the stack up for.
struct SCanvasSetUp {
  int width = 0;
  int height = 0;
  // The surface to take; null for the default surface.
  const CCanvasInfo* surface = nullptr;
};

// The ordered layer stack of one canvas, index 0 the bottom of the
// composite. Beside the layers it keeps the current layer (the one tools
// paint into), a scratch paint layer outside the stack and the canvas
// surface settings. It owns every layer object in the stack.
//
// The state each layer derives from its groups is valid only after
// RefreshLayerStates, which every structural change ends with. UI thread
// only: the renderer's workers read the stack while the UI thread waits.
class CLayerManager : public tCCmdTarget {
 public:
  // Sent to the backdrop with the index of an empty entry that was dropped.
  static constexpr uint32_t kMessageEntryDropped = 0xFF001011u;
  // Sent to the backbone: make the layer at *(int32*)payload current.
  static constexpr uint32_t kMessageMakeCurrent = 0xFF001004u;
  // Sent to the backbone: end the layer transform, applying it (1) or not.
  static constexpr uint32_t kMessageEndLayerTransform = 0xFF001021u;
  // Sent to the backdrop before the stack changes: paint gathered under
  // the selection goes into the current layer first.
  static constexpr uint32_t kMessageStackChanging = 0xFF001099u;
  // Sent to the backbone after a change: 1 structural, 0 properties.
  static constexpr uint32_t kMessageStackChanged = 0xFF001001u;
  // Sent to the backdrop when another layer became current.
  static constexpr uint32_t kMessageCurrentChanged = 0xFF001005u;

  CLayerManager();
  ~CLayerManager() override;
  CLayerManager(const CLayerManager&) = delete;
  CLayerManager& operator=(const CLayerManager&) = delete;

  // The layer interface of the program: queries, properties and changes
  // of the stack by message code. Every record, output and string pointer
  // is checked; without one a code does nothing. 0 when handled or
  // ignored, else the failure of the operation called.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Null when the index is outside the stack.
  CLayerBase* GetLayer(int index) const;
  int GetLayerCount() const { return layers.GetCount(); }
  CLayerArray& GetLayers() { return layers; }
  // Clamps the current index into the stack (left as it is for an empty
  // stack), stores and returns it.
  int ClampCurrentIndex();
  // Null for an empty stack.
  CLayerBase* GetCurrentLayer();
  int GetCurrentIndex() const { return currentIndex; }
  void SetCurrentIndex(int index) { currentIndex = index; }
  // The first entry equal to the pointer, -1 when absent.
  int IndexOfLayer(const CLayerBase* layer) const;

  // Drops empty entries, recomputes what every layer derives from its
  // groups and keeps the current layer a content layer.
  void RefreshLayerStates();
  // The layer at the index when it is paint (or, allowed, text or
  // sticker); else the nearest such layer below, then above, which is made
  // current through the backbone. Null when there is none.
  CLayerBase* EnsureContentLayerCurrent(int index, int allowTextAndSticker);
  // 1 when the layer (or the group) at the index may go because content
  // remains elsewhere.
  int CanDeleteLayer(int index);
  // Fills query.count; answers the entry's kind when the requested entry is
  // not a group header.
  int CountLayers(SLayerCountQuery* query);
  // Whether a transform of the layer (-1: of every layer) that scales the
  // axes apart must first turn text or sticker layers into paint. Only asks.
  int TransformNeedsConversion(int index);
  // The answer of the transform prompt: 0 cancel, 1 turn into paint and
  // apply, 2 apply as they are. Always 0.
  int AnswerTransformPrompt(int answer);
  // A new coverage image of a content layer (the caller owns it) and its
  // top-left cell in origin; null otherwise.
  CImage8* MakeLayerMaskImage(int index, int margin, tCPoint* origin);
  int CanPaste();
  // The move tool pressing at a canvas point: 2 when nothing was hit, else
  // the result of the transform that was started.
  int PickLayerAt(tCPointF point, int autoPick);

  // Creating, deleting and selecting layers. Every structural change ends
  // with RefreshLayerStates unless said otherwise; results are 0, 2 nothing
  // done, 5 out of memory (also an unknown kind), 6 a bad argument, or a
  // layer's own failure.

  // A new layer of the kind (0 to 5) sized to the canvas, inserted at the
  // index (0 to count): a group head takes the pass-through mode, an end
  // marker its fixed name.
  int CreateLayerOfKind(int index, int kind);
  // Creates the layer at the index clamped into 0..count; kind -1 is a
  // paint layer whose kind is still open (marked fresh). Content layers
  // take the grain of the nearest content layer below, else the surface's;
  // group heads are always named. With recordUndo and at least two layers
  // after the insertion the add is recorded (chained as the first of two
  // records of one step).
  int AddLayer(int makeCurrent, int recordUndo, int kind, int index, int chainedUndo);
  // The base, trimmed, made unique among the names of the stack: with
  // copyNaming the copy word is added or its number raised. Names compare
  // trimmed and ignoring case.
  tCString& MakeLayerName(tCString& out, const tCString& base, int copyNaming);
  // Removes the layer at the clamped index without recording; a group head
  // goes with its block (DeleteGroup).
  void DeleteLayer(int index);
  // Removes a group head, its members and its end marker; a head without
  // an end marker goes alone. The current layer moves to the nearest
  // content layer below, else above.
  void DeleteGroup(int index);
  // Limited to the stack with signed comparisons: -1 for an empty stack.
  void SetCurrentLayer(int index);
  // The undo replay's kind change: a new layer of the kind in the place of
  // the old one, whose properties are not kept. 2 for an empty stack or
  // entry, 6 for an index outside the stack; group entries stay.
  int ChangeLayerKind(int index, int kind);
  // A text or sticker layer at the clamped index becomes a paint layer
  // with its cells and properties; RefreshLayerStates is not run.
  int ConvertToPaintLayer(int index);
  // From a group head: the group's block; from anything else: the whole
  // stack. The first failure is returned.
  int ConvertToPaintLayers(int index);
  // Empties the layer at the clamped index with its undo records; a text
  // or sticker layer is replaced by an empty paint layer. 6 for a group
  // entry.
  int ClearLayer(int index);
  // The property records of the layer (every layer for -1).
  void RecordLayerSnapshot(int index);
  // A new paint layer above the current one filled from the image, centred
  // (the image is deleted unless it belongs to a resource pool). 6 without
  // image, 2 when nothing of the image was painted (the layer goes).
  int AddImageLayer(CImageBase* image);
  // Replaces the current paint layer's cells with the 32-bit image placed
  // by the fit mode (0 stretch, 1 fit, 2 fill, 3 centre, 4 tile); with
  // giveDepth the paint is raised. 6 when the current layer is no paint
  // layer, 5 when an image cannot be locked.
  int ImportImage(CImageBase* image, int fitMode, int giveDepth);
  // Paints the tracing picture into the current paint layer where it lies
  // by the scale mode, scale and offset (cells; modes 3 and 4), over the
  // paint there, recording the layer's cells for one undo first. 6 when
  // the current layer is no paint layer, 5 when the picture cannot be
  // read, else the depth step's result.
  int ImportTracingImage(CImageBase* image, int mode, float scale, const tCPoint* offset);
  // The layer of the request (clamped) as its four channel images: 0, 6
  // for a layer without paint or a missing image, 5 when an image cannot
  // be locked, or an image's sizing failure.
  int MakeChannelImages(struct SChannelImageRequest* request);
  // The layer of the request (clamped) as one picture handed out in it:
  // none for a layer without paint or with nothing selected. 0.
  int MakeLayerImage(struct SLayerImageRequest* request);
  // Every layer, from the bottom, then the scratch layer: the first failure.
  int ResizeAllLayers(const SResizeRequest& request);
  int ResizeScratchLayer(int width, int height);

  // Reordering, duplication and merging; each records its undo step first
  // when asked and sends 0xFF001001 but for the move.

  // Records the layer (or the group block) and removes it: 6 when it may
  // not go.
  int DeleteLayerWithUndo(int index);
  // pair {from, to}: to is where the layer, or a group's head, ends. A
  // target below 0, or one that would put a group's end marker below 0, is
  // refused; one at or past the end puts the layer on top.
  void MoveLayer(SLayerIndexPair* pair, int recordUndo);
  // pair {source, target}: the copy of a layer goes to the target and
  // becomes current; a group's copy keeps the block's order, its head at
  // the target when there is room.
  void DuplicateLayer(SLayerIndexPair* pair, int recordUndo);
  // Merges the upper of two adjacent layers into the lower one, text and
  // sticker layers first turned into paint. A pair that is not adjacent
  // does nothing.
  void MergeLayers(SLayerIndexPair* pair, int recordUndo);
  // A group into one paint layer in the place of its block.
  void MergeGroup(int headIndex, int recordUndo);
  // The whole stack into one paint layer.
  void MergeAllLayers(int recordUndo);

  // Adds the canvas area that the paint of the layer at the index (-1:
  // every layer) covers under the transform state, within the part of the
  // canvas the view shows: rectangles of canvas cells, one a painted tile,
  // grown by a cell. With no layer under transform (-2) the whole shown
  // part. 0 or the region's failure.
  int AddLayerScreenRegion(CRegion& region, int layerIndex, const SLayerXFormState& state);
  // Makes the renderer's live transform permanent in the layers it names,
  // after resetting it: 0 or the first layer's failure.
  int ApplyLiveTransform();

  // Bakes the renderer's pending trial transform into its layer (all of
  // them for -1) and resets the trial; nothing when none is pending.
  int CommitPendingTransform();

  // Starts the on-canvas transform of a group (its head's index) or of
  // every layer (-1); a single paint-bearing layer begins its own.
  int BeginLayerTransform(int index);

  // Deletes the selected part of the layer at the clamped index, in one
  // undo record: paint fades by how strongly each cell is selected, a
  // sticker goes when its place is more than half selected; other kinds
  // stay. Without a selection the whole layer is cleared through the
  // backbone. 0, 5 when the mask or the paint cannot be locked, or the
  // redraw's failure (the paint has changed then).
  int ClearSelectedArea(int index);

  // The layer at the clamped index onto the clipboard, limited to the
  // selection: its record under the program's own format, its pixels as
  // PNG and TIFF. 0 (also when there is nothing to copy), 24 when the
  // clipboard cannot be opened or emptied.
  int CopyLayerToClipboard(int index);
  // A new layer above the current one from the clipboard: the program's
  // own record when it reads sound, else an image (PNG, TIFF, BMP). It is
  // offered for transforming and recorded for undo when the transform is
  // applied. 0 (also when there is nothing to paste), 24 when the
  // clipboard cannot be opened, or the failure of the image read.
  int PasteFromClipboard();

  // The filter's source and work images of a paint layer, both of its size,
  // in one block the manager allocates for each run: pixels with red in the
  // low byte, the work image's transparent pixels treated by the matte
  // mode, and the work image made 24-bit in place when asked. 0 (also for
  // an index that is no paint layer: nothing is built), 5 when the images
  // cannot be had, or the render's failure.
  int PrepareFilterImages(int index, int matte, int is24Bit, int copyContent);
  // Writes a filter's output back into the layer the record names; still
  // to come: it answers 0 and changes nothing.
  int ApplyFilterResult(const SFilterRunRecord& record);
  // Fills a plane buffer (set 0) or writes it back (set 1) through the
  // image that serves the request, the layer's own cells for a layer that
  // is not being filtered: 0, 6 for a request no image can serve, or the
  // layer's failure.
  int ExchangeFilterBuffer(SChannelRequest* request, int set);
  // The exchange with the selection mask (source 0), the composite (1) or
  // the filter's source and work images (2); only with both filter images.
  // Reads fill the part of the buffer the image covers and say so in the
  // buffer's active rectangle; only the work image is written. 0, or 6 for
  // a request that cannot be served (no filter images, no selection, a
  // mask buffer of more planes, a 24-bit image read, a scaled write, no
  // overlap, or a buffer that cannot be walked safely).
  int TransferFilterPixels(SChannelRequest* request, int source, int set);
  CImageBase* GetFilterSourceImage() const { return filterSourceImage; }
  CImageBase* GetFilterWorkImage() const { return filterWorkImage; }

  // The canvas surface: the paper under all layers.

  // The surface record: tag 0xFF003E00, its length and inner chunks; the
  // grain image as PNG only with includeGrain.
  int WriteSurfaceRecord(tCStream* stream, int includeGrain);
  // The stream at the record's tag. 16 for a record whose length or an
  // inner chunk does not fit; values read before stay.
  int ReadSurfaceRecord(tCStream* stream);
  // The least payload of a surface record: one value chunk and more.
  static constexpr int64_t kSmallestSurfaceRecord = 20;
  // One inner chunk, the walk at its payload; unknown tags are skipped, and
  // so are values that are not finite numbers.
  int ReadSurfaceTag(tCChunkWalker& walk);
  // toManager: takes the record's values (and a copy of its grain image
  // when it has one); else fills it, lending the manager's grain image.
  int ExchangeCanvasInfo(CCanvasInfo* info, int toManager);
  // Keeps a copy; null leaves the surface without grain.
  void SetGrainImage(const CImageBase* image);
  // One empty paint layer of the size on the request's surface (the
  // default one and the program's grain without a surface).
  int ResetForNewPainting(const SCanvasSetUp& request);

  // Surface values.
  uint32_t GetPaperColour() const { return paperColour; }
  float GetShine() const { return shine; }
  float GetDepth() const { return depth; }
  float GetReflect() const { return reflect; }
  float GetScale() const { return scale; }
  float GetOpacity() const { return opacity; }
  void SetOpacity(float value) { opacity = value; }
  int GetSurfaceFlag() const { return surfaceFlag; }
  CImage8* GetGrainImage() const { return grainImage; }
  void SetAutoName(int on) { autoName = on; }

  CLayer* GetScratchLayer() { return scratchLayer; }
  // The protection backup: while stencils protect paint, each tile of the
  // current layer as it was before the layer first changed it since the
  // stencils last took their paint back. Null until something is kept.
  CLayer* GetProtectionBackupLayer() { return protectionBackup; }
  void SetProtectionBackupActive(int active) { protectionBackupActive = active; }
  int GetProtectionBackupActive() const { return protectionBackupActive; }
  // Keeps the current paint layer's tiles over the cells that are about
  // to change, those not kept yet: 0, or 5 when a tile cannot be made.
  // Nothing while the backup is off or the current layer holds no paint.
  int BackUpForProtection(const tCRect& cells);
  // Operations that remake a whole paint layer (clearing it, transforming
  // it, merging into it) keep every tile it has first, and afterwards let
  // the stencils take back what they cover: the layer holds the kept cells
  // there again, however much its tiles changed. Nothing while the backup
  // is off or the layer at the index is no paint layer, and the protection
  // nothing without a layer kept before it. Keeping answers 0, or 5 when a
  // tile cannot be made.
  int BackUpLayerForProtection(int index);
  void ProtectLayerCells(int index);
  // A new 8-bit image of the paint layer's coverage (each cell's alpha),
  // owned by the caller, with its top-left on the canvas; null for a bad
  // index, a layer that is no paint layer or one without paint. The mode
  // (30) asks for plain coverage, the only kind there is.
  CImage8* GetLayerCoverageImage(int index, int mode, tCPoint* topLeft);
  CLayerCanvas* GetCanvas() const { return canvas; }
  void SetCanvas(CLayerCanvas* owner) { canvas = owner; }

 private:
  // The message interface by group of codes; each answers as OnMessage.
  int QueryMessage(uint32_t code, tCCmdTarget* object, int64_t payload, int set, bool& handled);
  int PropertyMessage(uint32_t code, SLayerValueArg* arg, int set, bool& handled);
  int StackMessage(uint32_t code, int64_t payload, int set, bool& handled);
  int TransferMessage(uint32_t code, tCCmdTarget* object, int64_t payload, int set,
                      bool& handled);
  int RelayMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set, bool& handled);
  int SelectLayer(int index);
  int AddFromMessage(uint32_t code, int64_t kind);
  int SetVisibility(int index, float value);
  // After a property change: a paint-holding layer is redrawn (its
  // result), any other kind announced as changed(0).
  int RedrawAfterChange(CLayerBase* layer);
  void RevealLayer(int index);
  int BeginTransformMessage(int64_t index);
  int EndTransformMessage(int64_t apply);
  int RecordTransformUndo(const SLayerXFormState& state);
  int PasteMessage();
  // The parts of the paste: the program's own record (5 when there is
  // none to read, 2 when it holds no paint), the clipboard's picture, and
  // the pasted layer at the index made current and offered for moving.
  int PasteLayerRecord();
  int PasteClipboardImage();
  int OfferPastedLayer(int index);
  // Whether the overlay's target is what the live transform moves.
  bool PlacesPendingTransform(const tCCmdTarget* target, const SLayerXFormState& live) const;
  int ClearSelectedPaint(int index, CImNav16& mask);
  int ClearSelectedStickers(int index, CImNav16& mask);
  int PaperMessage(CCanvasInfo* info, int64_t index, int set);
  int SetThumbnailSize(int width, int height);
  int DrawThumbnail(struct SLayerThumbnailRequest* request);
  int PrepareFilterMessage(SFilterRunRecord* record);
  int RenderStickerLayers();
  // Modified (0xFF00000D) to the backbone; announce (0xFF001099) and
  // changed (0xFF001001) as said.
  void SendModified(tCCmdTarget* object);
  void Announce();
  // Null unless the current layer is a text layer.
  class CTextLayerAccess* CurrentTextLayer();
  // The clamped index of the record (written back), -1 for an empty stack.
  int LimitArgIndex(SLayerValueArg* arg);

  // The stack position of a group header's end marker, searching from the
  // given index in the given direction; -1 when there is none.
  int FindEndMarker(int header, int from, int step) const;
  void MakeCurrentThroughBackbone(int index);
  // 1 when a text or sticker layer stands among the entries from..to.
  int HasTextOrSticker(int from, int to) const;
  // The undo writers; null while nothing records.
  CLayerRecorder* Recorder() const;
  int CanvasWidth() const;
  int CanvasHeight() const;
  // The grain a new content layer at the index takes: that of the nearest
  // content layer below, else the surface's.
  void GiveGrain(CLayer* layer, int index);
  // A new layer of the kind of a layer it copies, sized to the canvas for
  // text and sticker layers.
  CLayerBase* NewLayerLike(int kind);
  void DuplicateGroup(SLayerIndexPair* pair, int recordUndo);
  // Destroys the layers from..to and removes their entries.
  void DestroyLayers(int from, int to);
  int ReplaceWithPaintLayer(int index);
  // The paint layer that would take the place of the text or sticker layer
  // at the index, with its cells, properties and group state; no copy (and
  // 0) for any other layer.
  int NewPaintCopy(int index, CLayer** copy);
  // Destroys the layer at the index and puts the given one in its entry.
  void ReplaceLayer(int index, CLayerBase* layer);
  int PlaceImage(CLayer* layer, CImageBase* image, int fitMode);

  CLayerArray layers;
  CLayer* scratchLayer = nullptr;
  CLayer* protectionBackup = nullptr;
  int protectionBackupActive = 0;
  // A whole layer's cells kept for ProtectLayerCells, aside from the
  // backup: what the operation announces on its way must not apply them to
  // another layer.
  CLayer* wholeLayerBackup = nullptr;
  bool wholeLayerKept = false;
  int currentIndex = 0;
  int autoName = 0;
  uint32_t canvasColour = 0xFFFFFFFAu;
  uint32_t paperColour = 0xFFFFFFFAu;
  float shine = 0.2f;
  float depth = 0.5f;
  float reflect = 0.0f;
  float scale = 0.5f;
  float opacity = 1.0f;
  int surfaceFlag = 1;
  CImage8* grainImage = nullptr;
  // Both filter images lie in the block; only their wrappers are owned.
  CMemBlock filterBlock;
  CImageBase* filterSourceImage = nullptr;
  CImageBase* filterWorkImage = nullptr;
  int filterLayerIndex = -1;
  CLayerCanvas* canvas = nullptr;
  CResourcePool pool;
};
