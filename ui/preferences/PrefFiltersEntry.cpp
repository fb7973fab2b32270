/*
 * Edits a working copy of the filter host's folder list and shows it as rows, each with its own
 * remove button. LoadSettings fills m_folders through backbone queries; adding and removing change
 * that vector first and then rebuild the rows from it. StoreSettings compares the vector with the
 * host's list and sends the whole of it when they differ. BuildControls must come first, because
 * no rows are made until it has found the list's content widget.
 */
#include "ui/preferences/PrefFiltersEntry.h"

#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/FileDialogs.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginMenuRecords.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PopupMenuAtCursor.h"

namespace {

int HostFolderCount(tCCmdTarget& page) {
  int32_t count = 0;
  page.QueryBackbone(CPSFilterPluginManager::kMessageFolderCount, nullptr, PayloadOf(&count));
  return count;
}

}  // namespace

CTN3PrefFiltersEntry::CTN3PrefFiltersEntry() { m_pageId = kPageId; }

CTN3PrefFiltersEntry::~CTN3PrefFiltersEntry() = default;

int CTN3PrefFiltersEntry::BuildControls() {
  CWidget* text = FindContentWidget(kTextId);
  if (!text) return kResultCreateFailed;
  // The running y places the parts from top to bottom: with the text ending at 40, the buttons go
  // to 45 and the widget beside them to 56. Each later part starts from the frame of the one
  // above, so the order of these steps matters.
  int y = text->GetFrame().bottom + 5;
  if (CWidget* beside = FindContentWidget(kBesideButtonsId)) beside->SetY(static_cast<float>(y + 11), 0);
  CWidget* add = FindContentWidget(kAddButton);
  CWidget* menu = FindContentWidget(kMenuButton);
  if (!add || !menu) return kResultCreateFailed;
  add->SetY(static_cast<float>(y), 1);
  menu->SetY(static_cast<float>(y), 1);
  y = menu->GetFrame().bottom + 10;
  BindControl<CTN3PushButton>(kAddButton, kAddButtonLook);
  BindControl<CTN3PushButton>(kMenuButton, kMenuButtonLook);
  // A layout may lack the list, and the row methods then return early, but a list without its
  // content widget fails the page.
  if (CWidget* view = FindContentWidget(kListView)) {
    CWidget* content = view->FindChildById(kListContent);
    if (!content) return kResultCreateFailed;
    m_listView = view;
    m_listContent = content;
    view->SetY(static_cast<float>(y), 0);
    y = view->GetFrame().bottom + 10;
    AddOverlayImageChild(view, 0);
    if (CWidget* track = FindContentWidget(kListScrollBar)) {
      track->SetY(view->GetFrame().top, 0);
      m_scrollBar = BindScrollBar(track, this, view, content, kListScrollBar);
      if (!m_scrollBar) return kResultCreateFailed;
    }
  }
  SetContentHeight(y);
  return 0;
}

int CTN3PrefFiltersEntry::LoadSettings() {
  m_folders.clear();
  const int count = HostFolderCount(*this);
  for (int position = 0; position < count; ++position) {
    SFilterFolderEntry entry;
    entry.index = position;
    if (QueryBackbone(CPSFilterPluginManager::kMessageFolderAt, nullptr, PayloadOf(&entry)) == 0)
      m_folders.push_back(entry.folder);
  }
  // Bound before the page joined the pane's tree.
  if (m_scrollBar) CTN3ControlList::LetEventsThrough(m_scrollBar->GetWidget());
  return RebuildFolderRows(0);
}

// Compares position by position, so order counts: removing A from A, B and adding it again gives
// B, A, which is a change.
bool CTN3PrefFiltersEntry::DiffersFromHost() {
  if (HostFolderCount(*this) != static_cast<int>(m_folders.size())) return true;
  for (int position = 0; position < static_cast<int>(m_folders.size()); ++position) {
    SFilterFolderEntry entry;
    entry.index = position;
    if (QueryBackbone(CPSFilterPluginManager::kMessageFolderAt, nullptr, PayloadOf(&entry)) != 0)
      continue;
    if (entry.folder.GetPath() != m_folders[position].GetPath()) return true;
  }
  return false;
}

int CTN3PrefFiltersEntry::StoreSettings() {
  if (!DiffersFromHost()) return 0;
  // The removal has to precede the adds, because the loop sends the complete list, including
  // folders the host already had.
  SendToBackbone(CPSFilterPluginManager::kMessageRemoveFolder, this, -1);
  for (tCFolderRef& folder : m_folders)
    SendToBackbone(CPSFilterPluginManager::kMessageAddFolder, this, PayloadOf(&folder));
  RaiseRestartNotice();
  return 0;
}

int CTN3PrefFiltersEntry::FindFolder(const tCString& path) const {
  for (int position = 0; position < static_cast<int>(m_folders.size()); ++position)
    if (m_folders[position].GetPath() == path) return position;
  return -1;
}

