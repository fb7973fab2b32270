#pragma once
#include <cstdint>
#include <mutex>

#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerRef.h"
#include "framework/base/Array.h"
#include "paint/Layer.h"
#include "paint/XFormRecord.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/StickerParams.h"
#include "tools/StickerEraser.h"

class CLayerCanvas;
struct SLayerXFormState;
class CRegion;
class CStickerSheet;
class tCProgress;

// A layer of placed stickers whose paint cells are kept equal to the
// composite of the stickers' rendered images, bottom (element 0) to top,
// over cleared cells; only the colour word of a cell is ever written.
// Everything runs on the UI thread except the row bands of a composite,
// which share the dirty bookkeeping under the layer's lock.
class CStickerLayer : public CLayer, public CStickerLayerAccess, public CStickerEraser {
 public:
  // The messages that address one sticker or every sticker of a sheet.
  static constexpr uint32_t kMessageStickerRef = 0xFF0010DFu;
  static constexpr uint32_t kMessageDeleteSticker = 0xFF0010E0u;
  static constexpr uint32_t kMessageReplaceSheet = 0xFF0010E6u;
  // Sent to the backbone after the cells changed, payload the layer index.
  static constexpr uint32_t kMessageLayerChanged = 0xFF000011u;
  // Asked of the backbone: a window point turned into canvas cells in place.
  static constexpr uint32_t kQueryWindowToCanvas = 0xFF001057u;
  // Composites split into row bands from this many rows on.
  static constexpr int kLeastBandRows = 12;
  // The eraser removes this many stickers more per unit of pressure.
  static constexpr float kEraserBudgetPerPressure = 50.0f;

  CStickerLayer();
  ~CStickerLayer() override;

  uint32_t GetRecordTag() const override;
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The list.
  int GetStickerCount() const override { return m_stickers.GetCount(); }
  const SStickerParams* GetStickerParams(int index) const override;
  int GetStickerPosition(int index, tCPointF* position) const override;
  // Null for an index outside the list.
  StickerInstance* GetSticker(int index);
  // The topmost sticker whose rendered pixel at the rounded point is
  // visible; -1 for none. (The layer's HitTest is the stack's pick.)
  int FindStickerAt(tCPointF point) const;
  int StickerAt(tCPointF point) const override { return FindStickerAt(point); }
  // Reads the sticker into a reference and asks the backbone for its menu.
  int ShowStickerMenu(int layerIndex, int stickerIndex) override;
  // The stack's pick: opens the transform overlay on the sticker under the
  // point, 2 when there is none.
  int HitTest(tCPointF point) override;
  // Stickers are placed on top, drawn and composited; dirty receives the
  // cells they changed. record 1 writes an undo step. Nothing happens (0)
  // for an index outside 0..count or params whose sheet lacks the sticker.
  int AddSticker(const SStickerParams& params, tCRect* dirty, int record);
  int InsertSticker(const SStickerParams& params, int index, tCRect* dirty, int record) override;
  // Takes a sticker out, its rectangle left cleared for the caller to
  // rebuild; bounds receives it. 0 also for an index outside the list.
  int RemoveSticker(int index, tCRect* bounds, int record) override;
  // New parameters for one sticker; its old and new rectangles join the
  // region, which the caller rebuilds.
  int ReplaceStickerParams(const SStickerParams& params, int index, CRegion* region, int record);
  int SetStickerParams(const SStickerParams& params, int index, CRegion* changed,
                       int flags) override;
  int MoveSticker(int from, int to) override;
  // set 0 reads a sticker into the reference, set 1 applies the reference
  // (placement, colour shifts, shadow and stacking place) and rebuilds.
  int ExchangeStickerRef(SStickerRef* ref, int set);
  // Places a sticker on top without drawing it (records read back).
  int AppendSticker(const SStickerParams& params);

  // Compositing.
  // One sticker over the cells inside clip; dirty receives the cells that
  // took its pixels. 6 for an index outside the list.
  int CompositeSticker(int index, const tCRect& clip, tCRect* dirty);
  // The cells inside the region cleared and composited again from every
  // sticker that overlaps it, then redrawn.
  int RecompositeRegion(const CRegion& region, tCProgress* progress);
  // Every tile dropped and every sticker composited again; a layer without
  // stickers keeps its cells.
  int RecompositeAll(tCProgress* progress);
  int RenderAllStickers(tCProgress* progress) override { return RecompositeAll(progress); }
  int RenderRegion(const CRegion& region, tCProgress* progress) override {
    return RecompositeRegion(region, progress);
  }
  // Clears the sticker's rectangle (whatever lies there), removing the
  // sticker when asked: 6 outside the list, 5 for a sticker never drawn
  // that is kept.
  int EraseFootprint(int index, int remove);

