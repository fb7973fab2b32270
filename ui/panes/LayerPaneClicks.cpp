// The layer pane's clicks, menus and press loops.
#include <algorithm>
#include <cmath>
#include <new>

#include "content/stickers/StickerManager.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/StickerLayerAccess.h"
#include "ui/kit/Control.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/LayerPane.h"
#include "ui/panes/LayerPaneMessages.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/PointerPosition.h"

using namespace layer_pane;

namespace {

// Without an application object this answers false, so a flag click is then treated as a plain
// one.
bool AltHeld() {
  CAppBase* app = GetApp();
  return app && app->IsAltDown();
}

// Gives -1 for a null control or one with no widget. No case in the click handlers matches that
// value, so such a control falls through as unhandled.
int WidgetIdOf(const CTN2Control* control) {
  return control && control->GetWidget() ? control->GetWidget()->GetId() : -1;
}

// The cell (0-3) whose button the control is bound to; -1 for none.
int CellOf(const CTN2Control* control) {
  // The position in kCellButtonIds is the cell number, so the order of that table decides what a
  // click does: 0 visibility, 1 layer menu, 2 opacity, 3 lock or kind.
  const int id = WidgetIdOf(control);
  for (int cell = 0; cell < 4; ++cell)
    if (CTN3LayerPane::kCellButtonIds[cell] == id) return cell;
  return -1;
}

// The entries of the menus the pane makes itself.
struct SOwnMenu {
  int menu;
  // An initializer_list does not own its entries. Their storage lasts here because kOwnMenus is a
  // static aggregate initialised in place; filling one of these from a temporary list elsewhere
  // would leave it dangling.
  std::initializer_list<int> items;
};
// OwnMenu uses an entry's position here as its slot in m_ownMenus, which has four places. A fifth
// menu needs that array enlarged as well.
const SOwnMenu kOwnMenus[] = {
    {CTN3LayerPane::kGroupMenu,
     {kGroupVisibleItem, kGroupOpenItem, kGroupRenameItem, kGroupOpacityItem, kGroupAddLayerItem,
      kGroupDeleteItem, 0, kGroupDuplicateItem, kGroupMergeItem, kGroupTransformItem}},
    {CTN3LayerPane::kStickerMenu, {kLayerTransformItem, kLayerRasteriseItem}},
    {CTN3LayerPane::kTextMenu, {kTextEditItem, kTextRasteriseItem}},
    {CTN3LayerPane::kSingleStickerMenu,
     {kLayerTransformItem, kLayerRasteriseItem, kStickerEditItem, kFirstStickerItem,
      kFirstStickerItem + 1, kLastStickerItem}},
};

}  // namespace

// Looks the menu up in kOwnMenus and builds its list on first use. The pane keeps ownership and
// the caller borrows the pointer. Null comes back for a menu that is not in the table and when the
// list cannot be allocated.
CTextList* CTN3LayerPane::OwnMenu(int menu) {
  for (size_t i = 0; i < std::size(kOwnMenus); ++i) {
    if (kOwnMenus[i].menu != menu) continue;
    if (!m_ownMenus[i]) {
      auto list = std::unique_ptr<CTextList>(new (std::nothrow) CTextList());
      if (!list) return nullptr;
      for (int item : kOwnMenus[i].items) {
        // A separator is the separator string's own text.
        const int id = item == 0 ? CTN3MenuManager::kSeparatorString : item;
        // The string's id doubles as the entry's id, which is what OnMenuItemChosen later compares
        // against. The text is read once, when the list is first filled.
        list->Add(PaneText(id), id);
      }
      // The list is stored only after every entry is in, so a slot holds either nothing or a
      // complete menu.
      m_ownMenus[i] = std::move(list);
    }
    return m_ownMenus[i].get();
  }
  return nullptr;
}

