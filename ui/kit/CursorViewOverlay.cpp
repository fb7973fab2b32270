// The cursor manager as the canvas view's overlay.
#include "canvas/Canvas.h"
#include "framework/app/AppBase.h"
#include "tools/base/SelectionTool.h"
#include "ui/kit/CursorManager.h"

namespace {

// The selection tool's shape kind of the lasso.
constexpr int kLassoShapeKind = 2;

}  // namespace

void CTN2CursorManager::DrawOverView(CCanvas* shown, const tCRect& rect, CImage* target) {
  if (shown != canvas) return;
  const CToolBase* tool = canvas->GetCurrentTool();
  const auto* selection = dynamic_cast<const CSelectionTool*>(tool);
  CAppBase* app = GetApp();
  // A lasso the outline draws is not drawn twice.
  if (selection && selection->GetShapeKind() == kLassoShapeKind && app &&
      !app->IsLeftButtonDown() && outline.shape != outline_shape::kLasso)
    DrawLasso(rect, target);
  DrawOutline(rect, target);
}

void CTN2CursorManager::UpdateViewCursor(CCanvas* shown, const SPenSample* sample, int redraw) {
  if (shown != canvas) return;
  UpdateCursor(HostWidget(), sample, redraw);
}

// The new tool starts from the old one's head, so its outline stands where
// the pointer rests; over a pod or a pane the pointer keeps its image.
void CTN2CursorManager::ViewToolChanged(CCanvas* shown) {
  if (shown != canvas || !pointerOverView) return;
  UpdateCursor(HostWidget(), nullptr, 1);
}
