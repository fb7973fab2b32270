/*
 * Hands the pane code a function that asks the menu manager for the frame menu as a popup, and
 * that does nothing while there is no manager.
 */
#include "ui/kit/PaneFrameMenuBinding.h"

#include "framework/text/TextList.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFrameMenuOpener.h"
#include "ui/manager/UIManager.h"

namespace {

// At the pointer; a description that cannot be loaded opens nothing.
void OpenFrameMenu(CTN3Pane* pane, tCArray<int>& disabled) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  // The list found here is only tested for; the request names it by its id.
  if (!menus || !CTextList::FindOrLoad(CTN3Pane::kFrameMenuId, nullptr, nullptr, nullptr)) return;
  CTN3MenuInfo request;
  request.descriptionId = CTN3Pane::kFrameMenuId;
  request.disabledIds = &disabled;
  menus->ShowPopupMenu(&request, pane);
}

}  // namespace

void RegisterPaneFrameMenu() { SetPaneFrameMenuOpener(OpenFrameMenu); }
