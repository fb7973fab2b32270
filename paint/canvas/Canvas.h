#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/Image.h"
#include "paint/PaintCellMap.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"

class CDWKUndoManager;
class CLayerBase;
class CWidget;
struct PaintSource;
struct SStickerParams;

// The painting surface: its size, its layer stack, the selection mask and
// the view values the selection outline reads. The view, the renderer and
// the input routing join it when the canvas view is built; until then it
// has no widget.
class CCanvas : public tCCmdTarget, public CLayerCanvas {
 public:
  // Sent to the backbone with the new selection flag when it changes.
  static constexpr uint32_t kMessageSelectionModeChanged = 0xFF001106u;

  CCanvas(int width, int height);
  ~CCanvas() override;

  // Gives the layer stack its back pointer to this canvas.
  void Init();

  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  // Null while the canvas has no view.
  CWidget* GetWidget() const override { return m_widget; }
  CPaintCellMap* GetPaintCellMap() { return &m_paintCellMap; }
  // One element per cell: high byte 255 minus the selection coverage, low
  // byte the stencils' mask.
  CImage16* GetSelectionMask() override { return &m_selectionMask; }
  CImage* GetCompositeImage() { return &m_composite; }

  int GetSelectionMode() const override { return m_selectionMode; }
  void SetSelectionMode(int flag);

  CLayerManager* GetLayerManager() override { return &layers; }
  CLayerRecorder* GetLayerRecorder() override;
  int ClampCurrentLayerIndex() { return layers.ClampCurrentIndex(); }

  // The backbone's undo manager, which the canvas forwards its records to;
  // null while nothing records.
  void SetUndoManager(CDWKUndoManager* undo) { m_undo = undo; }
  CDWKUndoManager* GetUndoManager() const { return m_undo; }

  // Buffered records for the current layer (kind 0 paint, 25 selection,
  // 27 sticker spray, 28 sticker eraser): begin, the blocks a dab is about
  // to change, end.
  void BeginUndoRecord(int kind);
  void RecordUndoArea(const PaintSource* source, const tCRect& rect);
  void EndUndoRecord();
  // The property records of a layer, or of all layers for -1.
  void RecordLayerUndo(int index);
  // One sticker entry of the layer: into the open record, or a record of
  // its own of kind 27, 28 and 29 when none is open.
  void AddUndoEntry27(CLayerBase* layer, int index, const SStickerParams& sticker);
  void AddStickerUndoEntry(CLayerBase* layer, int index, const SStickerParams& sticker);
  void AddUndoEntry29(CLayerBase* layer, int index, const SStickerParams& sticker);
  // Always a record of its own: a sticker moved to another index.
  void AddUndoEntry30(CLayerBase* layer, int index, int value, const SStickerParams& sticker);

  // What the canvas does not handle itself goes to its layer stack.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  float viewZoom = 1.0f;
  // In turns.
  float viewRotation = 0.0f;
  float displayScale = 1.0f;
  // Written by the selection outline: no selected cell is visible.
  int noSelectionVisible = 0;
  // While set no marching ants are drawn or refreshed.
  int outlineSuppressed = 0;
  // The backbone refuses undo and redo while either is set: the automatic
  // painter paints a stroke, or the view's zoom-and-rotate gesture runs.
  int autoPaintBusy = 0;
  int viewGestureBusy = 0;

 private:
  int m_width;
  int m_height;
  CWidget* m_widget = nullptr;
  CPaintCellMap m_paintCellMap;
  CImage16 m_selectionMask;
  CImage m_composite;
  int m_selectionMode = 0;
  CDWKUndoManager* m_undo = nullptr;
  CLayerManager layers;
};
