/*
 * Carries the shortcuts dialog from opening to closing and passes its clicks, menu choices and
 * answered questions on to the code that edits keys and lays out rows. BuildControls looks up the
 * widgets, and Refresh then fills the rows and the working keys from the shortcut manager. Edits
 * stay in the working keys until OnClosed hands them over, which has to happen before OnHidden
 * deletes them. The rows list and the controls refer to widgets owned elsewhere, so teardown has
 * to follow a fixed order.
 */
#include "ui/preferences/KeyboardShortcutsPane.h"

#include <memory>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/XFormWidget.h"
#include "settings/shortcuts/ShortcutKeyData.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PopupMenuAtCursor.h"

CTN3KeyboardShortcutsPane::CTN3KeyboardShortcutsPane() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
  m_modal = 1;
  m_releaseAfterClose = 1;
}

CTN3KeyboardShortcutsPane::~CTN3KeyboardShortcutsPane() {
  m_scrollBar.reset();
  DeleteWorkingKeys();
}

CTN3ShortcutManager* CTN3KeyboardShortcutsPane::GetShortcuts() const {
  return GetShortcutManager(GetUIManager());
}

// The list holds plain pointers to records the pane owns, so they are deleted one by one before
// the list is emptied.
void CTN3KeyboardShortcutsPane::DeleteWorkingKeys() {
  for (int i = 0; i < m_workingKeys.GetCount(); ++i) delete m_workingKeys[i];
  m_workingKeys.RemoveAll();
}

// m_rows merely refers to the rows; the container deletes them. The list is emptied first so that
// it holds no pointer to a deleted widget.
void CTN3KeyboardShortcutsPane::DeleteRows() {
  m_rows.RemoveAll();
  if (m_rowsContainer) m_rowsContainer->DeleteChildren();
}

