// Right drags of a stencil: past a few pixels of travel it moves (Shift
// keeps the longer axis), turns with Control and scales with Alt; Alt and
// Shift together remove it. A click without travel asks for its menu.
#include <cstdlib>

#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilPointer.h"
#include "framework/app/AppBase.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/command/CommandParameter.h"
#include "framework/text/TextList.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr float kDragThreshold = 4.0f;
constexpr uint32_t kCommandRemoveSpecificStencil = 0xB2DFA179u;
// Ends the loop for the removal; never a result of its own.
constexpr int kStopForRemoval = -1;

struct SRightLoop {
  CTN3FrisketManager* manager;
  CTN3FrisketManager::SStencilDrag* drag;
  bool dragging = false;
  bool removing = false;
};

int RightStep(intptr_t data, CWidget* widget) {
  auto& loop = *reinterpret_cast<SRightLoop*>(data);
  CTN3FrisketManager::SStencilDrag& drag = *loop.drag;
  drag.stencil->RestartPinFade();
  const tCPointF point = StencilPointerInWindow(widget);
  if (!loop.dragging) {
    if (std::abs(point.x - drag.press.x) <= kDragThreshold &&
        std::abs(point.y - drag.press.y) <= kDragThreshold)
      return 0;
    loop.dragging = true;
    drag.press = point;
    // The undo step goes out as the drag starts, whatever it changes.
    drag.changed = true;
    loop.manager->SendToBackbone(CTN3FrisketManager::kMessageWillChange, loop.manager,
                                 PayloadOf(drag.stencil));
  }
  CAppBase* app = GetApp();
  const bool shift = app && app->IsShiftDown();
  const bool control = app && app->IsControlDown();
  const bool alt = app && app->IsAltDown();
  // What the right button does, as the left drag's keys would ask it.
  CTN3FrisketManager::SDragKeys keys;
  if (control) {
    keys.control = true;
    keys.shift = shift;
  } else if (alt && shift) {
    loop.removing = true;
    return kStopForRemoval;
  } else if (alt) {
    keys.alt = true;
  } else {
    keys.space = true;
    keys.shift = shift;
  }
  return loop.manager->DragPass(drag, point, keys);
}

}  // namespace

int CTN3FrisketManager::OnStencilRightDown(CFrisketWidget* stencil, CWidget** receiver) {
  CursorStateSaver cursors;
  cursors.Save();
  const auto finish = [&](int result) {
    cursors.Restore();
    return result;
  };
  if (!m_canvas || !stencil || IndexOf(stencil) < 0) return finish(0);
  CursorShowGuard shown;
  shown.Begin();
  if (receiver) *receiver = stencil;
  SStencilDrag drag;
  if (!BeginStencilDrag(drag, stencil, StencilPointerInWindow(stencil), -1, 0)) {
    shown.End();
    return finish(0);
  }
  const CWidgetWatch watch(stencil);
  SRightLoop loop{this, &drag};
  const auto data = reinterpret_cast<intptr_t>(&loop);
  CModalPointerLoop::SEnd ended =
      CModalPointerLoop::Run(stencil, CModalPointerLoop::kRightButton, &RightStep, data);
  // The release, or its loss, counts where the pointer is now.
  if (!ended.result && watch.IsAlive()) ended.result = RightStep(data, stencil);
  shown.End();
  if (!watch.IsAlive()) return finish(0);
  if (loop.removing) {
    if (CTN3UIManager* ui = GetUIManager())
      ui->ExecuteCommand(kCommandRemoveSpecificStencil,
                         CommandParameter::Integer(PayloadOf(stencil)), this);
    return finish(0);
  }
  if (!loop.dragging) {
    drag.changed = false;
    EndStencilDrag(drag);
    ShowStencilMenu(stencil);
    return finish(0);
  }
  return finish(EndStencilDrag(drag));
}

int CTN3FrisketManager::ShowStencilMenu(CFrisketWidget* stencil) {
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!stencil || !menus) return 0;
  // Rulers have their units besides what every stencil has.
  const int list = stencil->shape == CFrisketWidget::kShapeRuler ? CFrisketWidget::kContextMenu
                                                                  : CFrisketWidget::kPaneMenu;
  CTN3MenuInfo request;
  request.descriptionId = list;
  request.prebuiltMenu = CTextList::FindOrLoad(list, nullptr, nullptr, nullptr);
  tCArray<int> checked;
  tCArray<int> disabled;
  stencil->MenuStates(checked, disabled);
  request.checkedIds = &checked;
  request.disabledIds = &disabled;
  // The stencil hears the choice through this manager.
  return menus->ShowPopupMenu(&request, TakeRequestsFor(stencil));
}
