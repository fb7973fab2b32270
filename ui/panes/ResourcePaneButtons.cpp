// The buttons a library pane adds under its grid, and the menu of
// commands that one of them opens.
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/ResourcePane.h"

// Puts a push button control on each listed widget found under the content root and labels it with
// the pane text of the same id. Ids without a widget are skipped. A widget that cannot be bound is
// hidden, so no button stays on screen that would not respond.
void CTN3ResourcePane::BindPushButtons(std::initializer_list<int> ids) {
  CWidget* root = Content();
  if (!root) return;
  for (const int id : ids) {
    CWidget* widget = root->FindChildById(id);
    if (!widget) continue;
    if (auto* button = m_controls.Bind<CTN3PushButton>(widget, this, 0, id))
      button->SetLabelTextAndFit(PaneText(id), 0);
    else
      widget->SetVisible(0, 0);
  }
}

// The category current at this moment travels with the menu as custom data, so a command chosen
// there can tell which category it was opened for. Without a menu manager nothing is shown and 0
// comes back.
int CTN3ResourcePane::ShowCommandMenu(int menu) {
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return 0;
  CTN3MenuInfo request;
  request.descriptionId = menu;
  CTN3MenuCustomData category;
  category.key = static_cast<int32_t>(CTN3UIManager::kGroupMenuKey);
  category.value = GetCurrentCategory();
  request.customData.Add(category);
  return menus->ShowPopupMenu(&request, this);
}

int CTN3ResourcePane::RunPaneCommand(uint32_t command, const CommandParameter& parameter) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, this) : kResultCreateFailed;
}
