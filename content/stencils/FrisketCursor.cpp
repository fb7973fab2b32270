// The pointer a stencil asks for while it lies under it: a ruler's ends
// keep the arrow, and the keys and tools that would move, turn or scale it
// show what a press would do.
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilPointer.h"
#include "framework/app/AppBase.h"
#include "ui/kit/CursorCodes.h"

namespace {

constexpr int kSpaceKey = 32;

}  // namespace

int CFrisketWidget::ChooseCursor(int tool, int space, int control, int alt, int overRulerEnd) {
  if (overRulerEnd) return cursor_code::kPlainPointer;
  if (space || tool == CTN3FrisketManager::kMoveTool) return cursor_code::kMove;
  if (control || tool == CTN3FrisketManager::kRotateTool) return cursor_code::kRotate;
  if (alt || tool == CTN3FrisketManager::kScaleTool) return cursor_code::kScale;
  return cursor_code::kNoWish;
}

int CFrisketWidget::AnswerCursorQuery(int32_t* code) {
  if (!code) return 0;
  int32_t tool = 0;
  QueryBackbone(CCanvas::kMessageToolId, this, PayloadOf(&tool));
  const tCPointF pointer = StencilPointerInWindow(this);
  const tCPoint own{static_cast<int>(pointer.x) - GetFrame().left,
                    static_cast<int>(pointer.y) - GetFrame().top};
  CAppBase* app = GetApp();
  const int answer = ChooseCursor(tool, app && app->IsKeyDown(kSpaceKey),
                                  app && app->IsControlDown(), app && app->IsAltDown(),
                                  HitRulerEnd(own) >= 0);
  if (answer != cursor_code::kNoWish && answer != cursor_code::kPlainPointer) RestartPinFade();
  *code = answer;
  return 0;
}
