/*
 * Builds and tears down the swatch pane's controls, follows the swatch manager's notices and turns
 * clicks and menu choices into commands, manager calls or a colour message. A deletion is only
 * asked of the manager here; its notice comes back to OnControlEvent, which removes the widget.
 * Additions and rebuilds likewise end in a new layout of the content. The two swatch control lists
 * point into widgets inside m_content, so they must be emptied before those widgets are destroyed.
 */
#include "ui/panes/SwatchPane.h"

#include <new>

#include "content/library/SwatchManager.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PanePlacement.h"
#include "platform/VirtualKeys.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/UIManager.h"

CTN3SwatchPane::CTN3SwatchPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
}

CTN3SwatchPane::~CTN3SwatchPane() {
  // Clearing in the destructor's body drops the swatch controls while the base pane is still
  // whole.
  m_globalControls.clear();
  m_localControls.clear();
}

int CTN3SwatchPane::DestroyWidgets() {
  // A rename under way gives the input back before its field goes.
  if (CTxEdWidget* text = m_renaming ? GetRenameText() : nullptr) RemoveModalWidget(text);
  // The swatch controls go before the widgets they point into.
  m_globalControls.clear();
  m_localControls.clear();
  // These pointers do not own what they point to. They are nulled before the base destroys the
  // widgets, so a call that arrives in between finds null and returns early instead of using a
  // dead widget.
  m_view = nullptr;
  m_content = nullptr;
  m_scrollBar = nullptr;
  m_rename = nullptr;
  m_renaming = false;
  return CTN3ControlPane::DestroyWidgets();
}

CTN3SwatchManager* CTN3SwatchPane::Swatches() const {
  CTN3UIManager* manager = GetUIManager();
  // The cast also gives null when the manager found under this key is of another type, so callers
  // have one null test for every failure.
  return manager
             ? dynamic_cast<CTN3SwatchManager*>(manager->GetManager(InterfaceManager::kSwatches))
             : nullptr;
}