// Common end of all the pane's menus. An index of -1 means the menu belongs to the pane and not to
// a row. The info and the list of ticked entries are locals, so the pointers to them hold only
// until this returns.
int CTN3LayerPane::ShowLayerMenu(int menu, int index, CWidget* anchor) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return 0;
  CTN3MenuInfo info;
  info.descriptionId = menu;
  info.prebuiltMenu = OwnMenu(menu);
  info.anchorWidget = anchor;
  tCArray<int> checked;
  // The ticks are read afresh each time the group menu opens. A query returns 0 when it was
  // answered; if one fails, its entry just stays unticked.
  if (menu == kGroupMenu) {
    SLayerValueArg visible;
    visible.index = index;
    if (!QueryBackbone(layer_message::kVisibility, this, PayloadOf(&visible)) &&
        visible.number == 1.0f)
      checked.Add(kGroupVisibleItem);
    SLayerValueArg open;
    open.index = index;
    if (!QueryBackbone(layer_message::kGroupState, this, PayloadOf(&open)) &&
        open.integer == CLayerBase::kKindGroupOpen)
      checked.Add(kGroupOpenItem);
    info.checkedIds = &checked;
  }
  // The row's index travels with the menu under kLayerMenuKey. OnMenuItemChosen reads it back
  // through the same key and ignores the choice when there is no such entry, as for the pane menu
  // opened with -1.
  if (index >= 0) {
    CTN3MenuCustomData entry;
    entry.key = CTN3MenuManager::kLayerMenuKey;
    entry.value = index;
    info.customData.Add(entry);
  }
  return menus->ShowPopupMenu(&info, this);
}

int CTN3LayerPane::ShowGroupMenu(int headerIndex, CWidget* anchor) {
  return ShowLayerMenu(kGroupMenu, headerIndex, anchor);
}

// A text layer needs no look at its object. Any other kind must yield a layer object that offers
// CStickerLayerAccess, or no menu opens.
int CTN3LayerPane::ShowKindMenu(int index, int kind, CWidget* anchor) {
  if (kind == CLayerBase::kKindText) return ShowLayerMenu(kTextMenu, index, anchor);
  SLayerValueArg arg;
  arg.index = index;
  if (QueryBackbone(layer_message::kLayerObject, this, PayloadOf(&arg)) || !arg.pointer) return 0;
  // The dynamic cast goes from the layer base to the sticker interface and gives null for a layer
  // that does not implement it.
  auto* stickers = dynamic_cast<CStickerLayerAccess*>(static_cast<CLayerBase*>(arg.pointer));
  if (!stickers) return 0;
  // Only a count of exactly 1 gets the menu with the sticker's own entries, because those act on
  // sticker 0. A layer with none or with three gets the shorter menu.
  return ShowLayerMenu(stickers->GetStickerCount() == 1 ? kSingleStickerMenu : kStickerMenu, index,
                       anchor);
}

// Reads the group's state, flips it and sends it back through the same message. The group menu's
// open entry runs kToggleSpecificGroupOpen instead.
int CTN3LayerPane::ToggleGroupOpen(int headerIndex) {
  SLayerValueArg arg;
  arg.index = headerIndex;
  // The -1 is a marker: if it is still there after the query, nobody filled in a state and nothing
  // is sent.
  arg.integer = -1;
  if (QueryBackbone(layer_message::kGroupState, this, PayloadOf(&arg)) || arg.integer < 0) return 0;
  arg.integer = arg.integer == CLayerBase::kKindGroupClosed ? CLayerBase::kKindGroupOpen
                                                            : CLayerBase::kKindGroupClosed;
  return SendToBackbone(layer_message::kGroupState, this, PayloadOf(&arg));
}

// Visibility and lock: a plain click turns the flag; Alt with a click that
// would clear it asks the stack for the solo form (-1).
int CTN3LayerPane::ToggleFlag(uint32_t message, uint32_t command, int index, bool hiddenMeansSet) {
  SLayerValueArg arg;
  arg.index = index;
  // -2 lies outside the values used here (-1, 0 and 1), so finding it unchanged means the query
  // left the flag unanswered.
  arg.number = -2.0f;
  if (QueryBackbone(message, this, PayloadOf(&arg)) || arg.number == -2.0f) return 0;
  const bool set = hiddenMeansSet ? arg.number != 1.0f : arg.number == 0.0f;
  LayerPropRecord record;
  record.index = index;
  record.number = set ? 1.0f : 0.0f;
  if (record.number == 0.0f && AltHeld()) record.number = -1.0f;
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  return manager->ExecuteCommand(command, CommandParameter::Record(&record), this);
}

