#pragma once
#include "canvas/SelectionBackdrop.h"
#include "framework/app/Timer.h"

class CTN2CursorManager;

// The main window's backdrop. Its widget tree comes from the widget
// resource "Tintora"; in it the canvas widget (id 5) fills the client area
// and takes the pointer, wheel, key and tick events that the canvas view
// works from; in front of it the transform overlay's widget, as large,
// takes the keys and the wheel while a transform is shown. Each new size
// brings a blank selection outline bitmap.
class CDWKBackdrop : public CSelectionBackdrop {
 public:
  static constexpr tChar kResourceName[] = u"Tintora";
  static constexpr int kOverlayWidgetId = 100912;
  // Sets the state of the overlay the backdrop shows over the painting.
  static constexpr uint32_t kMessageOverlayState = 0xFF001076u;

  // Reads the tree from the application's resource file: 0, the load's
  // failure, or 22 when the tree holds no canvas widget.
  int LoadInterface();
  // A new size keeps the painting where it was on screen: the view moves
  // as far as the canvas widget moved, which also builds the selection's
  // outline into the new bitmap.
  int SetSize(float width, float height, int present) override;
  // Owned by the backdrop's tree; null until the tree holds them.
  CWidget* GetCanvasWidget();
  CWidget* GetOverlayWidget();
  // Over the canvas the canvas keeps the pointer's image up to date; over
  // the rest of the window the backdrop asks for it on every move.
  int DispatchMouseMove(CWidget** handled, tCPoint point) override;
  // Not owned; null for none.
  void SetCursorManager(CTN2CursorManager* cursors) { m_cursors = cursors; }
  int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  // A click while the overlay shows takes it away: its timer starts again
  // and the window repaints. Nothing while no overlay shows.
  void DismissOverlay();
  int GetOverlayState() const { return m_overlayState; }
  const CTimer& GetOverlayTimer() const { return m_overlayTimer; }

 private:
  CTN2CursorManager* m_cursors = nullptr;
  int m_overlayState = 0;
  CTimer m_overlayTimer;
};
