#pragma once
#include "framework/base/Geometry.h"

class CImage;
class CImage16;
class CLayerBase;
class CLayerManager;
class CLayerRecorder;
class CWidget;
struct SResizeRequest;

// What the layer stack and the undo records need of the canvas that owns
// them; the canvas, which lives above both, implements it.
class CLayerCanvas {
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // New stores for the size, the layers left as they are: 0 or the
  // failure. The replay of a resize puts the layers back itself.
  virtual int SetSize(int width, int height) {
    (void)width;
    (void)height;
    return 6;
  }
  // The whole painting at the request's size, recorded for undo when
  // asked: 0 or the failure.
  virtual int Resize(const SResizeRequest& request, int recordUndo) {
    (void)request;
    (void)recordUndo;
    return 6;
  }
  // One element per cell: high byte 255 minus the selection coverage.
  virtual CImage16* GetSelectionMask() = 0;
  // 1 while a selection is in force.
  virtual int GetSelectionMode() const = 0;
  virtual CLayerManager* GetLayerManager() = 0;
  // Where the stack writes its undo records; null while nothing records.
  virtual CLayerRecorder* GetLayerRecorder() = 0;
  // The view that shows the canvas; null while it has none.
  virtual CWidget* GetWidget() const = 0;
  // The part of the canvas its view shows, in canvas cells: the bounding
  // box of the view widget's corners, clipped to the canvas. Empty while
  // there is no view.
  virtual tCRectF GetVisibleArea() const { return {}; }
  // Redraws the window area the layer covers: 0 or the render's failure.
  virtual int RedrawLayerArea(CLayerBase* layer) {
    (void)layer;
    return 0;
  }
  // Dirty bookkeeping for a redraw of changed cells: the pending spans
  // forgotten, then cells x0 <= x < x1, y0 <= y < y1 marked for it.
  virtual void ResetDirtySpans() {}
  virtual void MarkDirtyRect(int x0, int y0, int x1, int y1) {
    (void)x0;
    (void)y0;
    (void)x1;
    (void)y1;
  }
  // Composes the marked cells and repaints the rectangle (inclusive right
  // and bottom edges) on screen, widening the current layer's changed
  // area: 0 or the render's failure.
  virtual int RenderDirtyAndRedraw(const tCRect& rect) {
    (void)rect;
    return 0;
  }
  // Redraws the whole view, presenting it when asked.
  virtual void RedrawView(int present) { (void)present; }
  // The selection flag a replayed selection step leaves, with its outline
  // rebuilt over the whole mask, or cleared when nothing is selected.
  virtual void ShowSelectionState(int active) { (void)active; }
  // 1 for a preview canvas, whose changes no script records.
  virtual int IsProxy() const { return 0; }
  // 1 while painting into the canvas is blocked.
  virtual int IsPaintBlocked() const { return 0; }
  // Re-renders the composite (a negative index: every layer); 0 or the
  // render's failure.
  virtual int RenderLayers(int index) {
    (void)index;
    return 0;
  }
  // The composite image of the canvas's size; null without one.
  virtual CImage* GetCompositeImage() const { return nullptr; }
  // Renders the layer alone into the composite, lit, fully visible and
  // opaque, without paper: 0 or the render's failure (10 without a
  // renderer behind the canvas).
  virtual int RenderFilterSource(int index) {
    (void)index;
    return 10;
  }
  // The view: canvas cells to window pixels and back (unchanged without a
  // view), its zoom (window pixels per cell) and rotation in turns.
  virtual tCPointF CanvasToWindow(tCPointF point) const { return point; }
  virtual tCPointF WindowToCanvas(tCPointF point) const { return point; }
  virtual float GetZoom() const { return 1.0f; }
  virtual float GetRotation() const { return 0.0f; }
  // Repaints the screen area of a rectangle in zoomed canvas units,
  // presenting the window when asked.
  virtual void RedrawRect(const tCRect& rect, int present) {
    (void)rect;
    (void)present;
  }

 protected:
  ~CLayerCanvas() = default;
};