// Tries the buttons with ids of their own first, then the four strip cells. A recognised button
// counts as handled even when its command or menu fails, so the click goes no further.
int CTN3LayerPane::OnControlClicked(CTN2Control* control, int64_t) {
  const int id = WidgetIdOf(control);
  // For a row's control the control id is the layer's stack index, while the widget id tells which
  // button it is. The pane's own buttons do not use the index.
  const int index = control->GetControlId();
  switch (id) {
    case kAddButtonId:
      RunCommand(kAddNewLayer, 0);
      return kResultHandled;
    case kMenuButtonId:
    case kTitleMenuButtonId:
      ShowLayerMenu(kPaneMenu, -1, control->GetWidget());
      return kResultHandled;
    case kHeaderRowId:
      ToggleGroupOpen(index);
      return kResultHandled;
    // An end row stands for its group: the index clicked is the end's, so the header's index is
    // looked up before toggling.
    case kEndRowId: {
      SLayerGroupState state;
      if (!QueryState(index, state) && state.headerIndex >= 0) ToggleGroupOpen(state.headerIndex);
      return kResultHandled;
    }
    case kHeaderMenuId:
      ShowGroupMenu(index, control->GetWidget());
      return kResultHandled;
    case kBlendButtonId:
      ShowLayerMenu(kBlendMenu, index, control->GetWidget());
      return kResultHandled;
    case kNameLineId:
      RunIndexCommand(kSetSpecificLayerName, index);
      return kResultHandled;
    default:
      break;
  }
  switch (CellOf(control)) {
    case 0:
      ToggleFlag(layer_message::kVisibility, kToggleSpecificLayerVisible, index, true);
      return kResultHandled;
    case 1:
      ShowLayerMenu(kLayerMenu, index, control->GetWidget());
      return kResultHandled;
    // TrackOpacityDrag takes the press on this cell and opens the prompt itself. A click can still
    // arrive here when it returned 0 without running its loop.
    case 2:
      RunIndexCommand(kSetSpecificLayerOpacity, index);
      return kResultHandled;
    case 3: {
      // The fourth cell serves two purposes. The kind stored on its widget decides: text and
      // sticker layers get their menu, other layers toggle the transparency lock.
      const int kind = control->GetWidget()->GetUserValue(kKindValue);
      if (kind == CLayerBase::kKindText || kind == CLayerBase::kKindSticker)
        ShowKindMenu(index, kind, control->GetWidget());
      else
        ToggleFlag(layer_message::kTransparencyLock, kToggleSpecificLayerLocked, index, false);
      return kResultHandled;
    }
    default:
      return 0;
  }
}

int CTN3LayerPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  const int id = WidgetIdOf(control);
  if (id == kHeaderRowId) {
    ShowGroupMenu(control->GetControlId(), control->GetWidget());
    return kResultHandled;
  }
  // As with a left click, the end row is translated to its header, so both ends of a group open
  // the same menu.
  if (id == kEndRowId) {
    SLayerGroupState state;
    if (!QueryState(control->GetControlId(), state) && state.headerIndex >= 0)
      ShowGroupMenu(state.headerIndex, control->GetWidget());
    return kResultHandled;
  }
  return 0;
}

// Only the opacity cell and group headers act on the press, since both can start a drag. Returning
// 0 leaves other buttons to their click handlers.
int CTN3LayerPane::OnControlPressed(CTN2Control* control, int64_t payload) {
  if (CellOf(control) == 2) return TrackOpacityDrag(control);
  if (WidgetIdOf(control) == kHeaderRowId) {
    const tCPoint* point = PointerOf<const tCPoint>(payload);
    return DragGroup(control, point ? *point : tCPoint{0, 0});
  }
  return 0;
}

// A group's end has a lower stack index than its header, so the search runs over the indices below
// the header until it finds the end that names this header. Nested groups' ends name other headers
// and are passed over. If no end is found or a query fails, both record fields stay at the
// header's index.
int CTN3LayerPane::DuplicateGroup(int headerIndex) {
  LayerTwoOpRecord record;
  record.first = headerIndex;
  record.second = headerIndex;
  for (int i = 0; i < headerIndex; ++i) {
    SLayerGroupState state;
    if (QueryState(i, state)) break;
    if (state.kind == CLayerBase::kKindGroupEnd && state.headerIndex == headerIndex) {
      // headerIndex - i + 1 is the number of stack entries the group spans, header and end
      // included. With the header at 5 and the end at 2 that is 4, so second becomes 9.
      record.second = headerIndex + (headerIndex - i + 1);
      break;
    }
  }
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  return manager->ExecuteCommand(kDuplicateLayerWithLayerOp, CommandParameter::Record(&record),
                                 this);
}

