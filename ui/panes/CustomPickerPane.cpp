/*
 * Shows the custom pickers as a library grid and turns clicks into loading, importing or creating
 * one. The collection comes from the custom picker manager, looked up anew for each use, and the
 * resource pane base supplies the item list and the current category. Cells carry the index of
 * their item, which the click handlers read back to find the file. A change message selects the
 * current category again so that the grid follows the library.
 */
#include "ui/panes/CustomPickerPane.h"

#include <algorithm>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PictureCell.h"
#include "ui/pickers/CustomPickerManager.h"

CTN3CustomPickerPane::CTN3CustomPickerPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
}

// Null when there is no interface, no manager under that id, or one of another type; callers test
// for it.
CTN3CustomPickerManager* CTN3CustomPickerPane::Pickers() const {
  const CTN3UIManager* ui = GetUIManager();
  return ui ? dynamic_cast<CTN3CustomPickerManager*>(
                  ui->GetManager(InterfaceManager::kCustomPickers))
            : nullptr;
}

CTN3ResourceCollection* CTN3CustomPickerPane::GetCollection() {
  CTN3CustomPickerManager* pickers = Pickers();
  return pickers ? pickers->GetCollection() : nullptr;
}

int CTN3CustomPickerPane::AddSpecialCategories() {
  return AddSpecialCategory(kRecentCategory, kRecentRowString);
}

int CTN3CustomPickerPane::BuildExtraControls() {
  BindPushButtons({kImportId, kCreateId, kMenuButtonId});
  return 0;
}

int CTN3CustomPickerPane::OnAddButton() {
  return RunPaneCommand(kAddCategoryCommand, CommandParameter());
}

int CTN3CustomPickerPane::OnCategorySelected(int id) {
  for (const int button : {kImportId, kCreateId})
    if (CTN2Control* control = FindControl(button)) control->SetActive(id != kRecentCategory, 1, 0);
  return 0;
}

// The capture frame finds the category's user folder by the category's id.
int CTN3CustomPickerPane::CreatePicker() {
  const int category = GetCurrentCategory();
  // Ids below the first user category belong to categories that cannot take a new picker, so
  // nothing is run for them.
  if (category < kFirstUserCategory) return 0;
  CTN3ResourceCollection* collection = GetCollection();
  CTN3ResourceCategory* found = collection ? collection->FindCategoryById(category) : nullptr;
  // The folder is checked first because the command passes on only the category id.
  if (!found || !found->GetUserFolder(1)) return 0;
  return RunPaneCommand(kCreateForCategoryCommand, CommandParameter::Integer(category));
}

// A picture that has gone since the list was made leaves an inactive cell.
CWidget* CTN3CustomPickerPane::CreateItemWidget(int, int index, CWidget* parent) {
  const tCFRef* item = GetItemReference(index);
  if (!item) return nullptr;
  CWidget* cell = CCoWidget::CreateFromResource(kItemId, nullptr, nullptr);
  if (!cell) return nullptr;
  // Ownership changes here: a cell the parent refused is still ours and is deleted directly, while
  // after a successful add it must be removed through the parent, as in the failure branch below.
  if (parent->AddChild(cell, 0)) {
    delete cell;
    return nullptr;
  }
  if (!item->Exists()) {
    // The cell stays in place, so later cells keep the indexes of their items.
    cell->SetActive(0);
  } else if (FillPictureCell(cell, *item, kItemPictureId, kItemNameId)) {
    parent->DeleteChild(cell, 0);
    return nullptr;
  }
  if (CTN3ResourceCollection* collection = GetCollection();
      collection && collection->IsBuiltInFile(item))
    ShowBuiltInMark(cell, kBuiltInMark);
  return cell;
}

int CTN3CustomPickerPane::OnControlClicked(CTN2Control* control, int64_t payload) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget) return 0;
  CTN3CustomPickerManager* pickers = Pickers();
  // Grid cells are recognised by widget id before the buttons are told apart by control id.
  if (widget->GetId() == kItemId) {
    const int count = GetItemReferenceCount();
    // The stored index is clamped to the present list, which may have shrunk: with 5 items, 7
    // becomes 4 and -1 becomes 0. An empty list is handled apart, since clamp needs an upper bound
    // not below the lower.
    const tCFRef* item =
        count
            ? GetItemReference(std::clamp(static_cast<int>(widget->GetUserValue(0)), 0, count - 1))
            : nullptr;
    if (pickers && item) pickers->LoadPicker(item);
    return kResultHandled;
  }
  switch (control->GetControlId()) {
    case kImportId:
      if (pickers) pickers->ImportPicker(GetCurrentCategory());
      return kResultHandled;
    case kCreateId:
      CreatePicker();
      return kResultHandled;
    case kMenuButtonId:
      ShowCommandMenu(kPaneMenu);
      return kResultHandled;
    default:
      break;
  }
  // Clicks on other controls go to the base pane.
  return CTN3ResourcePane::OnControlClicked(control, payload);
}

int CTN3CustomPickerPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (widget && widget->GetId() == kItemId) ShowItemMenu(static_cast<int>(widget->GetUserValue(0)));
  return 0;
}

// The menu's create entry makes the picker in the shown category; from a
// special category the command makes it in the library's user root.
int CTN3CustomPickerPane::OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                             int) {
  if (code == CTN3MenuManager::kMessageMenuChoice) {
    // All three must hold: this pane's menu, its create entry and a user category. Otherwise 0
    // leaves the choice unhandled here.
    if (CTN3MenuManager::MenuIdOfSender(sender) != kPaneMenu ||
        static_cast<int>(payload) != kCreateEntry || GetCurrentCategory() < kFirstUserCategory)
      return 0;
    CreatePicker();
    return kResultHandled;
  }
  // A payload of -1 concerns every category; any other value names one, and the grid is rebuilt
  // only if that one is shown. With category 12 selected, payloads -1 and 12 reselect it and 13
  // does nothing.
  if (code == kPickersChanged &&
      (payload == -1 || static_cast<int32_t>(payload) == GetCurrentCategory()))
    SelectCategory(GetCurrentCategory(), 1);
  return 0;
}