int CTN3SwatchPane::BuildControls(int64_t, int64_t) {
  CWidget* root = m_body ? m_body->FindChildById(kRootId) : nullptr;
  if (!root) return kResultResourceNotFound;
  // Each build takes the display mode from the interface manager's setting again and replaces what
  // SetDisplayMode left: rows when names are wanted, the grid otherwise.
  if (CTN3UIManager* manager = GetUIManager())
    m_displayMode = manager->GetSwatchNames() ? kRows : kGrid;
  const struct {
    int id;
    int look;
  } buttons[] = {{kAddButtonId, kAddButtonId}, {kMenuButtonId, kMenuButtonLook}};
  for (const auto& button : buttons)
    if (CWidget* widget = root->FindChildById(button.id))
      m_controls.Bind<CTN3PushButton>(widget, this, button.look, button.id);
  m_view = root->FindChildById(kViewId);
  m_content = root->FindChildById(kContentId);
  // Missing buttons are passed over, but without the view and the content there is nowhere to put
  // swatches, so the build fails.
  if (!m_view || !m_content) return kResultCreateFailed;
  if (CWidget* bar = root->FindChildById(kScrollBarId)) {
    // The scroll bar gets its view and content through a record on the stack, which is gone once
    // this block ends.
    CTN3ScrollBarConstruction construction;
    construction.view = m_view;
    construction.content = m_content;
    m_scrollBar = m_controls.Bind<CTN3ScrollBar>(bar, this, PayloadOf(&construction), kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  if (CWidget* title = CImWidget::CreateFromResource(kTitleMenuButtonId, nullptr, nullptr)) {
    auto* button = new (std::nothrow) CTN2Button();
    // A nonzero result from either call means the header did not take the button, so both objects
    // are freed here, the button before the widget it was made for. The pane is then built without
    // this button.
    if (!button || button->Create(title, this, 0, -1) || AddHeaderControl(button)) {
      delete button;
      delete title;
    }
  }
  if (CWidget* field = root->FindChildById(kRenameFieldId)) {
    m_rename = m_controls.Bind<CTN3TextEdit>(field, this, 0, kRenameFieldId);
    if (CTxEdWidget* text = GetRenameText()) {
      // The handlers are static functions, so the pane's address travels as their data and the
      // text field must not outlive the pane.
      const intptr_t self = reinterpret_cast<intptr_t>(this);
      text->SetMessageHandler(OnRenameNotify, self);
      text->SetKeyDownHandler(OnRenameKey, self);
    }
  }
  return 0;
}

int CTN3SwatchPane::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  return PlaceAtPointer(placement, kind);
}

// A rename under way keeps what was typed.
int CTN3SwatchPane::OnClosing(int, int, int64_t, int64_t) {
  EndRename(1, 0);
  return 0;
}

int CTN3SwatchPane::Refresh(int, int, int64_t, int64_t) {
  RebuildLists(2, 0);
  if (CTN3UIManager* manager = GetUIManager()) OnTintChanged(manager->GetInterfaceTint());
  return 0;
}

int CTN3SwatchPane::OnBodyResized() {
  if (!m_scrollBar) return 0;
  // The content is brought back into its range first, because the thumb is then fitted to where
  // the content stands.
  m_scrollBar->ClampContentPosition(0);
  m_scrollBar->UpdateThumbSize(0);
  return m_scrollBar->SyncThumbToContent(1);
}

// The swatch buttons keep their own look.
int CTN3SwatchPane::OnTintChanged(uint32_t colour) {
  m_controls.SetTint(colour);
  return 0;
}

CTN2Control* CTN3SwatchPane::FindOtherControl(int id) { return FindSwatchControl(id); }

int CTN3SwatchPane::OnControlEvent(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  // Renames and additions are followed while hidden too; the rest only
  // while the pane shows.
  switch (code) {
    case kMessageRenameSwatch:
      BeginRename(static_cast<int32_t>(payload), 1);
      return 0;
    case CTN3SwatchManager::kMessageSwatchAdded: {
      const int id = static_cast<int32_t>(payload);
      CTN3SwatchManager* swatches = Swatches();
      const CTN3SwatchInfo* swatch = swatches ? swatches->GetSwatch(id) : nullptr;
      if (!swatch || !m_content) return 0;
      // A swatch that already has a control is updated, so a repeated notice does not make a
      // second widget.
      if (CTN2Button* control = FindSwatchControl(id)) return UpdateSwatchWidget(swatch, control);
      if (AddSwatchWidget(swatch)) return 0;
      // A new widget has no place of its own until the layout has run, so scrolling to it must
      // come after. The layout does not present; the scroll step does, once for both.
      Relayout(0);
      return ScrollIntoView(id, nullptr, 1);
    }
    default:
      break;
  }
  if (!IsShown()) return 0;
  switch (code) {
    case kMessagePaintingOpened:
    case CTN3SwatchManager::kMessageSwatchesReordered:
      RebuildLists(2, 1);
      return 0;
    case CTN3SwatchManager::kMessageSwatchesDeleted: {
      const auto* deleted = PointerOf<const CTN3SwatchManager::SDeletedSwatches>(payload);
      if (deleted) RemoveSwatchWidgets(deleted->id, deleted->list, 1, 1);
      return 0;
    }
    case kMessageDisplayMode:
      if (auto* mode = PointerOf<int32_t>(payload)) {
        if (set)
          SetDisplayMode(*mode, 1);
        else
          *mode = m_displayMode;
      }
      return 0;
    default:
      return 0;
  }
}

int CTN3SwatchPane::OnSwatchClicked(CTN2Button* control) {
  // The widget needs no null test: OnControlClicked comes here only after matching the widget's
  // id.
  const int id = control->GetWidget()->GetUserValue(0);
  CTN3SwatchManager* swatches = Swatches();
  if (!swatches) return kResultHandled;
  CAppBase* app = GetApp();
  if (app && app->IsKeyDown(platform::kKeyMenu)) {
    // The manager's notice takes the widget away.
    swatches->DeleteSwatch(id, CTN3SwatchManager::kOneSwatch, 1);
    // The control may be gone by now, so the click ends here without touching it again.
    return kResultHandled;
  }
  const CTN3SwatchInfo* swatch = swatches->GetSwatch(id);
  // A swatch without a colour yet gives none.
  if (swatch && swatch->colour != CTN3SwatchInfo::kNoColour)
    SendToBackbone(kMessageSetColour, this, static_cast<int64_t>(swatch->colour));
  return kResultHandled;
}

int CTN3SwatchPane::OnControlClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control->GetWidget();
  // A control without a widget gets -1, which matches no case, so the cases below may use the
  // widget freely.
  const int id = widget ? widget->GetId() : -1;
  CTN3UIManager* manager = GetUIManager();
  switch (id) {
    case kAddButtonId:
      if (manager) manager->ExecuteCommand(kAddLocalCommand, CommandParameter(), nullptr);
      return kResultHandled;
    case kMenuButtonId:
    case kTitleMenuButtonId:
      ShowMenu(kPaneMenu);
      return kResultHandled;
    case kSwatchId:
      // The cast holds because AddSwatchWidget gives each widget with this id a CTN2Button.
      return OnSwatchClicked(static_cast<CTN2Button*>(control));
    case kHeaderAddId: {
      // The add buttons of both headers share one id, so the parent's id tells which list the new
      // swatch goes to. Under another parent no command runs, yet the click counts as handled.
      const CWidget* header = widget->GetParent();
      const int headerId = header ? header->GetId() : -1;
      if (manager && (headerId == kLocalHeaderId || headerId == kGlobalHeaderId))
        manager->ExecuteCommand(headerId == kLocalHeaderId ? kAddLocalCommand : kAddGlobalCommand,
                                CommandParameter(), nullptr);
      return kResultHandled;
    }
    default:
      return 0;
  }
}

