#pragma once
#include "paint/canvas/SelectionBackdrop.h"

// The main window's backdrop. Its canvas widget fills the client area and
// takes the pointer, wheel, key and tick events that the canvas view works
// from; the interface's widget tree joins it once its widget data is read.
// Each new size brings a blank selection outline bitmap.
class CDWKBackdrop : public CSelectionBackdrop {
 public:
  CDWKBackdrop();
  // A new size keeps the painting where it was on screen: the view moves
  // as far as the canvas widget moved, which also builds the selection's
  // outline into the new bitmap.
  int SetSize(float width, float height, int present) override;
  // Owned by the backdrop's tree.
  CWidget* GetCanvasWidget() const { return m_canvasWidget; }

 private:
  CWidget* m_canvasWidget = nullptr;
};