int CTN3KeyboardShortcutsPane::DestroyWidgets() {
  // The scroll bar points into the widgets: it goes first.
  m_scrollBar.reset();
  DeleteRows();
  m_rowsContainer = nullptr;
  m_listView = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

// The scroll bar is held in its own member and not in m_controls, so a lookup by id has to be
// answered here.
CTN2Control* CTN3KeyboardShortcutsPane::FindOtherControl(int id) {
  return m_scrollBar && m_scrollBar->GetControlId() == id ? m_scrollBar.get() : nullptr;
}

// A layout without the rows container is reported but still returns 0; BuildRows, LayoutRows and
// SetGroupExpanded then stop at the null container. A scroll bar that cannot be bound does return
// an error.
int CTN3KeyboardShortcutsPane::BuildControls(int64_t, int64_t) {
  m_listView = m_body ? m_body->FindChildById(kListViewId) : nullptr;
  m_rowsContainer = m_listView ? m_listView->FindChildById(kRowsId) : nullptr;
  if (!m_rowsContainer) {
    m_listView = nullptr;
    ReportError(kResultCreateFailed, AppString(kLayoutMissingString));
    return 0;
  }
  if (CWidget* button = m_body->FindChildById(kMenuButtonId))
    m_controls.Bind<CTN3PushButton>(button, this, kMenuButtonLook, kMenuButtonId);
  if (CWidget* track = m_body->FindChildById(kScrollBarId)) {
    m_scrollBar = BindScrollBar(track, this, m_listView, m_rowsContainer, kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CTN3KeyboardShortcutsPane::Refresh(int, int, int64_t, int64_t) {
  // Comes before the placement, because BuildRows sets the pane's width from the widest text and
  // centring needs the final size.
  BuildRows(1);
  if (m_frame) {
    PanePlacement placement;
    placement.xCentre = 1;
    placement.yCentre = 1;
    m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  }
  return 0;
}

int CTN3KeyboardShortcutsPane::Accept(int buttonId) {
  return Close(0, 1, buttonId, buttonId < 0 ? -1 : 0);
}

// The keys are set before saving, so that the file receives the edited set. Without a manager the
// edits are dropped.
int CTN3KeyboardShortcutsPane::OnClosed(int64_t first, int64_t second) {
  if (first != kOkId || second != 0) return 0;
  CTN3ShortcutManager* shortcuts = GetShortcuts();
  if (!shortcuts) return 0;
  shortcuts->SetShortcuts(&m_workingKeys);
  shortcuts->SaveCurrentShortcuts();
  return 0;
}

void CTN3KeyboardShortcutsPane::OnHidden() {
  DeleteWorkingKeys();
  DeleteRows();
  CTN3ControlPane::OnHidden();
}

int CTN3KeyboardShortcutsPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                              int) {
  if (code == kMessageInterfaceClosing) {
    DestroyWidgets();
    return 0;
  }
  // An answer with a payload other than 1 ends here and leaves the working keys alone.
  if (code != kMessageQuestionAnswered || payload != 1) return 0;
  const auto* dialog = dynamic_cast<const CTN3Pane*>(sender);
  if (!dialog) return 0;
  if (dialog->GetQuestionId() == kAssignQuestion) OnAssignAnswered(*dialog);
  if (dialog->GetQuestionId() == kConflictQuestion) OnConflictAnswered(*dialog);
  return 0;
}

int CTN3KeyboardShortcutsPane::OnControlClicked(CTN2Control* control, int64_t payload) {
  if (!control) return 0;
  CWidget* widget = control->GetWidget();
  switch (control->GetControlId()) {
    case kMenuButtonId:
      ShowPopupMenuAtCursor(kMenuId, this);
      return kResultHandled;
    case kHeaderRowId:
      // The collapsed flag is passed as the wanted expanded state, which makes the click a toggle:
      // a collapsed group (1) is expanded, an expanded one (0) collapses.
      if (widget)
        SetGroupExpanded(widget->GetUserValue(kGroupValue),
                         widget->GetUserValue(kCollapsedValue) != 0, 1);
      return kResultHandled;
    case kAddKeyId: {
      // The add button has no command of its own; its parent, the row, carries it.
      CWidget* row = widget ? widget->GetParent() : nullptr;
      if (row) AssignKey(row->GetUserValue(kCommandValue), nullptr, nullptr);
      return kResultHandled;
    }
    case kCellButtonId: {
      const tCPoint* point = PointerOf<tCPoint>(payload);
      if (widget && point) OnKeyCellClicked(widget, *point);
      return kResultHandled;
    }
    default:
      return 0;
  }
}

// An unknown item of this menu still counts as handled; another menu's items are left to others.
int CTN3KeyboardShortcutsPane::OnMenuItemChosen(int menu, int item) {
  if (menu != kMenuId) return 0;
  switch (item) {
    case kExpandAllItem:
      SetGroupExpanded(-1, 1, 1);
      break;
    case kCollapseAllItem:
      SetGroupExpanded(-1, 0, 1);
      break;
    case kClearItem:
      // Deletes the records of every command, also of those without a row. The cells are refreshed
      // without layout, and the call below stacks and repaints the rows once.
      RemoveKeys(-1, nullptr, 0);
      LayoutRows(-1, 1);
      break;
    case kRevertItem:
      // Rebuilding copies the manager's records again, which discards the edits made since opening
      // and also expands every group.
      BuildRows(1);
      break;
    case kDefaultsItem:
      LoadDefaults();
      break;
    case kSaveItem:
      SaveSet();
      break;
    case kLoadItem:
      LoadSet();
      break;
    default:
      break;
  }
  return kResultHandled;
}

int CTN3KeyboardShortcutsPane::OnBodyResized() {
  if (m_scrollBar) m_scrollBar->OnResize(1);
  return 0;
}

int CTN3KeyboardShortcutsPane::OnTintChanged(uint32_t colour) {
  if (m_scrollBar) m_scrollBar->SetTint(colour, 0);
  return 0;
}
