/*
 * Fills in a popup menu request for a control's choices and hands it to the menu manager.
 */
#include "ui/kit/ChoiceMenu.h"

#include "framework/base/Array.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"

void OpenChoiceMenu(CTextList* list, int32_t listId, std::optional<int> checkedValue,
                    tCCmdTarget* requester) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus || !list) return;
  // Stays empty without a checked value, so no entry is marked; being a local, it is gone once
  // this call returns.
  tCArray<int> checked;
  if (checkedValue && checked.Add(*checkedValue) != 0) return;
  CTN3MenuInfo request;
  request.prebuiltMenu = list;
  request.descriptionId = listId;
  request.checkedIds = &checked;
  request.keepCheckedIds = 1;
  menus->ShowPopupMenu(&request, requester);
}