int CTN3PrefFiltersEntry::RebuildFolderRows(int update) {
  if (!m_listContent) return 0;
  m_listContent->DeleteChildren();
  for (int position = 0; position < static_cast<int>(m_folders.size()); ++position) {
    CCoWidget* row = CCoWidget::CreateFromResource(kRowId, nullptr, nullptr);
    if (!row) continue;
    row->SetUserValue(0, position);
    // A nonzero result means the row was not taken over, so it is still ours to delete.
    if (m_listContent->AddChild(row, 0)) {
      delete row;
      continue;
    }
    if (auto* path = dynamic_cast<CTxWidget*>(row->FindChildById(kRowPathId))) {
      // The text is set before the frame is read, so that the row's height follows the path shown:
      // a path ending at 17 gives a row of 24.
      path->SetText(m_folders[position].GetPath(), 0, 0);
      row->SetHeight(static_cast<float>(path->GetFrame().bottom + 7), 0);
    }
    CWidget* remove = row->FindChildById(kRowRemoveButton);
    auto* button = remove ? new (std::nothrow) CTN2Button() : nullptr;
    // The button is stored with its row only once Create has succeeded. A failed one is deleted
    // below, where a null pointer does no harm, and the row stays without a working remove button.
    if (button && button->Create(remove, this, 0, kRowRemoveButton) == 0) {
      row->SetUserObject(0, button);
      CTN3ControlList::LetEventsThrough(remove);
    } else
      delete button;
  }
  return LayoutFolderRows(update);
}

// The folder added last is the top row: a new child goes in front, first
// in the child order. The rows lie 1 pixel apart.
int CTN3PrefFiltersEntry::LayoutFolderRows(int update) {
  if (!m_listContent) return 0;
  // Three rows 20 pixels high get the tops 0, 21 and 42 and a content height of 62; no gap follows
  // the last row.
  int y = 0;
  const int count = m_listContent->GetChildCount();
  for (int i = 0; i < count; ++i) {
    CWidget* row = m_listContent->GetChildAt(i);
    row->SetY(static_cast<float>(y), 0);
    y = row->GetFrame().bottom + (i + 1 < count ? 1 : 0);
  }
  m_listContent->SetHeight(static_cast<float>(y), 0);
  // The content may have become shorter than the current scroll position allows, so this comes
  // after the new height is set.
  if (m_scrollBar) m_scrollBar->ClampContentPosition(0);
  if (update && m_contentWidget) m_contentWidget->Present();
  return 0;
}

int CTN3PrefFiltersEntry::AddFolder(const tCFolderRef& folder) {
  // The duplicate test runs first, so a listed folder that has since vanished from the disk is
  // reported as a duplicate, not as missing.
  if (FindFolder(folder.GetPath()) >= 0) {
    ReportError(kResultFileExists, AppString(kDuplicateString));
    return kResultFileExists;
  }
  // A typed path may name a file or nothing at all.
  if (!folder.Exists()) {
    ReportError(kResultFileNotFound, AppString(kNotAFolderString));
    return kResultFileNotFound;
  }
  m_folders.push_back(folder);
  RebuildFolderRows(1);
  return 0;
}

int CTN3PrefFiltersEntry::ChooseAndAddFolder() {
  tCFolderRef folder;
  const int chosen = BrowseForFolder(folder);
  // This result ends the call quietly, while other nonzero results are reported. The click handler
  // gets 0 in either case, and also when AddFolder refuses the folder, since that has been
  // reported already.
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, AppString(kChooserFailedString));
    return 0;
  }
  AddFolder(folder);
  return 0;
}

int CTN3PrefFiltersEntry::RemoveFolderOfRow(CTN2Control* removeButton) {
  CWidget* row = removeButton->GetWidget() ? removeButton->GetWidget()->GetParent() : nullptr;
  auto* path = row ? dynamic_cast<CTxWidget*>(row->FindChildById(kRowPathId)) : nullptr;
  if (!path) return 0;
  // Runs backwards so that an erase does not shift positions still to be visited: with matches at
  // 1 and 3, erasing 3 leaves 1 in place. It goes on after a match because the list loaded from
  // the host is not checked for duplicates.
  for (int position = static_cast<int>(m_folders.size()) - 1; position >= 0; --position)
    if (m_folders[position].GetPath() == path->GetText())
      m_folders.erase(m_folders.begin() + position);
  return RebuildFolderRows(1);
}

int CTN3PrefFiltersEntry::ShowMenu() {
  ShowPopupMenuAtCursor(kMenuId, this);
  return 0;
}

int CTN3PrefFiltersEntry::OnButtonClick(CTN2Control* control, int64_t) {
  switch (control->GetControlId()) {
    case kAddButton:
      return ChooseAndAddFolder();
    case kMenuButton:
      return ShowMenu();
    // The remove buttons of all rows share this id, so the control itself is passed on and its
    // parent widget tells which row was meant.
    case kRowRemoveButton:
      return RemoveFolderOfRow(control);
    default:
      return 0;
  }
}

int CTN3PrefFiltersEntry::SetInterfaceColour(uint32_t colour) {
  if (m_scrollBar) m_scrollBar->SetTint(colour, 0);
  return 0;
}
