/*
 * Shows the files of the grain collection as a grid of picture cells and keeps track of the one
 * picked. The base pane asks for the collection, the category rows and each cell through the
 * overrides, and clicks come back through OnControlClicked, which reads the item index from the
 * cell's user value and hands it to ChooseGrain. The choice lives in the reference behind
 * GetSelectedItem and is compared by path, so new cells and cells already on screen are coloured
 * from the same source.
 */
#include "ui/panes/GrainPane.h"

#include <algorithm>

#include "content/library/CanvasPresetManager.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PictureCell.h"

CTN3GrainPane::CTN3GrainPane() {
  m_layoutId = kPaneId;
  m_stateTag = 0;
  m_modal = 1;
  m_releaseAfterClose = 1;
}

CTN3CanvasPresetManager* CTN3GrainPane::Presets() const {
  const CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetCanvasPresetManager() : nullptr;
}

CTN3ResourceCollection* CTN3GrainPane::GetCollection() {
  CTN3CanvasPresetManager* presets = Presets();
  return presets ? presets->GetGrainCollection() : nullptr;
}

int CTN3GrainPane::AddSpecialCategories() {
  return AddSpecialCategory(kRecentCategory, kRecentRowString);
}

int CTN3GrainPane::BuildExtraControls() {
  BindPushButtons({kImportId, kMenuButtonId});
  return 0;
}

int CTN3GrainPane::OnAddButton() { return RunPaneCommand(kAddCategoryCommand, CommandParameter()); }

int CTN3GrainPane::OnCategorySelected(int id) {
  // Import puts its grain into the current category, so the button is inactive while the recent
  // row is selected.
  if (CTN2Control* import = FindControl(kImportId)) import->SetActive(id != kRecentCategory, 1, 0);
  return 0;
}

CWidget* CTN3GrainPane::CreateItemWidget(int, int index, CWidget* parent) {
  const tCFRef* item = GetItemReference(index);
  if (!item) return nullptr;
  CWidget* cell = CCoWidget::CreateFromResource(kItemId, nullptr, nullptr);
  if (!cell) return nullptr;
  // A nonzero result means the parent did not take the cell, which is then deleted here. Once it
  // is taken, a later failure has to go through DeleteChild instead.
  if (parent->AddChild(cell, 0)) {
    delete cell;
    return nullptr;
  }
  // A grain that cannot be read is left out of the grid.
  if (FillPictureCell(cell, *item, kItemPictureId, kItemNameId)) {
    parent->DeleteChild(cell, 0);
    return nullptr;
  }
  if (CTN3ResourceCollection* collection = GetCollection();
      collection && collection->IsBuiltInFile(item))
    ShowBuiltInMark(cell, kBuiltInMark);
  const tCFRef* chosen = GetSelectedItem();
  const bool isChosen = chosen && chosen->IsSet() && chosen->GetPath() == item->GetPath();
  if (auto* coloured = dynamic_cast<CCoWidget*>(cell); coloured && isChosen)
    coloured->SetColour(CategoryRowColour(PanelTint()), 0);
  return cell;
}

// Recolours the cells in place without rebuilding the grid. Cells that are not chosen are set back
// to white, which also clears the previous choice.
void CTN3GrainPane::MarkChosen() {
  const tCFRef* chosen = GetSelectedItem();
  const uint32_t colour = CategoryRowColour(PanelTint());
  for (const auto& button : GetItemButtons()) {
    auto* cell = dynamic_cast<CCoWidget*>(button->GetWidget());
    if (!cell) continue;
    const tCFRef* item = GetItemReference(static_cast<int>(cell->GetUserValue(0)));
    const bool isChosen = chosen && item && chosen->GetPath() == item->GetPath();
    cell->SetColour(isChosen ? colour : 0xFFFFFFFFu, 0);
  }
}

int CTN3GrainPane::ChooseGrain(int index) {
  if (!Presets() || GetItemReferenceCount() == 0) return 0;
  // The count was tested above because clamp needs an upper bound that is not below zero. With 5
  // grains, index 9 becomes 4 and index -1 becomes 0.
  const tCFRef* item = GetItemReference(std::clamp(index, 0, GetItemReferenceCount() - 1));
  tCFRef* chosen = GetSelectedItem();
  if (!item || !chosen) return 0;
  *chosen = *item;
  if (CTN3ResourceCollection* collection = GetCollection()) collection->AddRecentItem(item, 1);
  MarkChosen();
  if (GetWidget()) GetWidget()->Present();
  return 0;
}

int CTN3GrainPane::OnControlClicked(CTN2Control* control, int64_t payload) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget) return 0;
  // Grid cells share one widget id and differ by their user value, while the fixed buttons are
  // told apart by control id.
  if (widget->GetId() == kItemId) {
    ChooseGrain(static_cast<int>(widget->GetUserValue(0)));
    return kResultHandled;
  }
  switch (control->GetControlId()) {
    case kImportId:
      if (CTN3CanvasPresetManager* presets = Presets())
        presets->ImportPaperGrain(GetCurrentCategory());
      return kResultHandled;
    case kMenuButtonId:
      ShowCommandMenu(kPaneMenu);
      return kResultHandled;
    default:
      break;
  }
  return CTN3ResourcePane::OnControlClicked(control, payload);
}

int CTN3GrainPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (widget && widget->GetId() == kItemId) ShowItemMenu(static_cast<int>(widget->GetUserValue(0)));
  return 0;
}

int CTN3GrainPane::OnPaneControlEvent(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  // The payload is the category that changed. With category 7 on screen, a notice for 7 reloads
  // the grid and one for 8 does nothing.
  if (code == kGrainsChanged && static_cast<int32_t>(payload) == GetCurrentCategory())
    SelectCategory(GetCurrentCategory(), 1);
  return 0;
}