// Both menus open at the pointer.
void CTN3SwatchPane::ShowMenu(int menu) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return;
  CTN3MenuInfo info;
  info.descriptionId = menu;
  // Declared outside the branch because the menu info keeps its address, which must still be valid
  // when the menu is shown below.
  tCArray<int> disabled;
  if (menu == kSwatchMenu) {
    info.prebuiltMenu = CTextList::FindOrLoad(kSwatchMenu, nullptr, nullptr, nullptr);
    if (!info.prebuiltMenu) return;
    // The grid hides the name labels, so renaming is offered only in rows.
    if (m_displayMode == kGrid) disabled.Add(kRenameItem);
    info.disabledIds = &disabled;
  }
  menus->ShowPopupMenu(&info, this);
}

int CTN3SwatchPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control->GetWidget();
  if (!widget || widget->GetId() != kSwatchId) return 0;
  // The menu's answer arrives separately in OnMenuItemChosen and names only the item, so the
  // swatch's id is kept until then.
  m_menuTarget = widget->GetUserValue(0);
  ShowMenu(kSwatchMenu);
  return kResultHandled;
}

int CTN3SwatchPane::OnMenuItemChosen(int menu, int item) {
  if (menu != kSwatchMenu) return 0;
  const int target = m_menuTarget;
  // The target is copied and reset before anything acts on it, so one right click serves one
  // choice and a later choice cannot reach an old swatch.
  m_menuTarget = -1;
  if (item == kDeleteItem) {
    CTN3SwatchManager* swatches = Swatches();
    if (target < 0 || !swatches) return 0;
    swatches->DeleteSwatch(target, CTN3SwatchManager::kOneSwatch, 1);
    if (m_content) m_content->Present();
    return kResultHandled;
  }
  if (item == kRenameItem) BeginRename(target, 1);
  return kResultHandled;
}

int CTN3SwatchPane::SetDisplayMode(int mode, int present) {
  if ((mode != kGrid && mode != kRows) || mode == m_displayMode) return 0;
  // The mode must be stored before the rebuild, since the layout reads it to choose between rows
  // and cells.
  m_displayMode = mode;
  return RebuildLists(2, present);
}
