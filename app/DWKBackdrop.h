#pragma once
#include "paint/canvas/SelectionBackdrop.h"

// The main window's backdrop. Its canvas widget fills the client area and
// takes the pointer, wheel, key and tick events that the canvas view works
// from; in front of it the transform overlay's widget, as large, takes the
// keys and the wheel while a transform is shown. The interface's widget
// tree joins it once its widget data is read.
// Each new size brings a blank selection outline bitmap.
class CDWKBackdrop : public CSelectionBackdrop {
 public:
  CDWKBackdrop();
  // Owned by the backdrop's tree.
  CWidget* GetCanvasWidget() const { return m_canvasWidget; }
  CWidget* GetOverlayWidget() const { return m_overlayWidget; }
  static constexpr int kOverlayWidgetId = 100912;

 private:
  CWidget* m_canvasWidget = nullptr;
  CWidget* m_overlayWidget = nullptr;
};