  // Editing one sticker on the canvas.
  // The record's position, turn (negated), scale and mirrors given to one
  // sticker, recorded for undo and repaired: 0, 6 outside the list.
  int TransformSticker(int index, const XFormRecord& record) override;
  // The modal drag of the move (4910), rotate (4911) or scale (4912) tool
  // from the cursor: 2 when a sticker was dragged, 0 when none was there.
  int DragSticker(int toolId);
  int BeginStickerTransform(int index) override;
  // The layer transformed as a whole: every sticker is moved, turned,
  // scaled (by the x scale) and mirrored where the paint kernel takes a
  // cell, then the cells are composited again at the new size. The
  // selection does not limit it.
  int TransformPaint(const SLayerXFormState& transform, int width, int height,
                     int ignoreSelection) override;
  // The overlay's callback; target is the layer, user the sticker index.
  static int OnStickerTransform(tCCmdTarget* target, uint32_t userLow, uint32_t userHigh,
                                XFormRecord* record, int code);
  // The eraser: the topmost sticker hit at the point goes, then up to
  // round(50 x pressure) more; 6 unless this is the current layer.
  int EraseAt(tCPointF point, float radius, float unused, float pressure, tCRect* dirty);
  int EraseStickersAt(tCPointF point, float radius, float softness, float pressure,
                      tCRect* dirty) override {
    return EraseAt(point, radius, softness, pressure, dirty);
  }
  // Whether the current overlay interaction has written its undo step; one
  // switch for every sticker layer.
  static int UndoRecordedSwitch();

  // The sticker list inside the layer's record. Read from a painting file
  // the stickers keep their sheet ids until ResolveStickerSheets; read
  // from the clipboard or undo they find their sheets and are drawn at
  // once. Under a selection mask only the stickers whose rounded position
  // is selected are written.
  int ReadTag(tCChunkWalker& walk, tCProgress* progress) override;
  int WriteExtra(tCStream* stream, CImNav16* mask) override;
  int GetStickerListState() const override { return m_listState; }
  int ResolveStickerSheets(tCString* skipped) override;

  // The layer as a whole.
  int ResizePoint(const SResizeRequest& request) override;
  int CopyFrom(const CLayerBase& other) override;
  int ResetPaint() override;
  // With exactly one drawn sticker the preview shows it, fitted and
  // centred; otherwise the cells.
  int RenderPreview(const tCRect& rect, float shownWidth, float shownHeight, CImage16* mask,
                    CLayer* second) override;

  // For the parallel composite.
  struct SBandJob {
    CStickerLayer* layer = nullptr;
    StickerInstance* sticker = nullptr;
    tCRect work;
    tCRect* dirty = nullptr;
    int firstRow = 0;
    int endRow = 0;
  };
  // The band records the last parallel composite used; 0 before one ran.
  int GetBandJobCount() const { return m_bandJobs.GetCount(); }
  int CompositeRows(StickerInstance& sticker, const tCRect& work, tCRect* dirty, int firstRow,
                    int endRow);

 private:
  static int CompositeJob(intptr_t target, intptr_t job);
  tCRect LayerRect() const { return {0, 0, GetWidth(), GetHeight()}; }
  // The canvas this layer is painted on; null without backbone or canvas.
  static CLayerCanvas* Canvas();
  int OwnIndex() const;
  // Every existing cell inside the rectangle (clipped to the layer) cleared,
  // and marked dirty on the canvas.
  void ClearCells(const tCRect& rect);
  // Composites every sticker, bottom to top, into each rectangle of the
  // list that overlaps it.
  int CompositeInto(const tCRect* rects, int count);
  // After one sticker's bounds went from old to the current ones: rebuilds
  // the union and redraws it.
  int RepairChange(const tCRect& old, const tCRect& now);
  // The change test and setters shared by TransformSticker and the overlay:
  // 1 when the record differs from the sticker.
  static bool DiffersFrom(const StickerInstance& sticker, const XFormRecord& record);
  int ApplyRecord(int index, const XFormRecord& record, bool recordOnce);
  int Redraw(const tCRect& rect);
  void AnnounceChange();
  int DeleteByRef(const SStickerRef& ref);
  void ReplaceSheet(const SStickerSheetSwap& swap);

  int ReadStickerList(tCChunkWalker& walk);

  tCArray<StickerInstance> m_stickers;
  tCArray<SBandJob> m_bandJobs;
  int m_listState = kNoStickerList;
  std::mutex m_lock;
};

// Lets the layer stack make sticker layers.
void RegisterStickerLayerCreator();
// What the canvas hands a move, rotate or scale press on a sticker layer.
int PressOnStickerLayer(CLayerBase* layer, int toolId);
