#pragma once
#include "framework/widgets/Backdrop.h"

// The main window's backdrop. Its canvas widget fills the client area and
// takes the pointer, wheel, key and tick events that the canvas view works
// from; the interface's widget tree joins it once its widget data is read.
class CDWKBackdrop : public CBackdrop {
 public:
  CDWKBackdrop();
  // Owned by the backdrop's tree.
  CWidget* GetCanvasWidget() const { return m_canvasWidget; }

 private:
  CWidget* m_canvasWidget = nullptr;
};
