/*
 * Builds a default request around a bare description id and passes it to the full overload, which
 * looks up the menu manager on each call and forwards the request.
 */
#include "ui/preferences/PopupMenuAtCursor.h"

#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"

void ShowPopupMenuAtCursor(const CTN3MenuInfo& request, tCCmdTarget* requester) {
  CTN3UIManager* manager = GetUIManager();
  if (CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr)
    menus->ShowPopupMenu(&request, requester);
}

void ShowPopupMenuAtCursor(int32_t descriptionId, tCCmdTarget* requester) {
  CTN3MenuInfo request;
  request.descriptionId = descriptionId;
  ShowPopupMenuAtCursor(request, requester);
}
