/*
 * Shows one cell for each item the base pane lists and turns clicks, menu choices and library
 * notices into calls on the sticker manager. The manager is asked of the backbone anew for each
 * operation and is not stored, so each user of it first checks for null. A click reads the item's
 * index from its widget's first user value, and the index leads through the item's file reference
 * to the sheet. Failures to draw a thumbnail leave a cell without a picture, while a sheet that
 * cannot be found on opening is reported.
 */
#include "ui/panes/StickerPane.h"

#include <algorithm>
#include <new>

#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/PictureCell.h"

CTN3StickerPane::CTN3StickerPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
}

CStickerManager* CTN3StickerPane::Stickers() {
  // The answer is written through the pointer in the payload. It stays null when the query gets no
  // answer, which is how callers learn that there is no manager.
  CStickerManager* stickers = nullptr;
  QueryBackbone(CStickerManager::kQueryManager, this, PayloadOf(&stickers));
  return stickers;
}

CTN3ResourceCollection* CTN3StickerPane::GetCollection() {
  CStickerManager* stickers = Stickers();
  return stickers ? stickers->GetCollection() : nullptr;
}

int CTN3StickerPane::AddSpecialCategories() {
  return AddSpecialCategory(kRecentCategory, kRecentRowString);
}

int CTN3StickerPane::OnAddButton() {
  return RunPaneCommand(kAddCategoryCommand, CommandParameter());
}

int CTN3StickerPane::BuildExtraControls() {
  BindPushButtons({kMenuButtonId, kImportId, kCreateId});
  return 0;
}

// The recent sheets are no category to import into.
int CTN3StickerPane::OnCategorySelected(int id) {
  if (CTN2Control* import = FindControl(kImportId)) import->SetActive(id != kRecentCategory, 1, 0);
  return 0;
}

CWidget* CTN3StickerPane::CreateItemWidget(int, int index, CWidget* parent) {
  const tCFRef* item = GetItemReference(index);
  CStickerManager* stickers = Stickers();
  if (!item || !stickers) return nullptr;
  CWidget* cell = CCoWidget::CreateFromResource(kItemId, nullptr, nullptr);
  if (!cell) return nullptr;
  // A nonzero result means the parent did not take the cell, so it is deleted here. Past this
  // point the cell belongs to the parent, and later failures return it as it is.
  if (parent->AddChild(cell, 0)) {
    delete cell;
    return nullptr;
  }
  if (auto* label = dynamic_cast<CTxWidget*>(cell->FindChildById(kItemNameId))) {
    label->SetText(item->GetName(), 1, 0);
    FitRowLabel(label, cell->GetWidth());
  }
  if (GetCollection() && GetCollection()->IsBuiltInFile(item)) ShowBuiltInMark(cell, kBuiltInMark);
  auto* picture = dynamic_cast<CImWidget*>(cell->FindChildById(kItemPictureId));
  CStickerSheet* sheet = stickers->FindSheetByFile(item);
  // Without a sheet, or with a picture widget that has no area to draw into, the cell is complete
  // with its name alone.
  if (!picture || !sheet || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return cell;
  auto* image = new (std::nothrow) CImage(picture->GetWidth(), picture->GetHeight());
  StickerThumbnailQuery query;
  query.index = stickers->IndexOfSheet(sheet);
  query.stickerIndex = -1;
  query.rendered = 1;
  query.target = image;
  query.background = 0xFFFFFFFFu;
  // The tests stop at the first failure, so the query runs only with an image that has pixels. A
  // nonzero code from the query or from SetImage is a failure and leaves the image to be deleted
  // here; once SetImage succeeds it must not be freed here.
  if (!image || !image->HasPixels() ||
      QueryBackbone(CStickerManager::kQueryThumbnail, this, PayloadOf(&query)) ||
      picture->SetImage(image, 0, 0)) {
    delete image;
    return cell;
  }
  picture->SetVisible(1, 0);
  return cell;
}

int CTN3StickerPane::OpenSheet(int index) {
  CStickerManager* stickers = Stickers();
  // The count must be tested before the clamp, since with no items the upper bound would be -1,
  // below the lower bound 0, which std::clamp does not allow. With 5 items, index 9 opens item 4
  // and index -3 opens item 0.
  if (!stickers || GetItemReferenceCount() == 0) return 0;
  const tCFRef* item = GetItemReference(std::clamp(index, 0, GetItemReferenceCount() - 1));
  if (!item) return 0;
  CStickerSheet* sheet = stickers->FindSheetByFile(item);
  CTN3UIManager* ui = GetUIManager();
  if (!sheet || stickers->IndexOfSheet(sheet) < 0) {
    ReportError(kResultReadWriteFailed, PaneText(kNoSheetString));
    return kResultReadWriteFailed;
  }
  if (ui) ui->ShowFloatingStickerSheet(sheet->GetId());
  // Reached only past the failure return, so a sheet that could not be found does not enter the
  // recent items.
  if (CTN3ResourceCollection* collection = GetCollection()) collection->AddRecentItem(item, 1);
  return 0;
}

int CTN3StickerPane::OnControlClicked(CTN2Control* control, int64_t payload) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  // Item cells all share one widget id and are told apart by their user value, so they are sorted
  // out before the switch on control ids.
  if (widget && widget->GetId() == kItemId) {
    OpenSheet(static_cast<int>(widget->GetUserValue(0)));
    return kResultHandled;
  }
  switch (control ? control->GetControlId() : 0) {
    case kMenuButtonId:
      ShowCommandMenu(kPaneMenu);
      return kResultHandled;
    case kImportId:
      // The importer lies in the main window, under every pane's window.
      Close(0, 1, 0, 0);
      RunPaneCommand(kImportSheetCommand, CommandParameter());
      return kResultHandled;
    case kCreateId:
      RunPaneCommand(kCreateSheetCommand, CommandParameter::Integer(GetCurrentCategory()));
      return kResultHandled;
    default:
      break;
  }
  return CTN3ResourcePane::OnControlClicked(control, payload);
}

int CTN3StickerPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (widget && widget->GetId() == kItemId) ShowItemMenu(static_cast<int>(widget->GetUserValue(0)));
  return 0;
}

int CTN3StickerPane::OnPaneControlEvent(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  if (code != kSheetsChanged) return 0;
  // The list is rebuilt first, so that a category that came with the change has its row when it is
  // selected. The payload's low 32 bits name that category.
  RebuildCategoryList();
  SelectCategory(static_cast<int32_t>(payload), 1);
  return 0;
}

int CTN3StickerPane::OnItemDeleted(int, const tCFRef* file) {
  CStickerManager* stickers = Stickers();
  if (!stickers) return kResultBadParameter;
  stickers->RemoveSheetByFile(file);
  return 0;
}

int CTN3StickerPane::OnItemRenamed(int, const tCFRef* file, tCString name) {
  CStickerManager* stickers = Stickers();
  if (!stickers) return kResultBadParameter;
  stickers->RenameSheetFile(file, name);
  return 0;
}
