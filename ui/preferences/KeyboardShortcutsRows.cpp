// The rows of the keyboard shortcuts pane: a header per command group, a
// row per listed command with its key cells, and their layout.
#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "settings/shortcuts/ShortcutKeyData.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/command/CommandTable.h"
#include "ui/kit/Button.h"
#include "ui/kit/ControlList.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/KeyboardShortcutsPane.h"

namespace {

// Commands that take a key but are kept out of the list: the separator,
// commands run only from their own panes, hidden features and the pods'
// toggles.
constexpr struct {
  // Both ends belong to the range, so a single command is written with the same id twice.
  uint32_t first;
  uint32_t last;
} kUnlisted[] = {
    {0xB2DFA040u, 0xB2DFA040u}, {0xB2DFA049u, 0xB2DFA049u}, {0xB2DFA07Bu, 0xB2DFA07Cu},
    {0xB2DFA08Fu, 0xB2DFA091u}, {0xB2DFA0C5u, 0xB2DFA0C5u}, {0xB2DFA0F7u, 0xB2DFA0F7u},
    {0xB2DFA0F9u, 0xB2DFA0F9u}, {0xB2DFA0FDu, 0xB2DFA0FDu}, {0xB2DFA106u, 0xB2DFA107u},
    {0xB2DFA110u, 0xB2DFA111u}, {0xB2DFA118u, 0xB2DFA118u}, {0xB2DFA127u, 0xB2DFA131u},
};

constexpr tChar kMessageCaption[] = u"Message";
// The add button and the cells stand at these distances from the right
// edge of a command row.
constexpr int kAddKeyFromRight = 237;
// In a row 500 wide, for example, the add button stands at 263 and the cells at 287.
constexpr int kCellsFromRight = 213;
constexpr int kTextLeft = 8;

bool IsHeaderRow(const CWidget* row) {
  return row && row->GetId() == CTN3KeyboardShortcutsPane::kHeaderRowId;
}

// A new row or cell from its resource: null when it cannot be made.
CWidget* MakeWidget(int resource) {
  return CCoWidget::CreateFromResource(resource, nullptr, nullptr);
}

// Binds a button to the widget and gives it to the owning widget as its
// user object: null when it cannot be made or bound.
CTN2Button* BindButton(CWidget* widget, CWidget* owner, tCCmdTarget* pane, int id) {
  // Until SetUserObject succeeds, the unique_ptr owns the button and deletes it on every early
  // return. Afterwards the owning widget has it, and release gives the caller a pointer it must
  // not delete.
  if (!widget || !owner) return nullptr;
  auto button = std::unique_ptr<CTN2Button>(new (std::nothrow) CTN2Button());
  if (!button || button->Create(widget, pane, 0, id)) return nullptr;
  CTN3ControlList::LetEventsThrough(widget);
  // A fading button keeps its fade in the slot the row's button takes.
  if (widget == owner) owner->DeleteUserObject(CTN3KeyboardShortcutsPane::kButtonObject);
  if (!owner->SetUserObject(CTN3KeyboardShortcutsPane::kButtonObject, button.get())) return nullptr;
  return button.release();
}

// A null widget, or one that is not a text widget, is passed over silently.
void SetText(CWidget* widget, const tCString& text) {
  if (auto* label = dynamic_cast<CTxWidget*>(widget)) label->SetText(text, 1, 0);
}

}  // namespace

// Without a manager, or when the manager has no test, every command outside the table above is
// listed.
int CTN3KeyboardShortcutsPane::IsCommandListed(uint32_t command) const {
  for (const auto& range : kUnlisted)
    if (command >= range.first && command <= range.last) return 0;
  const CTN3ShortcutManager* shortcuts = GetShortcuts();
  const CTN3ShortcutManager::CommandShownTest shown =
      shortcuts ? shortcuts->GetCommandShownTest() : nullptr;
  return !shown || shown(command) ? 1 : 0;
}