// Selects the entry directly below the header, then adds a layer. With the header at 5 the entry
// is 4, which is the end row if the group is empty. The add runs only if the selection succeeded,
// and a failure of either shows one message.
int CTN3LayerPane::AddLayerInGroup(int headerIndex) {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  int result = manager->ExecuteCommand(kSelectSpecificLayer,
                                       CommandParameter::Integer(headerIndex - 1), nullptr);
  if (!result) result = manager->ExecuteCommand(kAddNewLayer, CommandParameter(), nullptr);
  if (result) {
    if (CAppBase* app = GetApp())
      app->ShowErrorMessage(kResultCreateFailed, PaneText(kAddInGroupFailed));
  }
  return 0;
}

// The order matters: the layer is made current and the text tool selected before editing is
// switched on. Steps already satisfied are skipped.
int CTN3LayerPane::EditTextLayer(int index) {
  // If the query fails this stays -1, which differs from a real index, so the layer is selected
  // anyway.
  int current = -1;
  QueryCurrent(current);
  if (current != index) SendToBackbone(layer_message::kCurrentLayer, this, PayloadOf(&index));
  int32_t tool = -1;
  QueryBackbone(kCurrentTool, this, PayloadOf(&tool));
  const int textTool = CTN3UIManager::ToolIdFromCommand(static_cast<int32_t>(kTextToolCommand));
  // A text tool id of -1 means the command maps to no tool; the current tool is then left alone.
  if (tool != textTool && textTool != -1) {
    int32_t wanted = textTool;
    SendToBackbone(kSelectTool, this, PayloadOf(&wanted));
  }
  int32_t edit = 1;
  return SendToBackbone(layer_message::kTextEditing, this, PayloadOf(&edit));
}

// Handles choices from the menus the pane builds itself. Choices from other menus, such as the
// layer or blend menu, return 0 here.
int CTN3LayerPane::OnMenuItemChosen(int menu, int item) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  const CTN3MenuCustomData* entry =
      menus ? menus->FindCustomData(CTN3MenuManager::kLayerMenuKey) : nullptr;
  if (!entry) return 0;
  const int index = static_cast<int>(entry->value);
  if (menu == kGroupMenu) {
    switch (item) {
      case kGroupVisibleItem:
        manager->ExecuteCommand(kToggleLayerVisibility, CommandParameter(), this);
        return kResultHandled;
      case kGroupOpenItem:
        RunIndexCommand(kToggleSpecificGroupOpen, index);
        return kResultHandled;
      case kGroupRenameItem:
        manager->ExecuteCommand(kSetLayerName, CommandParameter(), this);
        return kResultHandled;
      case kGroupOpacityItem:
        manager->ExecuteCommand(kSetLayerOpacity, CommandParameter(), this);
        return kResultHandled;
      case kGroupAddLayerItem:
        AddLayerInGroup(index);
        return kResultHandled;
      case kGroupDeleteItem:
        RunIndexCommand(kDeleteSpecificLayer, index);
        return kResultHandled;
      case kGroupDuplicateItem:
        DuplicateGroup(index);
        return kResultHandled;
      case kGroupMergeItem:
        RunIndexCommand(kMergeSpecificGroup, index);
        return kResultHandled;
      case kGroupTransformItem:
        RunIndexCommand(kTransformSpecificLayer, index);
        return kResultHandled;
      default:
        return 0;
    }
  }
  if (menu == kTextMenu) {
    // The comma drops the command's own result: the choice counts as handled whether or not the
    // command succeeded.
    if (item == kTextEditItem) return EditTextLayer(index), kResultHandled;
    if (item == kTextRasteriseItem)
      return RunIndexCommand(kRasteriseSpecificLayer, index), kResultHandled;
    return 0;
  }
  if (menu == kStickerMenu || menu == kSingleStickerMenu) {
    if (item == kLayerTransformItem)
      return RunIndexCommand(kTransformSpecificLayer, index), kResultHandled;
    if (item == kLayerRasteriseItem)
      return RunIndexCommand(kRasteriseSpecificLayer, index), kResultHandled;
    // The sticker entries are the sticker manager's own: this menu is only
    // offered for a layer holding one sticker, which is its sticker 0.
    if (menu == kSingleStickerMenu && item >= kFirstStickerItem && item <= kLastStickerItem) {
      CStickerManager* stickers = nullptr;
      QueryBackbone(CStickerManager::kQueryManager, this, PayloadOf(&stickers));
      if (stickers) stickers->OnMenuCommand(CStickerManager::kStickerMenu, item, 0, index);
      return kResultHandled;
    }
    return 0;
  }
  return 0;
}

