#pragma once

#include "framework/base/Geometry.h"

class CImageBase;
class CLayerCanvas;
class CWidget;

// What the layer stack asks of a text layer (kind 4), whose class lives with
// the text layers above the stack.
class CTextLayerAccess {
 public:
  // 1 while its text is being edited on the canvas.
  virtual int IsEditing() const = 0;
  // Collapses the selection and leaves editing: the layer is no longer the
  // one being typed into.
  virtual void EndEditing() = 0;
  // The editing widget's answer whether it can paste now.
  virtual int CanPasteText() = 0;
  // Undo and redo while the text is edited: the edited text and the text
  // as editing began change places, so a second call restores the first.
  virtual void SwapWithSnapshot() = 0;
  // Starts (non-zero) or ends (0) editing on the canvas.
  virtual void SetEditing(int editing) = 0;
  // Redraws the lines of the selection, with the caret when asked.
  virtual void RedrawSelectedLines(int withCaret) = 0;
  // The clipboard's text into the text, replacing the selection.
  virtual int PasteText() = 0;
  virtual int CopyText() = 0;
  virtual int CutText() = 0;
  // 1 when the record last read held a text that could not be decoded:
  // the layer then has no text, and its paint copy is what is left of it.
  virtual int HasUnreadableText() const { return 0; }
  // While edited: the caret and selection over a drawn rectangle of the
  // view's window image (window pixels): 0, or 5 when it cannot be locked.
  virtual int DrawEditOverlay(CLayerCanvas* canvas, const tCRect* band, CImageBase* image) {
    (void)canvas;
    (void)band;
    (void)image;
    return 0;
  }
  // One application tick of the caret's blink: 0.
  virtual int TickCaret() { return 0; }
  // A press of the canvas on the layer at a window point: 2 when the layer
  // took it, 0 to leave it to the canvas, else a failure.
  virtual int HandleCanvasPress(CWidget* canvasWidget, CWidget** handled, tCPoint point) {
    (void)canvasWidget;
    (void)handled;
    (void)point;
    return 0;
  }
  // 1 when the window point lies on the text's box, grown by 12 pixels.
  virtual int HitTestBox(tCPoint windowPoint) {
    (void)windowPoint;
    return 0;
  }
  // A new text starts with its first baseline at the canvas point.
  virtual void PlaceTextAt(tCPointF canvasPoint) { (void)canvasPoint; }
  virtual int BeginEditing() { return 0; }

 protected:
  ~CTextLayerAccess() = default;
};
