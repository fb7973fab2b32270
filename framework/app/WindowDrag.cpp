/*
 * Moves a window along with the pointer and reports each stage to its backdrop. The window's
 * rectangle and the pointer are noted at the start, each move is computed from that start, and the
 * end is reported with the rectangle the window then has. DragWidget polls the pointer in a loop
 * of its own, while DragWidgetStep keeps the start in static variables between calls, so step 0
 * must come before steps 1 and 2.
 */
#include "framework/app/WindowDrag.h"

#include "framework/app/AppBase.h"
#include "framework/app/AppWindowList.h"
#include "framework/app/PaletteWindow.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/app/WindowBase.h"

namespace {

CWindowBase* WindowHolding(CWidget* widget, CWindowBackdrop** backdrop = nullptr) {
  CWindowBackdrop* root = GetWidgetBackdrop(widget);
  if (backdrop) *backdrop = root;
  return root ? root->GetWindow() : nullptr;
}

int Send(uint32_t code, CWindowBase* window, tCRect rect) {
  return window->SendToBackdrop(code, window, PayloadOf(&rect));
}

int MoveBy(CWindowBase* window, const tCRect& startRect, tCPoint offset) {
  // The offset counts from the start of the drag, so moves do not add up: a start at left 100 and
  // a pointer 25 to the right give 125, however many moves came between.
  const tCRect rect = startRect + offset;
  window->SetPosition(rect.left, rect.top, true);
  return Send(CPaletteWindow::kDragMoved, window, rect);
}

int SendEnd(CWindowBase* window) {
  return Send(CPaletteWindow::kDragEnd, window, window->GetScreenRect());
}

// A tick may close the window being dragged.
bool IsStillOpen(const CWindowBase* window) {
  const tCArray<CWinWindow*>& windows = OpenWindowList();
  for (int i = 0; i < windows.GetCount(); ++i)
    if (static_cast<const CWindowBase*>(windows[i]) == window) return true;
  return false;
}

int Finish(CWidget* widget, CWidget** handled) {
  if (handled) *handled = widget;
  return 0;
}

}  // namespace

int DragWidget(intptr_t, CWidget* widget, CWidget** handled, tCPoint) {
  CAppBase* app = GetApp();
  CWindowBase* window = WindowHolding(widget);
  if (!app || !window) return 0;
  tCPoint start;
  app->GetCursorPos(start);
  const tCRect startRect = window->GetScreenRect();
  if (const int result = Send(CPaletteWindow::kDragBegin, window, startRect)) return result;
  tCPoint last = start;
  while (app->IsAnyButtonHeld()) {
    tCPoint pointer;
    app->GetCursorPos(pointer);
    if (!(pointer == last)) {
      if (const int result = MoveBy(window, startRect, pointer - start)) return result;
      last = pointer;
    }
    app->RunTickNow();
    // Only addresses are compared, so the question can be asked about a window already deleted. It
    // must come before the next use of the window.
    if (!IsStillOpen(window)) return 0;
  }
  if (const int result = SendEnd(window)) return result;
  return Finish(widget, handled);
}

int DragWidgetStep(intptr_t, CWidget* widget, CWidget** handled, tCPoint point, int step) {
  static tCPoint start;
  static tCRect startRect;
  static tCPoint last;
  CWindowBackdrop* backdrop = nullptr;
  CWindowBase* window = WindowHolding(widget, &backdrop);
  if (!window) return 0;
  // Screen coordinates stay comparable while the window moves under the pointer; local ones would
  // shift with it.
  backdrop->LocalToScreenPoint(point);
  switch (step) {
    case 0:
      start = last = point;
      startRect = window->GetScreenRect();
      if (const int result = Send(CPaletteWindow::kDragBegin, window, startRect)) return result;
      break;
    case 1:
      if (!(point == last)) {
        if (const int result = MoveBy(window, startRect, point - start)) return result;
        last = point;
      }
      break;
    case 2:
      if (const int result = SendEnd(window)) return result;
      break;
    default:
      break;
  }
  return Finish(widget, handled);
}