// Runs a modal loop from press to release. While it runs only the dial follows the pointer; the
// layer receives its opacity once, at the end. Returning 0 before the loop leaves the press
// unhandled.
int CTN3LayerPane::TrackOpacityDrag(CTN2Control* control) {
  const int index = control->GetControlId();
  SLayerValueArg arg;
  arg.index = index;
  if (QueryBackbone(layer_message::kOpacity, this, PayloadOf(&arg))) return 0;
  CWidget* widget = control->GetWidget();
  // std::clamp lets a NaN through, and it would then stick through every later step, so a
  // non-finite opacity is refused here.
  if (!widget || !std::isfinite(arg.number)) return 0;
  struct SOpacityDrag {
    CTN3LayerPane* pane;
    CWidget* widget;
    int index;
    float opacity;
    int startY;
    bool dragging;
  } drag{this, widget, index, std::clamp(arg.number, 0.0f, 1.0f), PointerIn(widget).y, false};
  bool click = false;
  // The lambda captures nothing so that it converts to the loop's plain function pointer; its
  // state arrives as the address of drag, which stays on this stack frame until Run returns.
  const CModalPointerLoop::StepFunction step = [](intptr_t data, CWidget*) {
    auto& d = *reinterpret_cast<SOpacityDrag*>(data);
    const int y = PointerIn(d.widget).y;
    // Up to 4 pixels either way still counts as a click. The start is not moved by the wait, so
    // the first real step includes the distance already covered.
    if (!d.dragging && std::abs(y - d.startY) < kOpacityDragStart) return 0;
    d.dragging = true;
    if (y == d.startY) return 0;
    // Moving up raises the opacity by 0.01 per pixel: from 0.50, going from y 40 to y 30 gives
    // 0.60.
    d.opacity =
        std::clamp(d.opacity - kOpacityPerPixel * static_cast<float>(y - d.startY), 0.0f, 1.0f);
    // Each step measures from the last position. After running past 0 or 1 the opacity therefore
    // responds as soon as the pointer turns back, without first retracing the excess.
    d.startY = y;
    d.pane->UpdateOpacityDial(d.index, d.opacity, 1);
    return 0;
  };
  {
    CLoopGuard guard(*this);
    control->SetHighlight(1, 1, 0);
    const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
        widget, CModalPointerLoop::kLeftButton, step, reinterpret_cast<intptr_t>(&drag));
    // The control may be gone with its row when the loop ended otherwise.
    if (FindRowControl(index, 2) == control) control->ReleaseHighlight();
    // The value goes to the stack by message and is then recorded separately as the specific-layer
    // opacity command, so a whole drag yields one record instead of one per step.
    if (drag.dragging && end.released) {
      SLayerValueArg value;
      value.index = index;
      value.number = drag.opacity;
      SendToBackbone(layer_message::kOpacity, this, PayloadOf(&value));
      if (CTN3UIManager* manager = GetUIManager())
        manager->RecordLayerPropParam(kSetSpecificLayerOpacity, index, drag.opacity);
    } else if (drag.dragging) {
      UpdateOpacityDial(index, -1.0f, 1);
    } else if (end.released && IsPointerOver(widget)) {
      // A press that did not move is the button's click: the prompt.
      click = true;
    }
  }
  // The prompt waits until the guard is gone, so a rebuild held back during the loop is carried
  // out first and the prompt does not open inside the loop.
  if (click) RunIndexCommand(kSetSpecificLayerOpacity, index);
  // The loop took the release: no click of the control follows.
  return kResultHandled;
}

int CTN3LayerPane::OnThumbnailRightDown(intptr_t data, CWidget* widget, CWidget** handled,
                                        tCPoint) {
  auto* pane = reinterpret_cast<CTN3LayerPane*>(data);
  if (handled) *handled = widget;
  // Read now because the widget may not outlive the guard below.
  const int index = widget->GetUserValue(kIndexValue);
  bool over = false;
  {
    CLoopGuard guard(*pane);
    const CModalPointerLoop::SEnd end =
        CModalPointerLoop::Run(widget, CModalPointerLoop::kRightButton);
    // The thumbnail is the pane's still: rebuilds waited for the loop.
    over = end.released && IsPointerOver(widget);
  }
  // Leaving the guard may have rebuilt the rows, so the index is checked again and the menu gets
  // no anchor: the pressed thumbnail may no longer exist.
  if (over && pane->FindRowWidget(index)) pane->ShowLayerMenu(kLayerMenu, index, nullptr);
  return 0;
}
