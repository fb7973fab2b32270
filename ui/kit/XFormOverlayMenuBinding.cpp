/*
 * Registers a presenter that passes the transform overlay's prepared entries, with its checked and
 * disabled ids, to the interface's menu manager as a popup menu request.
 */
#include "ui/kit/XFormOverlayMenuBinding.h"

#include "tools/base/XFormOverlayManager.h"
#include "tools/base/XFormOverlayMenu.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"

namespace {

// At the pointer, with the entries the overlay prepared.
int OpenOverlayMenu(CTextList* entries, tCArray<int>* checked, tCArray<int>* disabled,
                    tCCmdTarget* requester) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  // Without an interface manager, a menu manager or entries, no menu opens and the result is 0.
  if (!menus || !entries) return 0;
  CTN3MenuInfo request;
  request.prebuiltMenu = entries;
  request.descriptionId = CXFormOverlayManager::kMenuId;
  request.checkedIds = checked;
  request.disabledIds = disabled;
  return menus->ShowPopupMenu(&request, requester);
}

}  // namespace

void RegisterXFormOverlayMenu() { SetXFormMenuPresenter(OpenOverlayMenu); }
