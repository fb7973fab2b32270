// The style page's list: a row per named interface colour, the built-in
// ones read once from the program's style file, the user's from the
// user's style file on every load, and written back on OK.
#include <algorithm>
#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ContentNames.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/SwatchManager.h"
#include "framework/base/BasePath.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/FPath.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "platform/FileOperations.h"
#include "platform/FileSystem.h"
#include "ui/kit/Button.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PrefStyleEntry.h"

namespace {

// Null without a UI manager or when the manager it returns is of another type; no style file is
// read or saved then.
CTN3SwatchManager* SwatchManager() {
  CTN3UIManager* manager = GetUIManager();
  return manager ? dynamic_cast<CTN3SwatchManager*>(manager->GetManager(InterfaceManager::kSwatches))
                 : nullptr;
}

CCoWidget* ChipOf(const CTN2Button& row) {
  return dynamic_cast<CCoWidget*>(row.GetWidget()->FindChildById(CTN3PrefStyleEntry::kRowChip));
}

CTxWidget* NameOf(const CTN2Button& row) {
  return dynamic_cast<CTxWidget*>(row.GetWidget()->FindChildById(CTN3PrefStyleEntry::kRowName));
}

// A widget in the tree is deleted by its parent, a loose one directly. The button object stays
// behind, so the caller has to take it out of its list next.
void DropRow(CTN2Button& row) {
  CWidget* widget = row.GetWidget();
  if (CWidget* parent = widget->GetParent())
    parent->DeleteChild(widget, 0);
  else
    delete widget;
}

}  // namespace

int CTN3PrefStyleEntry::GetStyleFile(int builtIn, tCBasePath* file, tCBasePath* folder) {
  const tCString folderName = ImmutableText(kStyleFolderString);
  const tCString fileName = ImmutableText(kStyleFileString);
  if (folderName.IsEmpty() || fileName.IsEmpty()) return kResultBadParameter;
  if (builtIn) {
    if (const int result = folder->SetAppRelative(folderName, 0)) return result;
  } else {
    if (const int result = GetApplicationDataFolder(folder)) return result;
    if (const int result = folder->AppendRelative(folderName)) return result;
  }
  // Nothing is put between folder and name here, so the folder's path has to end in its separator.
  return file->SetPath(folder->GetPath() + fileName);
}

// Compares the id kept in user value 0 of each row's widget. If both lists hold the id, the
// built-in row wins. With no match isBuiltIn is left untouched, so callers set it to 0 first.
CTN2Button* CTN3PrefStyleEntry::FindStyleRow(int styleId, int* isBuiltIn) const {
  for (int builtIn : {1, 0}) {
    for (const auto& row : builtIn ? m_builtInRows : m_userRows) {
      if (row->GetWidget()->GetUserValue(0) != styleId) continue;
      if (isBuiltIn) *isBuiltIn = builtIn;
      return row.get();
    }
  }
  return nullptr;
}

int CTN3PrefStyleEntry::FillStyleRow(const CTN3SwatchInfo& style, CTN2Button* row) {
  if (!row) row = FindStyleRow(style.id, nullptr);
  if (!row) return 0;
  if (CTxWidget* name = NameOf(*row)) {
    // A name beginning with %% is shown as empty text, and WriteUserStyles stores an empty text as
    // kNoName.
    name->SetText(style.name.View().starts_with(u"%%") ? tCString() : style.name, 0, 0);
    name->SetOpacity(kRowNameOpacity, 0);
  }
  if (CCoWidget* chip = ChipOf(*row)) chip->SetColour(style.colour, 0);
  return 0;
}

// Makes the widget, binds a button to it, fills it and hangs it in the list. Until AddChild
// succeeds the widget belongs to this method, which deletes it on failure; afterwards it goes
// through DropRow.
int CTN3PrefStyleEntry::AddStyleRow(const CTN3SwatchInfo& style, int builtIn) {
  if (!m_listContent) return kResultCreateFailed;
  CWidget* widget = CWidget::CreateFromResource(kRowId, nullptr, nullptr);
  if (!widget) return kResultCreateFailed;
  // FindStyleRow and the right-click menu know the row by this value alone.
  widget->SetUserValue(0, style.id);
  std::unique_ptr<CTN2Button> row(new (std::nothrow) CTN2Button());
  if (!row || row->Create(widget, this, 0, kRowId)) {
    delete widget;
    return kResultCreateFailed;
  }
  if (CWidget* chip = widget->FindChildById(kRowChip)) AddTextureEffect(chip, kChipTexture, 0);
  FillStyleRow(style, row.get());
  if (m_listContent->AddChild(widget, 0)) {
    delete widget;
    return kResultCreateFailed;
  }
  // The row takes the list's width; its name the room right of the chip.
  if (CTxWidget* name = NameOf(*row))
    name->SetWidth(static_cast<float>(widget->GetWidth() - name->GetFrame().left - 5), 0);
  CTN3ControlList::LetEventsThrough(widget);
  (builtIn ? m_builtInRows : m_userRows).push_back(std::move(row));
  return 0;
}