// Works in two passes, since the width of the rows is known only after every text has been
// measured: first the rows are made, then they are arranged and stacked. Rows that cannot be made
// do not stop the build; they are counted as failed and reported together. Without a UI manager
// there are no texts, so no row is made and the message appears.
int CTN3KeyboardShortcutsPane::BuildRows(int repaint) {
  if (!m_rowsContainer) return kResultResourceNotFound;
  DeleteRows();
  DeleteWorkingKeys();
  int failed = 0;
  // Every record of the manager, listed or not: OK hands them all back.
  if (CTN3ShortcutManager* shortcuts = GetShortcuts()) {
    const ShortcutList& records = shortcuts->GetShortcuts();
    for (int i = 0; i < records.GetCount(); ++i) {
      if (!records[i]) continue;
      auto* copy = new (std::nothrow) CShortcutKeyData(*records[i]);
      // A non-zero result from Add means that the list did not take the copy, so it is deleted
      // here. Deleting null is harmless when the allocation itself failed.
      if (!copy || m_workingKeys.Add(copy)) {
        delete copy;
        failed = 1;
      }
    }
  }
  const CTN3UIManager* manager = GetUIManager();
  int32_t group = 0;
  int widest = 0;
  // The order of the table matters: a command joins the group of the last header before it, and
  // group 0 if there was none.
  for (const CommandRecord& record : CommandTable()) {
    const auto id = static_cast<uint32_t>(record.id);
    if (id < CTN3ShortcutManager::kFirstKeyedCommand ||
        id >= CTN3ShortcutManager::kLastKeyedCommand || !IsCommandListed(id))
      continue;
    const tCString text = manager ? manager->GetUIString(record.id) : tCString();
    if (text.IsEmpty()) {
      failed = 1;
      continue;
    }
    // A name that starts with '>' marks the record as a group header and not as a command.
    if (record.name[0] == u'>') {
      group = record.id;
      if (!AddHeaderRow(record.id, text, widest)) failed = 1;
    } else if (!AddCommandRow(record.id, group, text, widest)) {
      failed = 1;
    }
  }
  // With a widest text of 200 the rows become 461 wide. The scroll bar's track then starts at x
  // 461, and a track 15 wide makes the pane 476.
  m_rowWidth = widest + kWidthBesideText;
  int width = m_rowWidth;
  if (m_scrollBar && m_scrollBar->GetWidget()) {
    CWidget* track = m_scrollBar->GetWidget();
    track->SetX(static_cast<float>(m_rowWidth), 0);
    width += track->GetWidth();
  }
  if (m_listView) m_listView->SetWidth(static_cast<float>(m_rowWidth), 0);
  m_rowsContainer->SetWidth(static_cast<float>(m_rowWidth), 0);
  for (int i = 0; i < m_rows.GetCount(); ++i) ArrangeRow(m_rows[i]);
  if (m_body) m_body->SetWidth(static_cast<float>(width), 0);
  SetWidth(width, 0);
  if (m_scrollBar) m_scrollBar->OnResize(0);
  // One message, however many commands could not be shown.
  if (failed) ShowMessage(AppString(kNotListedString), tCString(kMessageCaption));
  m_rowsContainer->SetY(0.0f, 0);
  LayoutRows(0, repaint);
  return 0;
}

// The row belongs to this method until the container takes it, so a failure up to then deletes it.
// A text measured before a failure still counts towards the widest.
int CTN3KeyboardShortcutsPane::AddHeaderRow(int32_t command, const tCString& text, int& widest) {
  CWidget* row = MakeWidget(kHeaderRowId);
  if (!row) return 0;
  CWidget* label = row->FindChildById(kHeaderTextId);
  SetText(label, text);
  if (label) widest = std::max(widest, label->GetWidth());
  if (!BindButton(row, row, this, kHeaderRowId) || m_rowsContainer->AddChild(row, 0)) {
    delete row;
    return 0;
  }
  // A header is a member of its own group, so SetGroupExpanded finds the header and its commands
  // by the same value.
  row->SetUserValue(kGroupValue, command);
  row->SetUserValue(kCommandValue, command);
  row->SetUserValue(kCollapsedValue, 0);
  if (auto* arrow = dynamic_cast<CImWidget*>(row->FindChildById(kHeaderArrowId)))
    arrow->SelectImage(1, 0, 0);
  if (m_rows.Add(row)) {
    delete row;
    return 0;
  }
  return 1;
}

