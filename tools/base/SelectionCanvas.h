#pragma once
#include <memory>

#include "framework/base/Geometry.h"

class CCanvasLassoPath;
class CImage16;
class CLayer;
class CWidget;

// What the selection tool needs of the canvas whose mask it edits: the
// view, the mask with its undo blocks and outline, the whole-mask
// operations and the layer the magic wand samples. The canvas, which
// lives above the tools, implements it.
class CSelectionCanvas {
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual float GetZoom() const = 0;
  // In turns.
  virtual float GetRotation() const = 0;
  // Canvas widget coordinates to canvas cells and back.
  virtual tCPointF WindowToCanvas(tCPointF point) const = 0;
  virtual tCPointF CanvasToWindow(tCPointF point) const = 0;
  // Added to a mouse sample, which comes in screen pixels.
  virtual tCPointF GetWidgetOrigin() = 0;
  virtual int IsProxy() const = 0;
  // Null while the canvas has no view.
  virtual CWidget* GetWidget() const = 0;
  // The rubber band of a drag, in window coordinates.
  virtual CCanvasLassoPath* GetLassoPath() const = 0;

  // One element per cell: high byte 255 minus the selection coverage, low
  // byte the stencils'. Null while the canvas has no stores.
  virtual CImage16* GetSelectionMask() = 0;
  virtual int GetSelectionMode() const = 0;
  // Tells the backbone when the flag changes.
  virtual void SetSelectionMode(int flag) = 0;
  // The open record of this kind saves each 16 x 16 mask block that a
  // rectangle of cells touches, once.
  virtual void BeginUndoRecord(int kind) = 0;
  virtual void RecordMaskUndoArea(const tCRect& cells) = 0;
  virtual void EndUndoRecord() = 0;

  // The outline built anew from the mask: 0 or its failure.
  virtual int RebuildOutline() = 0;
  // The outline repainted where it stands now; while the selection is
  // dragged it is drawn this far away, in window pixels.
  virtual void InvalidateOutline() = 0;
  virtual void SetOutlineOffset(tCPoint offset) = 0;
  // The window rectangle joins the part of the outline to rebuild.
  virtual void ExtendOutlineRect(const tCRect& window) = 0;
  // The whole-mask operations, each one undo step: 0 or the failure.
  virtual int MoveSelection(float dx, float dy, int nudge) = 0;
  virtual int ClearSelection() = 0;
  virtual int InvertSelection() = 0;
  // The cells whose high byte is below 255, right and bottom exclusive;
  // (-1, -1, -1, -1) with nothing selected.
  virtual tCRect GetSelectionBounds() = 0;

  // The layer the magic wand reads: the current layer, or with allLayers
  // and more than one layer a new one composited from all of them, owned
  // by merged. 0 with a null layer when there is none; else the
  // composite's failure.
  virtual int GetWandLayer(int allLayers, std::unique_ptr<CLayer>* merged, CLayer** sampled) = 0;

 protected:
  ~CSelectionCanvas() = default;
};