int CTN3PrefStyleEntry::LayoutStyleRows(int update) {
  if (!m_listContent) return 0;
  int y = 0;
  // Stacks rows from the shared y on: with two built-in and three user rows 20 high, they lie at 0
  // and 20, the separator at 40, the user rows at 41, 61 and 81, and the height is 101.
  const auto stack = [&y](const std::vector<std::unique_ptr<CTN2Button>>& rows) {
    for (const auto& row : rows) {
      row->GetWidget()->SetY(static_cast<float>(y), 0);
      y += row->GetWidget()->GetHeight();
    }
  };
  stack(m_builtInRows);
  if (CWidget* separator = m_listContent->FindChildById(kSeparator)) {
    const bool shown = !m_builtInRows.empty() && !m_userRows.empty();
    separator->SetVisible(shown ? 1 : 0, 0);
    if (shown) {
      separator->SetY(static_cast<float>(y), 0);
      y += 1;
    }
  }
  stack(m_userRows);
  m_listContent->SetHeight(static_cast<float>(y), 0);
  // Done after the height is set, since a shorter list may leave the content scrolled past its new
  // end.
  if (m_scrollBar) m_scrollBar->ClampContentPosition(0);
  if (update && m_contentWidget) m_contentWidget->Present();
  return 0;
}

int CTN3PrefStyleEntry::DeleteUserStyles(int update) {
  // The widgets go first, because clearing the list destroys the buttons that lead to them.
  for (auto& row : m_userRows) DropRow(*row);
  m_userRows.clear();
  return LayoutStyleRows(update);
}

int CTN3PrefStyleEntry::DeleteUserStyle(int styleId, int update) {
  int builtIn = 0;
  CTN2Button* row = FindStyleRow(styleId, &builtIn);
  if (!row || builtIn) return 0;
  DropRow(*row);
  // The search compares addresses only, as the row's widget is already gone. It finds the row,
  // which FindStyleRow took from this list; for the middle one of three, last is rbegin + 1 and
  // the base of the next is begin + 1.
  const auto last = std::find_if(m_userRows.rbegin(), m_userRows.rend(),
                                 [row](const auto& one) { return one.get() == row; });
  m_userRows.erase(std::next(last).base());
  return LayoutStyleRows(update);
}

// The file is read with the swatch reader's checks and aside from the
// rows: a damaged file adds none.
void CTN3PrefStyleEntry::ReadStyleFile(int builtIn) {
  tCFRef file;
  tCFolderRef folder;
  if (GetStyleFile(builtIn, &file, &folder)) return;
  // Only the user's folder is made when missing; a missing built-in folder just means no rows.
  if (!builtIn && !folder.Exists()) folder.Create();
  if (!folder.Exists() || !platform::IsReadableFile(file.GetPath().View())) return;
  CTN3SwatchManager* swatches = SwatchManager();
  tCFile opened;
  if (!swatches || OpenContentFile(&file, opened)) return;
  CTN3SwatchManager::SwatchList read;
  const int list = builtIn ? CTN3SwatchManager::kListLocal : CTN3SwatchManager::kListGlobal;
  if (swatches->ReadSwatchFile(list, &opened, 1, &read) == 0)
    for (int i = 0; i < read.GetCount(); ++i) AddStyleRow(*read[i], builtIn);
  // The list holds plain pointers, so the entries are freed whether or not the read succeeded; the
  // rows have taken id, name and colour by then.
  for (int i = 0; i < read.GetCount(); ++i) delete read[i];
}

int CTN3PrefStyleEntry::ReloadStyles(int update) {
  // Built-in rows are kept once read; while there are none, each load tries the file again. User
  // rows are dropped before reading, so a reload does not double them.
  if (m_builtInRows.empty()) ReadStyleFile(1);
  DeleteUserStyles(update);
  ReadStyleFile(0);
  return LayoutStyleRows(update);
}

// Put in place in one step, so that a failed write leaves the old file;
// with no user styles left the file goes.
void CTN3PrefStyleEntry::WriteUserStyles() {
  tCFRef file;
  tCFolderRef folder;
  if (GetStyleFile(0, &file, &folder)) return;
  if (m_userRows.empty()) {
    if (platform::IsReadableFile(file.GetPath().View())) platform::RemoveFile(file.GetPath().View());
    return;
  }
  CTN3SwatchManager* swatches = SwatchManager();
  if (!swatches) return;
  if (!folder.Exists()) folder.Create();
  CTN3SwatchManager::SwatchList styles;
  // The rows' widgets are the only record of the styles, so colour and name are read back from the
  // chip and the label.
  for (const auto& row : m_userRows) {
    auto* style = new (std::nothrow) CTN3SwatchInfo(CTN3SwatchManager::kListGlobal, -1);
    if (!style) break;
    const CCoWidget* chip = ChipOf(*row);
    style->colour = chip ? chip->GetColour() : kDefaultInterfaceColour;
    const CTxWidget* name = NameOf(*row);
    const tCString text = name ? name->GetText() : tCString();
    style->name = text.IsEmpty() ? tCString(CTN3SwatchInfo::kNoName) : text;
    if (styles.Add(style)) {
      delete style;
      break;
    }
  }
  swatches->SaveSwatchFile(file.GetPath(), styles);
  for (int i = 0; i < styles.GetCount(); ++i) delete styles[i];
}