// A 0 does not always mean that there is no row: when the add button or the cells fail, the row
// stays in the list and BuildRows just reports the failure.
int CTN3KeyboardShortcutsPane::AddCommandRow(int32_t command, int32_t group, const tCString& text,
                                             int& widest) {
  CWidget* row = MakeWidget(kCommandRowId);
  if (!row) return 0;
  CWidget* label = row->FindChildById(kCommandTextId);
  SetText(label, text);
  if (label) widest = std::max(widest, label->GetWidth());
  if (m_rowsContainer->AddChild(row, 0)) {
    delete row;
    return 0;
  }
  if (m_rows.Add(row)) {
    delete row;
    return 0;
  }
  row->SetUserValue(kGroupValue, group);
  row->SetUserValue(kCommandValue, command);
  // Without its button the row still shows the command, but no keys.
  if (!BindButton(row->FindChildById(kAddKeyId), row, this, kAddKeyId)) return 0;
  // The row is passed directly, which saves a search, and without layout, because BuildRows stacks
  // all rows once at the end.
  return RebuildKeyCells(command, 0, row) == 0 ? 1 : 0;
}

void CTN3KeyboardShortcutsPane::ArrangeRow(CWidget* row) const {
  row->SetWidth(static_cast<float>(m_rowWidth), 0);
  if (IsHeaderRow(row)) return;
  if (CWidget* text = row->FindChildById(kCommandTextId)) text->SetX(kTextLeft, 0);
  if (CWidget* add = row->FindChildById(kAddKeyId))
    add->SetX(static_cast<float>(m_rowWidth - kAddKeyFromRight), 0);
  if (CWidget* cells = row->FindChildById(kCellsId))
    cells->SetX(static_cast<float>(m_rowWidth - kCellsFromRight), 0);
}

// Matches the number of cells to the number of keys and then writes every text anew. Cells are
// reused and not tied to a particular key: if the first of three keys goes or the last, the first
// cell is deleted either way and the other two are renumbered and relabelled.
int CTN3KeyboardShortcutsPane::RebuildKeyCells(int32_t command, int layout, CWidget* row) {
  if (!row) row = FindRow(command);
  CWidget* cells = row ? row->FindChildById(kCellsId) : nullptr;
  if (!cells) return kResultResourceNotFound;
  KeyList keys(-1);
  if (GetWorkingKeys(command, &keys)) return kResultCreateFailed;
  const int count = keys.GetCount();
  // With an unchanged count the cells keep their places and the row its height, so a changed key
  // needs nothing but new text.
  if (cells->GetChildCount() != count) {
    while (cells->GetChildCount() < count) {
      CWidget* cell = MakeWidget(kKeyCellId);
      // If a cell cannot be made, the row has fewer cells than keys. The text loop below therefore
      // checks both counts.
      if (!cell) break;
      if (cells->AddChild(cell, 0)) {
        delete cell;
        break;
      }
      BindButton(cell->FindChildById(kCellButtonId), cell, this, kCellButtonId);
    }
    while (cells->GetChildCount() > count) cells->DeleteChildAt(0, 0);
    // Cells are stacked without a gap. If they are 18 high, three of them end at 54 and the row
    // becomes 54 high; a single one ends at 18 and the row keeps the minimum of 30.
    int y = 0;
    for (int i = 0; i < cells->GetChildCount(); ++i) {
      CWidget* cell = cells->GetChildAt(i);
      cell->SetY(static_cast<float>(y), 0);
      y = cell->GetFrame().bottom;
      cell->SetUserValue(kCellIndexValue, i);
    }
    cells->SetHeight(static_cast<float>(y), 0);
    row->SetHeight(static_cast<float>(std::max(y, kMinimumRowHeight)), 0);
    // Rows above this one do not move, so the stacking starts here.
    if (layout) LayoutRows(GetRowIndex(row), 0);
  }
  for (int i = 0; i < count && i < cells->GetChildCount(); ++i)
    SetText(cells->GetChildAt(i)->FindChildById(kKeyTextId),
            CTN3ShortcutManager::GetKeyText(keys[i]));
  if (layout && m_content) m_content->Present();
  return 0;
}

