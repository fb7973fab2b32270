// Showing the pointer image that the cursor query answers.
#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/widgets/Backdrop.h"
#include "ui/kit/CursorManager.h"

namespace {

CBackdrop* MainWindowBackdrop() {
  CWinWindow* main = GetMainWindow();
  // Null also when the main window's backdrop is not a CBackdrop; UpdateCursor then does nothing.
  return main ? dynamic_cast<CBackdrop*>(main->GetBackdrop()) : nullptr;
}

}  // namespace

// The suspended flag is set before the update and the shape is cleared after it. Callers compare
// the answer with kOutlineNotShown to decide whether lastPenDown starts again from 0.
int CTN2CursorManager::OutlineOff(const SPenSample* sample, int redraw) {
  outline.suspended = 1;
  const int updated = UpdateOutline(sample, redraw);
  // Its area is invalidated; nothing is left to draw there until an update
  // shows an outline again.
  outline.shape = outline_shape::kNone;
  return updated;
}

void CTN2CursorManager::UpdateCursor(CWidget* target, const SPenSample* sample, int redraw) {
  CBackdrop* backdrop = MainWindowBackdrop();
  CAppBase* app = GetApp();
  if (!backdrop || !app) return;
  // Recorded before the early returns below, so it stays right for a null target and during a
  // drag.
  pointerOverView = target && target == HostWidget();
  if (!target) {
    if (cursorCode == cursor_code::kOutline && OutlineOff(sample, 1) == kOutlineNotShown)
      lastPenDown = 0;
    cursorCode = cursor_code::kPlainPointer;
    if (app->IsCustomCursorVisible()) app->HideCustomCursor();
    if (!app->IsSystemCursorVisible()) app->ShowSystemCursor();
    return;
  }
  app->UpdateCustomCursor();
  // The pointer moving on while a drag shapes the selection's marquee or
  // lasso leaves the shape on the screen until the drag ends it.
  if (DraggingSelectionShape()) return;
  CursorCode code = cursor_code::kPlainPointer;
  // The local's address travels as the payload, so whoever answers writes straight into code. If
  // no one does, it remains the plain pointer.
  QueryBackdrop(kQueryCursor, target, PayloadOf(&code));
  if (code == cursor_code::kNoWish) code = cursor_code::kPlainPointer;
  // cursorCode is left at kOutline here, so that ShowCode still sees which image it is replacing.
  if (cursorCode == cursor_code::kOutline && code != cursor_code::kOutline) {
    OutlineOff(sample, redraw);
    outline.shape = code;
  }
  ShowCode(backdrop, code, sample, redraw);
}

bool CTN2CursorManager::DraggingSelectionShape() const {
  if (outline.shape != outline_shape::kEllipseMarquee && outline.shape != outline_shape::kLasso)
    return false;
  CAppBase* app = GetApp();
  // Either device can drive the drag: the pen, or the left mouse button when no pen is down.
  return PenDown() || (app && app->IsLeftButtonDown());
}

// Brings the system cursor, the custom cursor and the outline into line with the code. Most cases
// set cursorCode themselves; only an outline that could not be shown goes on with a different code
// to the last step.
void CTN2CursorManager::ShowCode(CBackdrop* backdrop, CursorCode code, const SPenSample* sample,
                                 int redraw) {
  CAppBase* app = GetApp();
  switch (code) {
    case cursor_code::kPlainPointer:
      if (cursorCode != cursor_code::kPlainPointer) backdrop->SetCursorWidget(nullptr, tCPoint());
      if (!app->IsSystemCursorVisible()) app->ShowSystemCursor();
      cursorCode = cursor_code::kPlainPointer;
      lastPenDown = 0;
      return;
    case cursor_code::kOutline:
      // OutlineOff leaves the flag set, so it is lifted before the update tries to show an outline
      // again.
      outline.suspended = 0;
      if (UpdateOutline(sample, redraw) == kOutlineShown) {
        if (code != cursorCode) {
          app->HideCustomCursor();
          app->HideSystemCursor();
        }
        // Tested on every update and not just on a change of code, since a cursor may have become
        // visible again in between.
        if (app->IsSystemCursorVisible() || app->IsCustomCursorVisible()) backdrop->HideCursor();
        cursorCode = cursor_code::kOutline;
        return;
      }
      if (cursorCode == cursor_code::kOutline) OutlineOff(sample, 0);
      lastPenDown = 0;
      // The precise cursor stands in for the outline. Coming from the outline, code becomes 34 or
      // 41, differs from cursorCode, and is selected at the end of the method.
      code = PreciseCode();
      break;
    case cursor_code::kDocument: {
      if (cursorCode == cursor_code::kOutline && OutlineOff(sample, 1) == kOutlineNotShown)
        lastPenDown = 0;
      cursorCode = cursor_code::kDocument;
      // Type 0 is used if the backbone leaves the value unwritten.
      int32_t type = 0;
      QueryBackbone(kQueryDocumentCursorType, HostWidget(), PayloadOf(&type));
      if (app->IsCustomCursorVisible()) app->HideCustomCursor();
      if (!app->IsSystemCursorVisible()) app->ShowSystemCursor();
      if (app->GetCursorType() != type) app->SetCursorType(type);
      break;
    }
    case cursor_code::kHidden:
      backdrop->HideCursor();
      cursorCode = cursor_code::kHidden;
      break;
    default:
      if (!app->IsCustomCursorVisible()) app->ShowCustomCursor();
      if (app->IsSystemCursorVisible()) app->HideSystemCursor();
      // Visibility is restored above even for an unchanged code, but the widget is not selected
      // again.
      if (code == cursorCode) return;
      cursorCode = code;
      backdrop->SelectCursorById(code);
      backdrop->ShowCursor();
      outline.shape = outline_shape::kNone;
      outline.suspended = 1;
      break;
  }
  // An outline, marquee or lasso still on the screen goes.
  if (code != cursor_code::kOutline && outlineDrawn) OutlineOff(sample, 1);
  // Reached with a difference only by the fallback from the outline; when the precise cursor is
  // already showing, nothing is selected anew.
  if (code != cursorCode) {
    cursorCode = code;
    backdrop->SelectCursorById(code);
    backdrop->ShowCursor();
  }
}
