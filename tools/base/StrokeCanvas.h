#pragma once
#include <memory>

#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/PixelARGB.h"

class CCanvasTracing;
class CLayer;
struct SRenderLight;
struct SStrokeTarget;

// What a stroke needs of the canvas it paints: the view, the dirty spans
// and their redraw, the undo blocks, the stencils, and the pen samples the
// stroke loop reads itself. The canvas, which lives above the tools,
// implements it.
class CStrokeCanvas {
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual float GetZoom() const = 0;
  // In turns.
  virtual float GetRotation() const = 0;
  // A point of the window (root coordinates) in canvas cells; a canvas
  // without a view takes window points as cells.
  virtual tCPointF WindowToCanvas(tCPointF point) const { return point; }
  // A canvas point where the view shows it; without a view, unchanged.
  virtual tCPointF CanvasToWindow(tCPointF point) const { return point; }
  // The tracing image tools may take their colour from; null for none.
  virtual const CCanvasTracing* GetStrokeTracing() const { return nullptr; }
  // 1 for a preview canvas, which paints demonstration strokes.
  virtual int IsProxy() const = 0;
  // 1 once a demonstration stroke has run past its time budget.
  virtual int IsPreviewOverBudget() const { return 0; }

  // Rows top..bottom gain the columns left..right (inclusive, within the
  // canvas) as dirty.
  virtual void AddDirtySpan(int left, int top, int right, int bottom) = 0;
  virtual void ResetDirtySpans() = 0;
  // Composes the dirty spans inside rect and shows them; 0 or a failure.
  virtual int RenderAndInvalidate(const tCRect& rect, int present) = 0;

  // The fills widen these themselves, under the tool's lock: each row's
  // dirty span (first and last column, inclusive; one entry per canvas
  // row, (INT_MAX, -1) when clean), the dirty rows and the dirty columns.
  virtual int* GetRowSpanFirst() = 0;
  virtual int* GetRowSpanLast() = 0;
  virtual void AddDirtyRows(int first, int last) = 0;
  virtual void AddDirtyColumns(int x0, int x1) = 0;
  // The open undo step saves the 16 x 16 blocks of the target's layer that
  // the rectangle touches, each once.
  virtual void RecordUndoArea(const SStrokeTarget& target, const tCRect& rect) = 0;
  // With more than one layer in the stack, merged receives a new layer of
  // the current layer's size with every layer composed into it, for a fill
  // that reads the painting as shown; otherwise it stays empty. 0; 5 when
  // the layer cannot be allocated, else the sizing's or the merge's
  // failure, merged then empty.
  virtual int MergeAllLayers(std::unique_ptr<CLayer>* merged) = 0;
  // Shows through where paint is lost on a layer that keeps its alpha.
  virtual PixelARGB GetPaperColour() const = 0;
  // The renderer's lights, with which overlays shade what they draw over
  // the view; null without a renderer.
  virtual const tCArray<SRenderLight>* GetPaintLights() const { return nullptr; }

  virtual int StencilsActive() const = 0;
  // The positions the stencils allow for a point: 0 or a failure code.
  virtual int ConstrainPointToStencils(const SStrokePoint& point, tCArray<tCPointF>* positions) = 0;
  virtual void OnStrokeStartStencils(const SStrokePoint& point) = 0;

  // The offset from screen pixels to the window pixels the view maps:
  // added to a mouse sample, which comes in screen pixels.
  virtual tCPointF GetWidgetOrigin() = 0;
  // A sample in widget coordinates: its pressure when it came from the mouse
  // after the stroke began, for the tool of this id.
  virtual float GetLaterMousePressure(int toolId) = 0;
  // The sample is shown (the backdrop's cursor follows it) and then moved
  // from widget to canvas coordinates.
  virtual void ReportPointerSample(const SPenSample& sample) = 0;
  virtual void WindowToCanvasInPlace(SPenSample* sample) = 0;
  // The cursor after a pass of the stroke loop; notPainted 1 when it
  // painted nothing.
  virtual void UpdateCursor(const SPenSample& sample, int notPainted) = 0;

 protected:
  ~CStrokeCanvas() = default;
};