void CTN3KeyboardShortcutsPane::LayoutRows(int start, int repaint) {
  if (!m_rowsContainer) return;
  const int count = m_rows.GetCount();
  // Callers pass -1 for the top, and an index past the end becomes the last row. With no rows the
  // result is 0, the loops do nothing and the container gets height 0.
  start = std::max(std::min(start, count - 1), 0);
  int y = 0;
  // Continues below the nearest visible row above the start. If that row ends at 30, the first one
  // placed here goes to 31; if every row above is hidden, it goes to 0.
  for (int i = start - 1; i >= 0; --i)
    if (m_rows[i]->IsVisible()) {
      y = m_rows[i]->GetFrame().bottom + 1;
      break;
    }
  for (int i = start; i < count; ++i) {
    CWidget* row = m_rows[i];
    // A hidden row takes no room and keeps its old position, so the rows have to be stacked again
    // after it is shown.
    if (!row->IsVisible()) continue;
    row->SetY(static_cast<float>(y), 0);
    y = row->GetFrame().bottom + 1;
  }
  m_rowsContainer->SetHeight(static_cast<float>(y), 0);
  // Comes after the new height is set: a container that became shorter could otherwise stay
  // scrolled past its end.
  if (m_scrollBar) m_scrollBar->ClampContentPosition(0);
  if (repaint) m_rowsContainer->Present();
}

// Each row is rebuilt without layout, since stacking the list once per row would repeat the same
// work. The results are ignored, so one failing row does not keep the others from being refreshed.
int CTN3KeyboardShortcutsPane::RefreshAllKeyCells(int layout) {
  for (int i = 0; i < m_rows.GetCount(); ++i)
    if (!IsHeaderRow(m_rows[i]))
      RebuildKeyCells(m_rows[i]->GetUserValue(kCommandValue), 0, m_rows[i]);
  if (layout) LayoutRows(-1, 1);
  return 0;
}

// Header rows carry their own id as command value, so a header's id finds the header. Null is
// normal for a command that is not listed.
CWidget* CTN3KeyboardShortcutsPane::FindRow(int32_t command) const {
  if (!m_rowsContainer) return nullptr;
  for (int i = 0; i < m_rows.GetCount(); ++i)
    if (m_rows[i]->GetUserValue(kCommandValue) == command) return m_rows[i];
  return nullptr;
}

int CTN3KeyboardShortcutsPane::GetRowIndex(const CWidget* row) const {
  for (int i = 0; i < m_rows.GetCount(); ++i)
    if (m_rows[i] == row) return i;
  return -1;
}

// The list is appended to, not emptied first. The pointers in it still belong to the working keys
// and are valid until those records are removed. After an out of memory result the list may hold
// part of the keys.
int CTN3KeyboardShortcutsPane::GetWorkingKeys(int32_t command, KeyList* list) const {
  const auto id = static_cast<uint32_t>(command);
  if (!list || id < CTN3ShortcutManager::kFirstKeyedCommand ||
      id > CTN3ShortcutManager::kLastKeyedCommand)
    return kResultBadParameter;
  for (int i = 0; i < m_workingKeys.GetCount(); ++i)
    if (m_workingKeys[i]->command == command && list->Add(m_workingKeys[i]))
      return kResultOutOfMemory;
  return 0;
}

// Without refresh the cells go on showing the deleted keys until the caller rebuilds them, and
// layout has no effect.
void CTN3KeyboardShortcutsPane::ClearWorkingKeys(int refresh, int layout) {
  DeleteWorkingKeys();
  if (refresh) RefreshAllKeyCells(layout);
}

// Hides or shows the command rows of the group and keeps the header visible, recording the new
// state in its flag and arrow. The working keys are not touched, so collapsed commands keep their
// shortcuts.
void CTN3KeyboardShortcutsPane::SetGroupExpanded(int32_t group, int expanded, int repaint) {
  if (!m_rowsContainer) return;
  int start = 0;
  for (int i = 0; i < m_rows.GetCount(); ++i) {
    CWidget* row = m_rows[i];
    if (group != -1 && row->GetUserValue(kGroupValue) != group) continue;
    if (IsHeaderRow(row)) {
      row->SetUserValue(kCollapsedValue, expanded ? 0 : 1);
      if (auto* arrow = dynamic_cast<CImWidget*>(row->FindChildById(kHeaderArrowId)))
        arrow->SelectImage(expanded ? 1 : 0, 0, 0);
      // Nothing above the group's header moves, so the stacking can start at it.
      start = i;
    } else {
      row->SetVisible(expanded, 0);
    }
  }
  if (group == -1) {
    m_rowsContainer->SetY(0.0f, 0);
    // The loop has left the index of the last header here, but with every group changed the rows
    // must be stacked from the top.
    start = 0;
  }
  LayoutRows(start, repaint);
}
